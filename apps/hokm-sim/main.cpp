// hokm-sim: whole offline matches and single decisions of the computer player, headless.
#include <CLI/CLI.hpp>
#include <iostream>
#include <iterator>

#include "apps/hokm-sim/sim_play.h"
#include "apps/hokm-sim/sim_position.h"

namespace {
constexpr const char* kDecideHelp = R"(Input (stdin), one JSON object:
  {"hands": [[cards of seat 0], [seat 1], [seat 2], [seat 3]],
   "trick": [cards played so far in this trick, first the lead],
   "seat": 0..3,           the seat to play; the trick was played by the seats before it
   "trump": "H"|"S"|"D"|"C"|"none",
   "variant": "hokm"|"naras"|"saras"|"taknaras",   "none" trump unless hokm
   "difficulty": 0..2,     the computer player's level (default 2)
   "voids": [[suits seat 0 is known to lack], ...],   optional
   "hokmlazem": false}     the hard player's trump-drawing mode, optional
A card is rank then suit: "AS" "TD" "2C" (ranks A K Q J T 9..2, suits H S D C). The hands may
be given in any order: they are sorted as the table sorts them, and the seats that have played
in this trick hold one card fewer than the others.
Output (stdout): {"index": i, "card": "..", "hokmlazem": bool}, `index` the card's place in the
sorted hand, `hokmlazem` the mode after the decision. A refused input prints the reason on
stderr and exits with 2.)";

constexpr const char* kTrumpHelp =
    R"(Input (stdin): {"cards": [the hakem's first five cards in dealt order]},
a card being rank then suit: "AS" "TD" "2C".
Output (stdout): {"choice": c}, c 0..3 a trump suit (0 H, 1 S, 2 D, 3 C), 4 saras, 5 naras,
6 taknaras; 4..6 only with --saras. A refused input prints the reason on stderr and exits
with 2.)";

int Print(const hokm::sim::Answer& answer) {
  if (!answer.ok) {
    std::cerr << "hokm-sim: " << answer.text << "\n";
    return 2;
  }
  std::cout << answer.text << "\n";
  return 0;
}

std::string ReadStdin() {
  return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Headless Hokm matches and computer-player decisions"};
  app.require_subcommand(1);

  hokm::sim::PlayOptions play;
  int seat0 = 2;
  auto* playCmd = app.add_subcommand("play", "play offline matches, computer players in all seats");
  playCmd->add_option("--matches", play.matches, "number of matches")
      ->check(CLI::Range(1, 100000000));
  playCmd->add_option("--seed", play.seed, "random seed");
  playCmd->add_option("--difficulty", play.difficulty, "opponents' level 0|1|2")
      ->required()
      ->check(CLI::Range(0, 2));
  playCmd->add_option("--seat0", seat0, "seat 0's level 0|1|2 (default 2)")
      ->check(CLI::Range(0, 2));
  playCmd->add_flag("--saras", play.saras, "offer the no-trump variants");
  playCmd->add_option("--hands", play.hands, "number of hands 3|5|7")
      ->check(CLI::IsMember({3, 5, 7}));

  uint64_t seed = 1;
  bool saras = false;
  auto* decideCmd = app.add_subcommand("decide", "the card to play in a position read from stdin");
  decideCmd->add_option("--seed", seed, "random seed");
  decideCmd->footer(kDecideHelp);
  auto* trumpCmd = app.add_subcommand("trump", "the trump choice for five cards read from stdin");
  trumpCmd->add_option("--seed", seed, "random seed");
  trumpCmd->add_flag("--saras", saras, "offer the no-trump variants");
  trumpCmd->footer(kTrumpHelp);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  if (*playCmd) {
    play.seat0 = static_cast<hokm::AIDiff>(seat0);
    std::cout << hokm::sim::ToJson(hokm::sim::PlayMatches(play)) << "\n";
    return 0;
  }
  if (*decideCmd) return Print(hokm::sim::Decide(ReadStdin(), seed));
  return Print(hokm::sim::ChooseTrump(ReadStdin(), seed, saras));
}
