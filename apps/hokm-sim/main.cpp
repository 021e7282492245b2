// hokm-sim: whole offline matches and single decisions of the computer player, headless.
#include <CLI/CLI.hpp>
#include <iostream>
#include <iterator>
#include <map>

#include "apps/hokm-sim/sim_duel.h"
#include "apps/hokm-sim/sim_play.h"
#include "apps/hokm-sim/sim_position.h"

namespace {
// Returns the exit status for main: 0 with the text on standard output, or 2 with it on standard
// error, so a caller reading standard output gets results only.
int Print(const hokm::sim::Answer& answer) {
  if (!answer.ok) {
    std::cerr << "hokm-sim: " << answer.text << "\n";
    return 2;
  }
  std::cout << answer.text << "\n";
  return 0;
}

// Reads up to the end of input, so at a terminal it waits until the input is closed. The streambuf
// iterators keep blanks and line breaks, which formatted reading would skip.
std::string ReadStdin() {
  return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Headless Hokm matches and computer-player decisions"};
  // Exactly one subcommand must be given, which lets the end of main take trump as the remaining
  // case without testing for it.
  app.require_subcommand(1);

  hokm::sim::PlayOptions play;
  // Held as a number for the option parser and cast to AIDiff only after the range check.
  int seat0 = 2;
  auto* playCmd = app.add_subcommand("play", "play offline matches, computer players in all seats");
  playCmd->add_option("--matches", play.matches, "number of matches")
      ->check(CLI::Range(1, 100000000));
  playCmd->add_option("--seed", play.seed, "random seed");
  playCmd->add_option("--difficulty", play.difficulty, "opponents' level 0|1|2|3 (3 expert)")
      ->required()
      ->check(CLI::Range(0, 3));
  playCmd->add_option("--seat0", seat0, "seat 0's level 0|1|2|3 (default 2)")
      ->check(CLI::Range(0, 3));
  playCmd->add_flag("--saras", play.saras, "offer the no-trump variants");
  playCmd->add_option("--hands", play.hands, "number of hands 3|5|7")
      ->check(CLI::IsMember({3, 5, 7}));

  hokm::sim::DuelOptions duel;
  // Defaults do not pass through the IsMember checks, so they must themselves be keys of kLevels
  // or the lookup below would throw.
  std::string levelA = "expert", levelB = "2";
  // The duel names its top level expert and refuses 3, whereas play takes 3 for the same level.
  const std::map<std::string, hokm::AIDiff> kLevels = {{"0", hokm::AIDiff::Easy},
                                                       {"1", hokm::AIDiff::Normal},
                                                       {"2", hokm::AIDiff::Hard},
                                                       {"expert", hokm::AIDiff::Expert}};
  auto* duelCmd = app.add_subcommand(
      "duel", "duplicate matches: every deal twice, team A in seats 0 and 2, then 1 and 3");
  duelCmd->add_option("--deals", duel.deals, "number of deals")->check(CLI::Range(1, 10000000));
  duelCmd->add_option("--seed", duel.seed, "random seed");
  duelCmd->add_option("--a", levelA, "team A's level expert|0|1|2")
      ->check(CLI::IsMember({"expert", "0", "1", "2"}));
  duelCmd->add_option("--b", levelB, "team B's level expert|0|1|2")
      ->check(CLI::IsMember({"expert", "0", "1", "2"}));
  duelCmd->add_flag("--saras", duel.saras, "offer the no-trump variants");
  duelCmd->add_option("--hands", duel.hands, "number of hands 3|5|7")
      ->check(CLI::IsMember({3, 5, 7}));
  duelCmd->add_option("--budget-ms", duel.budgetMs, "the Expert's time a decision (default 200)")
      ->check(CLI::Range(0.0, 60000.0));
  duelCmd->add_flag("--cpu-budget", duel.cpuBudget,
                    "measure the budget on each thread's CPU time, not wall time");
  // The bounds are written as uint64_t to match the option's type; 1 << 40 would not fit a 32-bit
  // int.
  duelCmd
      ->add_option("--node-budget", duel.nodeBudget,
                   "the Expert's budget in solver nodes a decision instead of time "
                   "(the duel then repeats exactly)")
      ->check(CLI::Range(uint64_t{1}, uint64_t{1} << 40));
  duelCmd->add_option("--threads", duel.threads, "deals played at once (default 1)")
      ->check(CLI::Range(1, 256));
  int progressEvery = 0;
  duelCmd
      ->add_option("--progress", progressEvery,
                   "print the totals so far to stderr after every N finished deals")
      ->check(CLI::Range(0, 10000000));

  // Seed is bound to both decide and trump, which cannot clash because only one of them runs.
  uint64_t seed = 1;
  bool saras = false;
  auto* decideCmd = app.add_subcommand("decide", "the card to play in a position read from stdin");
  decideCmd->add_option("--seed", seed, "random seed");
  decideCmd->footer(hokm::sim::DecideHelp());
  auto* trumpCmd = app.add_subcommand("trump", "the trump choice for five cards read from stdin");
  trumpCmd->add_option("--seed", seed, "random seed");
  trumpCmd->add_flag("--saras", saras, "offer the no-trump variants");
  trumpCmd->footer(hokm::sim::TrumpHelp());

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // exit prints the help or the error. Help gives 0 and stays 0, while the library's various
    // error codes all become 2.
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  if (*playCmd) {
    play.seat0 = static_cast<hokm::AIDiff>(seat0);
    std::cout << hokm::sim::ToJson(hokm::sim::PlayMatches(play)) << "\n";
    return 0;
  }
  if (*duelCmd) {
    // The parser admits only names that are in the map, so at does not throw here.
    duel.a = kLevels.at(levelA);
    duel.b = kLevels.at(levelB);
    // Progress goes to standard error, leaving the final totals as the only JSON on standard
    // output.
    auto report = [](const hokm::sim::DuelTotals& t) {
      std::cerr << hokm::sim::ToJson(t) << std::endl;
    };
    std::cout << hokm::sim::ToJson(hokm::sim::PlayDuel(duel, report, progressEvery)) << "\n";
    return 0;
  }
  // Standard input is read only for decide and trump, so play and duel never wait for it.
  if (*decideCmd) return Print(hokm::sim::Decide(ReadStdin(), seed));
  return Print(hokm::sim::ChooseTrump(ReadStdin(), seed, saras));
}
