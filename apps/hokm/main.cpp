// The game client. Until the screens arrive it shows a deal of the card model:
//   hokm --deal [--seed N]   shuffle, split and print the four sorted hands
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "engine/card_notation.h"
#include "engine/game_manager.h"

namespace {

int DealDemo(uint64_t seed) {
  hokm::Random rng(seed);
  hokm::GameManager table(rng);
  table.gameType = hokm::GameType::hokm;
  table.ShuffelCards();
  table.SortHandCards();
  static const char* kSeatNames[] = {"Seat 0 (you, bottom)", "Seat 1 (right)", "Seat 2 (top)",
                                     "Seat 3 (left)"};
  std::printf("Deal with seed %llu\n", static_cast<unsigned long long>(seed));
  for (auto& player : table.players) {
    std::string line;
    for (auto* card : player.cards) line += hokm::CardName(card->type, card->number) + " ";
    std::printf("%-22s %s\n", kSeatNames[player.id], line.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t seed = std::random_device{}();
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) {
      char* end = nullptr;
      seed = std::strtoull(argv[++i], &end, 10);
      if (!end || *end) {
        std::fprintf(stderr, "hokm: --seed takes a whole number\n");
        return 2;
      }
    } else if (!std::strcmp(argv[i], "--deal")) {
      // the default for now
    } else if (!std::strcmp(argv[i], "--help")) {
      std::printf("usage: hokm [--deal] [--seed N]\n");
      return 0;
    } else {
      std::fprintf(stderr, "hokm: unknown option %s (try --help)\n", argv[i]);
      return 2;
    }
  }
  return DealDemo(seed);
}
