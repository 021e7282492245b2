// The game client:
//   hokm [--width W --height H] [--fullscreen] [--lang fa|en] [--software]
//                            open the window on the home scene and play
//   hokm --shot FILE.png [--scene home|game] [--seconds T] [--seed S] [--width W --height H]
//        [--lang fa|en]      render headless to time T of a seeded match (the computer plays
//                            seat 0), write the picture and exit
//   hokm --deal [--seed N]   shuffle, split and print the four sorted hands
//   hokm --demo-ui           open the window on the demo scene
//        [--software] [--frames N] [--width W --height H] [--lang fa|en]
//        [--screenshot FILE.png]
// Without arguments and without a display it prints a deal.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "engine/rules/card_notation.h"
#include "engine/rules/table.h"
#include "frontend/desktop_client.h"
#ifdef __EMSCRIPTEN__
#include "frontend/web_client.h"
#endif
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
#ifdef __EMSCRIPTEN__
  // A page has no command line: its address chooses (see web_client.h).
  return hokm::RunWebClient();
#endif
  uint64_t seed = std::random_device{}();
  bool deal = false, demo = false, seeded = false;
  bool play = argc == 1 ? HasDisplay() : true;
  hokm::DesktopOptions window;
  hokm::ShotOptions shot;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) {
      char* end = nullptr;
      seed = std::strtoull(argv[++i], &end, 10);
      seeded = true;
      if (!end || *end || argv[i][0] == '-') {
        std::fprintf(stderr, "hokm: --seed takes a whole number\n");
        return 2;
      }
    } else if (!std::strcmp(argv[i], "--deal")) {
      deal = true;
    } else if (!std::strcmp(argv[i], "--demo-ui")) {
      demo = true;
      window.scene = "Demo";
    } else if (!std::strcmp(argv[i], "--fullscreen")) {
      window.fullscreen = true;
    } else if (!std::strcmp(argv[i], "--shot") && i + 1 < argc) {
      shot.file = argv[++i];
    } else if (!std::strcmp(argv[i], "--scene") && i + 1 < argc) {
      shot.scene = argv[++i];
      if (shot.scene != "home" && shot.scene != "game") {
        std::fprintf(stderr, "hokm: --scene takes home or game\n");
        return 2;
      }
    } else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
      char* end = nullptr;
      shot.seconds = std::strtod(argv[++i], &end);
      if (!end || *end || !(shot.seconds >= 0 && shot.seconds <= 36000)) {
        std::fprintf(stderr, "hokm: --seconds takes a time from 0 to 36000\n");
        return 2;
      }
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
          "usage: hokm [--width W --height H] [--fullscreen] [--lang fa|en] [--software]\n"
          "       hokm --shot FILE.png [--scene home|game] [--seconds T] [--seed S]\n"
          "                            [--width W --height H] [--lang fa|en]\n"
          "       hokm --deal [--seed N]\n"
          "       hokm --demo-ui [--software] [--frames N] [--width W --height H]\n"
          "                      [--lang fa|en] [--screenshot FILE.png]\n");
      return 0;
    } else {
      std::fprintf(stderr, "hokm: unknown option %s (try --help)\n", argv[i]);
      return 2;
    }
  }
  if (!shot.file.empty()) {
    shot.seed = seeded ? seed : 1;
    shot.width = window.width;
    shot.height = window.height;
    shot.lang = window.lang;
    return hokm::RenderShot(shot);
  }
  if ((demo || play) && !deal) {
    const int status = hokm::RunDesktopClient(window);
    // Started without arguments, a display that cannot be opened falls back to the deal.
    if (status == 0 || argc > 1) return status;
  }
  return DealDemo(seed);
}
