// The game client. Until the screens arrive it shows a deal of the card model and the UI demo:
//   hokm --deal [--seed N]   shuffle, split and print the four sorted hands
//   hokm --demo-ui           open the window on the demo scene
//        [--software] [--frames N] [--width W --height H] [--lang fa|en]
//        [--screenshot FILE.png]
//   hokm                     the demo scene when a display is there, else the deal
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "engine/rules/card_notation.h"
#include "engine/rules/table.h"
#include "frontend/desktop_client.h"
#include "platform/runtime/random.h"

namespace {

int DealDemo(uint64_t seed) {
  hokm::Random rng(seed);
  hokm::Table table;
  table.gameType = hokm::GameType::hokm;
  table.ShuffelCards(rng);
  for (int s = 0; s < hokm::kSeatCount; ++s) table.SortHand(s);
  static const char* kSeatNames[] = {"Seat 0 (you, bottom)", "Seat 1 (right)", "Seat 2 (top)",
                                     "Seat 3 (left)"};
  std::printf("Deal with seed %llu\n", static_cast<unsigned long long>(seed));
  for (auto& player : table.players) {
    std::string line;
    for (const auto& card : player.cards) line += hokm::CardName(card.type, card.number) + " ";
    std::printf("%-22s %s\n", kSeatNames[player.id], line.c_str());
  }
  return 0;
}

bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

bool ReadCount(const char* text, int* count) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (!end || *end || value < 1 || value > 1000000) return false;
  *count = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t seed = std::random_device{}();
  bool deal = false, demo = argc == 1 && HasDisplay();
  hokm::DesktopOptions window;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) {
      char* end = nullptr;
      seed = std::strtoull(argv[++i], &end, 10);
      if (!end || *end) {
        std::fprintf(stderr, "hokm: --seed takes a whole number\n");
        return 2;
      }
    } else if (!std::strcmp(argv[i], "--deal")) {
      deal = true;
    } else if (!std::strcmp(argv[i], "--demo-ui")) {
      demo = true;
    } else if (!std::strcmp(argv[i], "--software")) {
      window.software = true;
    } else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
      if (!ReadCount(argv[++i], &window.frames)) {
        std::fprintf(stderr, "hokm: --frames takes a whole number from 1\n");
        return 2;
      }
    } else if ((!std::strcmp(argv[i], "--width") || !std::strcmp(argv[i], "--height")) &&
               i + 1 < argc) {
      int* side = !std::strcmp(argv[i], "--width") ? &window.width : &window.height;
      if (!ReadCount(argv[++i], side) || *side > 8192) {
        std::fprintf(stderr, "hokm: %s takes a size in pixels from 1 to 8192\n", argv[i - 1]);
        return 2;
      }
    } else if (!std::strcmp(argv[i], "--lang") && i + 1 < argc) {
      window.lang = argv[++i];
      if (window.lang != "fa" && window.lang != "en") {
        std::fprintf(stderr, "hokm: --lang takes fa or en\n");
        return 2;
      }
    } else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) {
      window.screenshot = argv[++i];
    } else if (!std::strcmp(argv[i], "--help")) {
      std::printf(
          "usage: hokm [--deal] [--seed N]\n"
          "       hokm --demo-ui [--software] [--frames N] [--width W --height H]\n"
          "                      [--lang fa|en] [--screenshot FILE.png]\n");
      return 0;
    } else {
      std::fprintf(stderr, "hokm: unknown option %s (try --help)\n", argv[i]);
      return 2;
    }
  }
  if (demo && !deal) {
    const int status = hokm::RunDesktopClient(window);
    // Started without arguments, a display that cannot be opened falls back to the deal.
    if (status == 0 || argc > 1) return status;
  }
  return DealDemo(seed);
}
