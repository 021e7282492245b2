/*
 * Turns the stored text and numbers of a match into a SavedTable, and accepts it only when the
 * pieces agree with each other. ReadSavedTable runs ReadCards, then ReadValues, then CheckHand,
 * and the first failure ends the read with its reason in why. The order matters: CheckHand
 * compares the lists from the first pass with the trick counts and game type from the second. A
 * store without a single card counts as a pause between hands and skips CheckHand. The store is
 * only read here; turning a bad save off is left to the caller.
 */
#include "engine/save/table_saved_game.h"

#include <algorithm>
#include <string_view>

#include "engine/rules/card_id.h"
#include "engine/save/data_base_handler.h"

namespace hokm {
namespace {

// Returns false so that a check can set the reason and fail in one return statement; why may be
// null when the caller wants no reason.
bool Fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

// Appends to out, so "de/p0/12*ka/p0/3*" adds two cards. Empty text is a valid empty list, and out
// may already hold earlier entries when a later one fails.
bool ParseList(const std::string& text, std::vector<SavedCard>& out) {
  std::string_view rest = text;
  while (!rest.empty()) {
    const auto star = rest.find('*');
    if (star == std::string_view::npos) return false;  // every entry ends with "*"
    const auto part = rest.substr(0, star);
    rest.remove_prefix(star + 1);
    if (part.empty()) continue;
    SampleCard sample;
    if (!DataBaseHandler::ParseSampleCard(part, sample)) return false;
    out.push_back({SuitFromIndex(sample.type), sample.number, sample.player});
  }
  return true;
}

// A number pair exactly as written: two digits.
bool ParsePair(const std::string& text, std::array<int, 2>& out) {
  if (text.size() != 2) return false;
  for (int k = 0; k < 2; ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
    out[k] = text[k] - '0';
  }
  return true;
}

bool ReadCards(const DataBaseHandler& db, SavedTable& t, std::string* why) {
  for (int seat = 0; seat < 4; ++seat)
    if (!ParseList(db.GetHandText(seat), t.hands[seat]))
      return Fail(why, "hand " + std::to_string(seat) + " unreadable");
  if (!ParseList(db.GetFieldText(), t.trick)) return Fail(why, "trick unreadable");
  for (int team = 0; team < 2; ++team)
    if (!ParseList(db.GetWinText(team), t.piles[team]))
      return Fail(why, "won pile " + std::to_string(team + 1) + " unreadable");
  std::array<bool, 52> seen{};
  int total = 0;
  auto mark = [&](const std::vector<SavedCard>& list) {
    for (const SavedCard& c : list) {
      // Place of the card in the deck: suit 2, number 10 gives 2 * 13 + 10 = 36. The index fits
      // the 52 flags because the parser refuses numbers such as 13.
      const int i = SuitIndex(c.type) * 13 + c.number;
      if (seen[i]) return false;
      seen[i] = true;
      ++total;
    }
    return true;
  };
  bool unique = true;
  for (auto& h : t.hands) unique = unique && mark(h);
  // After a duplicate the && skips the lists that remain and total stays short, so the duplicate
  // must be reported before total is used.
  unique = unique && mark(t.trick) && mark(t.piles[0]) && mark(t.piles[1]);
  if (!unique) return Fail(why, "a card is stored twice");
  t.betweenHands = total == 0;
  if (!t.betweenHands && total != kDeckSize)
    return Fail(why, std::to_string(total) + " of 52 cards stored");
  return true;
}

bool ReadValues(const DataBaseHandler& db, SavedTable& t, std::string* why) {
  if (!ParsePair(db.GetResultText(), t.result)) return Fail(why, "match points unreadable");
  if (!ParsePair(db.GetScoreText(), t.score)) return Fail(why, "trick counts unreadable");
  t.dastCount = db.GetDastCount();
  if (t.dastCount != 3 && t.dastCount != 5 && t.dastCount != 7)
    return Fail(why, "number of hands " + std::to_string(t.dastCount));
  // Both teams' points are added: with 3 hands, 1 and 0 can go on, while 2 and 1 are refused.
  if (t.result[0] + t.result[1] >= t.dastCount) return Fail(why, "the match is already over");
  t.hakem = db.GetHokmPlayer();
  t.current = db.GetCurrentPlayer();
  t.difficulty = db.GetDifficulity();
  if (t.hakem < 0 || t.hakem > 3 || t.current < 0 || t.current > 3)
    return Fail(why, "seat out of range");
  if (t.difficulty < 0 || t.difficulty > kMaxDifficulty)
    return Fail(why, "difficulty out of range");
  t.gameType = db.GetGameType();
  // The stored trump counts only for GameType::hokm; another variant gets None whatever the entry
  // holds.
  t.hokm = t.gameType == GameType::hokm ? SuitFromIndex(db.GetHokm()) : CardType::None;
  for (int s = 0; s < 4; ++s) {
    t.maxOfCards[s] = db.GetMaxOfCards(s);
    t.typesGone[s] = db.GetTypesGone(s);
    // The store orders these flags by suit, then seat, and the table by seat, then suit, so the
    // indexes swap here.
    for (int p = 0; p < 4; ++p) t.nadare[p][s] = db.GetNadare(s, p);
  }
  t.hokmLazem = db.GetAIHokmLazem();
  for (int seat = 1; seat < 4; ++seat) {
    t.names[seat] = db.GetPlayerName(seat);
    t.avatars[seat] = db.GetPlayerAvatar(seat);
  }
  return true;
}

// The trick, piles and hands must be those of one moment of a hand in play.
bool CheckHand(SavedTable& t, std::string* why) {
  const int tricks = t.score[0] + t.score[1];
  if (t.score[0] >= 7 || t.score[1] >= 7) return Fail(why, "the hand is already won");
  // Each won trick puts four cards in its team's pile, so 3 tricks need exactly 12.
  for (int team = 0; team < 2; ++team)
    if (static_cast<int>(t.piles[team].size()) != 4 * t.score[team])
      return Fail(why, "won pile does not match the trick count");
  if (t.trick.size() > 3) return Fail(why, "trick of " + std::to_string(t.trick.size()));
  std::array<bool, 4> played{};
  for (size_t k = 0; k < t.trick.size(); ++k) {
    // Seats must follow one another from the leader, wrapping at 4: a trick led by seat 3 goes 3,
    // 0, 1.
    if (t.trick[k].seat != (t.trick[0].seat + static_cast<int>(k)) % 4)
      return Fail(why, "trick out of turn");
    played[t.trick[k].seat] = true;
  }
  // With cards on the table the seat after the last one plays; the entry names the player
  // to move when the trick is empty.
  if (!t.trick.empty()) t.current = (t.trick.back().seat + 1) % 4;
  for (int seat = 0; seat < 4; ++seat) {
    // A seat has given one card to each finished trick and perhaps one to the open trick: after 2
    // tricks, a seat that has played to the third holds 13 - 2 - 1 = 10.
    const int want = kHandSize - tricks - (played[seat] ? 1 : 0);
    if (static_cast<int>(t.hands[seat].size()) != want)
      return Fail(why, "hand " + std::to_string(seat) + " has the wrong size");
    for (const SavedCard& c : t.hands[seat])
      if (c.seat != seat) return Fail(why, "card stored in another seat's hand");
  }
  // The record of play must describe the cards: nothing else tells a stale entry.
  for (int s = 0; s < 4; ++s) {
    // highest stays -1 once no hand holds the suit, and the record must then say -1 too. Ranks
    // depend on the variant, so the game type has to be read before this.
    int highest = -1, gone = 0;
    for (const auto& h : t.hands)
      for (const SavedCard& c : h)
        if (SuitIndex(c.type) == s)
          highest = std::max(highest, EffectiveRank(c.number, t.gameType));
    for (const auto* list : {&t.trick, &t.piles[0], &t.piles[1]})
      for (const SavedCard& c : *list) gone += SuitIndex(c.type) == s;
    if (t.maxOfCards[s] != highest || t.typesGone[s] != gone)
      return Fail(why, "record of play does not match the cards");
  }
  return true;
}

}  // namespace

std::optional<SavedTable> ReadSavedTable(const DataBaseHandler& db, std::string* why) {
  SavedTable t;
  if (!ReadCards(db, t, why) || !ReadValues(db, t, why)) return std::nullopt;
  // CheckHand would refuse an empty table, because at 0 tricks it wants 13 cards in each hand.
  if (t.betweenHands) {
    if (t.score[0] != 0 || t.score[1] != 0) {
      Fail(why, "trick counts without cards");
      return std::nullopt;
    }
    return t;
  }
  if (!CheckHand(t, why)) return std::nullopt;
  return t;
}

}  // namespace hokm
