#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace hokm::sim {

// The answer to one question, as JSON; or, when the input is refused, the reason.
struct Answer {
  bool ok = false;
  std::string text;
};

// The card the computer player would play in a position given as JSON:
// {"hands":[[4 lists]],"trick":[...],"seat":s,"trump":"H"|...|"none","variant":"hokm"|...,
//  "difficulty":0..2,"voids":[[suits per seat]],"hokmlazem":false}
// The hands may be given in any order; the table sorts them as it does in a match, and
// `index` is the card's position in the sorted hand. Answers
// {"index":i,"card":"..","hokmlazem":bool}.
Answer Decide(std::string_view input, uint64_t seed);
// The trump choice for {"cards":[the first five cards in dealt order]}: {"choice":0..6}.
Answer ChooseTrump(std::string_view input, uint64_t seed, bool saras);
// What `decide --help` and `trump --help` say of their input and output.
const char* DecideHelp();
const char* TrumpHelp();

}  // namespace hokm::sim
