#include "engine/save/saved_game_writer.h"

namespace hokm {

void SavedGameWriter::OnStep(const StepEvent& e) {
  switch (e.step) {
    case MatchStep::kPlayersSeated:
      return PlayersSeated(e);
    case MatchStep::kFirstHakemFound:
      return FirstHakemFound(e);
    case MatchStep::kHandStarting:
      return HandStarting(e);
    case MatchStep::kHandDealt:
      return HandDealt(e);
    case MatchStep::kTrumpChosen:
      return TrumpChosen(e);
    case MatchStep::kCardPlayed:
      return CardPlayed(e);
    case MatchStep::kTrickWon:
      return TrickWon(e);
    case MatchStep::kHandWon:
      return HandWon(e);
    case MatchStep::kMatchOver:
      return db_.SetResumeOff();
  }
}

void SavedGameWriter::PlayersSeated(const StepEvent& e) {
  auto step = db_.BeginStep();
  for (int s = 1; s < kSeatCount; ++s) {
    db_.SetPlayerName(s, (*e.names)[s]);
    db_.SetPlayerAvatar(s, (*e.avatars)[s]);
  }
}

void SavedGameWriter::FirstHakemFound(const StepEvent& e) {
  auto step = db_.BeginStep();
  db_.SetHokmPlayer(e.table.hokmPlayerNumber);
  db_.SetCurrentPlayer(e.table.currentPlayerNumber);
  db_.SetResult(0, 0);
  db_.SetDastCount(e.dastCount);
}

void SavedGameWriter::WriteUndealtTable() {
  db_.ResetFieldCards();
  db_.ResetHandCards();
  static const std::vector<CardId> kEmpty;
  for (int s = 0; s < kSeatCount; ++s) db_.SetHandCards(kEmpty, s);
  db_.SetScore(0, 0);
}

// The stored state of a hand that is about to be dealt: no cards anywhere and a fresh
// record of play. A match left before the deal ends resumes by dealing this hand anew.
// While the table lives this is the only writer of these entries, so after its first hand it
// leaves alone what it knows is stored already: the undealt table a won hand left, and the
// void flags it never set.
void SavedGameWriter::HandStarting(const StepEvent& e) {
  auto step = db_.BeginStep();
  if (!undealtStored_) WriteUndealtTable();
  for (int suit = 0; suit < kSuitCount; ++suit) {
    db_.SetMaxOfCards(suit, 12);
    db_.SetTypesGone(suit, 0);
    for (int p = 0; p < kSeatCount; ++p)
      if (!recordStored_ || e.table.players[p].nadare[suit]) db_.SetNadare(suit, p, false);
  }
  db_.SetAIHokmLazem(false);
  db_.SetDifficulity(e.difficulty);
  recordStored_ = true;
  fourthCard_.reset();
  pendingHokmLazem_.reset();
}

void SavedGameWriter::HandDealt(const StepEvent& e) {
  auto step = db_.BeginStep();
  for (int s = 0; s < kSeatCount; ++s) db_.SetHandCards(e.table.players[s].cards, s);
  db_.SetCurrentPlayer(e.table.currentPlayerNumber);
  db_.SetResumeOn();
  undealtStored_ = false;
}

// The variant is stored with the trump so that a hand without trump resumes as chosen.
void SavedGameWriter::TrumpChosen(const StepEvent& e) {
  auto step = db_.BeginStep();
  if (e.choice >= 0 && e.choice <= 3) db_.SetHokm(e.choice);
  db_.SetGameType(e.table.gameType);
}

// Cards 1 to 3 of a trick are saved with everything they changed; the fourth is saved with
// the trick it completes.
void SavedGameWriter::CardPlayed(const StepEvent& e) {
  if (e.hokmLazem) pendingHokmLazem_ = e.hokmLazem;
  const Table& t = e.table;
  if (t.fieldCards.size() > 3) {
    fourthCard_ = e.change;
    return;
  }
  auto step = db_.BeginStep();
  const int seat = t.fieldCards.back().seat;
  db_.SetFieldCards(t.fieldCards);
  db_.SetHandCards(t.players[seat].cards, seat);
  const int suit = SuitIndex(e.change.suit);
  if (e.change.maxOfCardsChanged) db_.SetMaxOfCards(suit, t.maxOfCards[suit]);
  if (e.change.nadareSet) db_.SetNadare(SuitIndex(e.change.nadareSuit), e.change.nadareSeat, true);
  db_.SetTypesGone(suit, t.typesGone[suit]);
  if (pendingHokmLazem_) db_.SetAIHokmLazem(*pendingHokmLazem_);
  pendingHokmLazem_.reset();
  // The seat to play next follows from the stored trick; the entry names it once the trick
  // is won.
}

// One step: the trick counts, the pile, the emptied trick, the winner to lead, and the
// fourth card with what it changed in the hand and the record of play. (The other hands and
// the match points are stored already and have not changed since.)
void SavedGameWriter::TrickWon(const StepEvent& e) {
  const Table& t = e.table;
  auto step = db_.BeginStep();
  db_.SetScore(t.team1Score, t.team2Score);
  db_.SetWinCards(e.team == 1, t.PileOf(e.team));
  if (fourthCard_) {
    const int suit = SuitIndex(fourthCard_->suit);
    if (fourthCard_->maxOfCardsChanged) db_.SetMaxOfCards(suit, t.maxOfCards[suit]);
    if (fourthCard_->nadareSet)
      db_.SetNadare(SuitIndex(fourthCard_->nadareSuit), fourthCard_->nadareSeat, true);
    db_.SetTypesGone(suit, t.typesGone[suit]);
    fourthCard_.reset();
  }
  if (pendingHokmLazem_) db_.SetAIHokmLazem(*pendingHokmLazem_);
  pendingHokmLazem_.reset();
  db_.ResetFieldCards();
  const int fourthSeat = t.PileOf(e.team).back().seat;
  db_.SetHandCards(t.players[fourthSeat].cards, fourthSeat);
  db_.SetCurrentPlayer(t.currentPlayerNumber);
}

// One step, so that a match left in the pause after the last trick neither scores the hand
// again nor passes the hakem twice: the new points and hakem with an undealt table. The save
// is turned off here when the points end the match.
void SavedGameWriter::HandWon(const StepEvent& e) {
  const Table& t = e.table;
  auto step = db_.BeginStep();
  db_.SetResult(t.team1GameScore, t.team2GameScore);
  db_.SetHokmPlayer(t.hokmPlayerNumber);
  db_.SetCurrentPlayer(t.hokmPlayerNumber);
  WriteUndealtTable();
  undealtStored_ = true;
  fourthCard_.reset();
  pendingHokmLazem_.reset();
  if (e.matchOver) db_.SetResumeOff();
}

}  // namespace hokm
