// Resuming a saved offline match.
//
// A hand without trump is restored from the "GameType" entry that the table writes with
// every trump choice (the trump entry itself is only written for a suit): a resumed naras,
// saras or taknaras hand keeps its variant and has no trump. A save without that entry
// resumes as a hand with the stored trump.
#include "engine/motion/table_landing.h"
#include "engine/save/data_base_handler.h"
#include "engine/table/game_manager.h"
#include "platform/runtime/log.h"

namespace hokm {

Routine GameManager::Resume() {
  DataBaseHandler& save = *db;
  for (int s = 1; s < kSeatCount; ++s) {
    state.profiles[s].txtname = save.GetPlayerName(s);
    state.profiles[s].avatar = save.GetPlayerAvatar(s);
    Raise(TableEvent::kProfile, s);
  }
  auto saved = save.LoadData(table);
  if (!saved) {
    // Checked by HasResume a moment ago; start a new match rather than sit at an empty table.
    Log("Saved game could not be restored, starting a new match");
    co_await NewMatch();
    co_return;
  }
  table.team1GameScore = saved->result[0];
  table.team2GameScore = saved->result[1];
  state.header.txtmyscore = std::to_string(table.team1GameScore);
  state.header.txtanotherscore = std::to_string(table.team2GameScore);
  settings.dastCount = saved->dastCount;
  state.header.txtdastcount = std::to_string(saved->dastCount);
  Raise(TableEvent::kHeader);
  state.hokmImage = false;
  Raise(TableEvent::kTrumpImage, -1);
  table.hokmPlayerNumber = saved->hakem;
  settings.gameDifficulty = saved->difficulty;
  if (saved->betweenHands) {
    // Left between two hands (or before the deal ended): deal the next hand afresh.
    co_await WaitForSeconds{1.0};
    co_await IStartGame();
    co_return;
  }
  isGameStarted = true;
  co_await WaitForSeconds{1.0};
  RestoreTable(*saved);
  co_await SelectHokmAnimation(table.CurrentChoice(), 0);
  LayOutRestoredCards();
  SortHandCards();
  GiveTurn();
}

void GameManager::RestoreTable(const SavedTable& saved) {
  table.gameType = saved.gameType;
  table.hokm = saved.hokm;
  ShowCrownOn(table.hokmPlayerNumber);
  SetTurnMarker(table.hokmPlayerNumber);
  table.currentPlayerNumber = saved.current;
  table.maxOfCards = saved.maxOfCards;
  table.typesGone = saved.typesGone;
  for (int p = 0; p < kSeatCount; ++p) {
    for (int s = 0; s < kSuitCount; ++s) table.players[p].nadare[s] = saved.nadare[p][s];
    ai[p].hokmlazem = saved.hokmLazem;
  }
  SetComputerLevels();
  table.team1Score = saved.score[0];
  table.team2Score = saved.score[1];
  isGameFinished = false;
  pendingHokmLazem_.reset();
}

// Hands without animation from the player to move on, won tricks face down on their piles,
// and the trick near the centre.
void GameManager::LayOutRestoredCards() {
  for (int k = 0; k < kSeatCount; ++k) {
    const int seat = (table.currentPlayerNumber + k) % kSeatCount;
    for (const CardId& c : table.players[seat].cards) CardAt(c).faceUp = seat == 0;
  }
  for (int team = 1; team <= 2; ++team) {
    const auto& pile = table.PileOf(team);
    const auto& places = team == 1 ? layout.team1ResultPositions : layout.team2ResultPositions;
    for (size_t i = 0; i < pile.size(); ++i) {
      Card& c = CardAt(pile[i].card);
      c.faceUp = false;
      c.scale = 0.4f;
      c.pose = places[(i / 4) % 7];
    }
  }
  const LandingRange& r = kLandingRanges[table.currentPlayerNumber];
  for (const PlayedCard& p : table.fieldCards) {
    Card& c = CardAt(p.card);
    c.faceUp = true;
    c.scale = 1;
    c.pose = Pose{rng->Range(r.x0, r.x1), rng->Range(r.y0, r.y1), 0,
                  static_cast<float>(rng->Range(-7, 7))};
  }
}

}  // namespace hokm
