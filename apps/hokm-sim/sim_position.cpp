/*
 * Answers two questions put as JSON: which card the computer player would play in a position, and
 * which trump it would choose from five cards. Both parse the input, fill a fresh Table, ask an AI
 * seeded by the caller and write its answer as JSON. A position passes through SetUpPosition,
 * which checks the input and rebuilds the counts and marks that go with the hands. The first thing
 * found wrong ends the work, and its reason comes back as the text of an Answer that is not ok.
 */
#include "apps/hokm-sim/sim_position.h"

#include <array>
#include <nlohmann/json.hpp>

#include "engine/ai/ai.h"
#include "engine/rules/card_notation.h"
#include "engine/rules/table.h"
#include "platform/runtime/random.h"

namespace hokm::sim {
namespace {
using Json = nlohmann::json;

Answer Refuse(std::string why) {
  return {false, std::move(why)};
}

// Returns false in every case, so that a caller can store the reason and leave in one statement.
bool Fail(std::string* why, std::string text) {
  *why = std::move(text);
  return false;
}

std::optional<GameType> ParseVariant(const std::string& v) {
  if (v == "hokm") return GameType::hokm;
  if (v == "naras") return GameType::naras;
  if (v == "saras") return GameType::saras;
  if (v == "taknaras") return GameType::taknaras;
  return std::nullopt;
}

// Puts the named cards into `list`, each once on the whole table.
bool TakeCards(const Json& names, std::array<bool, 52>& used, std::vector<CardId>& list,
               std::string* why) {
  if (!names.is_array()) return Fail(why, "a card list is not an array");
  for (const Json& n : names) {
    // The type is tested first because get<std::string>() throws on a value that is not a string;
    // a number in the list is thus refused like a misspelt card.
    auto id = n.is_string() ? ParseCard(n.get<std::string>()) : std::nullopt;
    if (!id) return Fail(why, "not a card: " + n.dump());
    const int i = id->Index();
    if (used[i]) return Fail(why, "card given twice: " + n.get<std::string>());
    used[i] = true;
    list.push_back(*id);
  }
  return true;
}

// A missing key counts as success and leaves `out` alone, so the caller's initial value is the
// default. Only a value that does not convert to T gives false.
template <typename T>
bool Field(const Json& j, const char* key, T& out) {
  if (!j.contains(key)) return true;
  try {
    out = j.at(key).get<T>();
    return true;
  } catch (const Json::exception&) {
    return false;
  }
}

// Fills `gm` and `ai` step by step while checking, so a refusal can leave them half set and the
// caller must drop them. The order matters: the trick is checked against the same `used` cards as
// the hands, and the suit counts need all four hands in place.
Answer SetUpPosition(Table& gm, AI& ai, const Json& in, int& seat) {
  std::string why, trump = "none", variant = "hokm";
  int difficulty = 2;
  bool hokmlazem = false;
  seat = 0;
  if (!Field(in, "seat", seat) || !Field(in, "trump", trump) || !Field(in, "variant", variant) ||
      !Field(in, "difficulty", difficulty) || !Field(in, "hokmlazem", hokmlazem))
    return Refuse("a field has the wrong type");
  if (seat < 0 || seat > 3) return Refuse("seat must be 0..3");
  if (difficulty < 0 || difficulty > 2) return Refuse("difficulty must be 0..2");
  auto type = ParseVariant(variant);
  auto suit = ParseSuit(trump);
  if (!type) return Refuse("unknown variant: " + variant);
  if (!suit) return Refuse("unknown trump: " + trump);
  // Both sides must agree: hokm with "none" is refused, and so is naras with "S". As the defaults
  // are hokm and "none", an input that leaves out both is refused too.
  if ((*type == GameType::hokm) != (*suit != CardType::None))
    return Refuse("a hokm hand needs a trump suit, the others \"none\"");
  gm.gameType = *type;
  gm.hokm = *suit;

  // A const Json must not be indexed by a key it lacks, hence the contains test; a missing "hands"
  // becomes null and fails the array test.
  const Json& hands = in.contains("hands") ? in["hands"] : Json();
  if (!hands.is_array() || hands.size() != 4) return Refuse("hands must hold 4 lists");
  std::array<bool, 52> used{};
  for (int s = 0; s < 4; ++s) {
    gm.players[s].cards.clear();
    if (!TakeCards(hands[s], used, gm.players[s].cards, &why)) return Refuse(why);
    // The table keeps every hand sorted and the computer player reads it in that order.
    gm.SortHand(s);
  }
  std::vector<CardId> trick;
  if (!TakeCards(in.value("trick", Json::array()), used, trick, &why)) return Refuse(why);
  const int played = static_cast<int>(trick.size());
  // Checked before the seats are worked out below: with at most 3 cards, seat - played + 4 stays
  // above zero and the remainder is a valid seat.
  if (played > 3) return Refuse("a trick holds at most 3 cards before this seat plays");
  gm.fieldCards.clear();
  // The lead came from `played` seats back. With seat 1 to play and two cards down, k = 0 gives (1
  // - 2 + 0 + 4) % 4 = 3 and k = 1 gives seat 0.
  for (int k = 0; k < played; ++k) gm.fieldCards.push_back({trick[k], (seat - played + k + 4) % 4});

  // The seats that have played in this trick hold one card fewer than the others.
  const int n = static_cast<int>(gm.players[seat].cards.size());
  if (n < 1) return Refuse("the seat to play has no card");
  for (int k = 0; k < 4; ++k) {
    const int s = (seat + k) % 4;
    // Walking round from the seat to play, the last `played` seats are those already in the trick.
    // With seat 1 to play, one card down and n = 2, only k = 3, seat 0, should hold 1 card.
    const int want = k >= 4 - played ? n - 1 : n;
    if (static_cast<int>(gm.players[s].cards.size()) != want)
      return Refuse("hand " + std::to_string(s) + " should hold " + std::to_string(want) +
                    " cards");
  }

  for (int s = 0; s < 4; ++s) {
    gm.maxOfCards[s] = gm.HighestInHands(SuitFromIndex(s));
    int inHands = 0;
    for (const Player& p : gm.players)
      for (const CardId& c : p.cards) inHands += SuitIndex(c.type) == s;
    // Cards on the table count as gone, since only the hands are searched: with 2H, 6H and 7H held
    // and AH led, hearts give 13 - 3 = 10.
    gm.typesGone[s] = 13 - inHands;
  }
  const Json voids = in.value("voids", Json::array());
  if (!voids.is_array() || voids.size() > 4) return Refuse("voids must hold up to 4 lists");
  // The place in the outer list is the seat. A list shorter than four leaves the remaining seats
  // unmarked, and marks are only set, not cleared, so the table must be a new one.
  for (size_t s = 0; s < voids.size(); ++s) {
    if (!voids[s].is_array()) return Refuse("voids must hold lists of suits");
    for (const Json& v : voids[s]) {
      auto vs = v.is_string() ? ParseSuit(v.get<std::string>()) : std::nullopt;
      if (!vs || *vs == CardType::None) return Refuse("not a suit: " + v.dump());
      gm.players[s].nadare[SuitIndex(*vs)] = true;
    }
  }
  ai.diff = static_cast<AIDiff>(difficulty);
  ai.hokmlazem = hokmlazem;
  return {true, {}};
}

std::optional<Json> ParseInput(std::string_view input, std::string* why) {
  // With exceptions switched off, a syntax error comes back as a discarded value, which the next
  // line turns into a refusal.
  Json in = Json::parse(input, nullptr, false);
  if (in.is_discarded() || !in.is_object()) {
    *why = "input is not a JSON object";
    return std::nullopt;
  }
  return in;
}
}  // namespace

Answer Decide(std::string_view input, uint64_t seed) {
  std::string why;
  auto in = ParseInput(input, &why);
  if (!in) return Refuse(why);
  Random rng(seed);
  Table table;
  AI ai;
  int seat = 0;
  if (Answer set = SetUpPosition(table, ai, *in, seat); !set.ok) return set;
  const Player& p = table.players[seat];
  const int index = ai.getNextCardToPlaceIndex({table, seat, rng});
  // Guards the lookup of the card below, which would read outside the hand.
  if (index < 0 || index >= static_cast<int>(p.cards.size()))
    return Refuse("the computer player found no card");
  nlohmann::ordered_json out;
  out["index"] = index;
  out["card"] = CardName(p.cards[index].type, p.cards[index].number);
  // Read after the decision, so it shows the mode the player ended in, which may differ from the
  // one given in the input.
  out["hokmlazem"] = ai.hokmlazem;
  return {true, out.dump()};
}

// The cards go to seat 0 in the order given and, unlike the hands in SetUpPosition, are not
// sorted. The other hands stay empty, and `used` catches a card repeated among the five.
Answer ChooseTrump(std::string_view input, uint64_t seed, bool saras) {
  std::string why;
  auto in = ParseInput(input, &why);
  if (!in) return Refuse(why);
  Random rng(seed);
  Table table;
  std::array<bool, 52> used{};
  Player& p = table.players[0];
  // A missing "cards" becomes null, which TakeCards refuses as not an array.
  if (!TakeCards(in->value("cards", Json()), used, p.cards, &why)) return Refuse(why);
  if (p.cards.size() != 5) return Refuse("the trump is chosen from exactly 5 cards");
  AI ai;
  nlohmann::ordered_json out;
  out["choice"] = ai.chooseHokm({table, 0, rng}, saras);
  return {true, out.dump()};
}

// The tests search this text for each key in quotes, so a key renamed in SetUpPosition or Decide
// must be renamed here as well.
const char* DecideHelp() {
  return R"(Input (stdin), one JSON object:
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
}

// Bound by the same test as DecideHelp, for the keys "cards" and "choice".
const char* TrumpHelp() {
  return R"(Input (stdin): {"cards": [the hakem's first five cards in dealt order]},
a card being rank then suit: "AS" "TD" "2C".
Output (stdout): {"choice": c}, c 0..3 a trump suit (0 H, 1 S, 2 D, 3 C), 4 saras, 5 naras,
6 taknaras; 4..6 only with --saras. A refused input prints the reason on stderr and exits
with 2.)";
}

}  // namespace hokm::sim
