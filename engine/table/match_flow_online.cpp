// The online match: the presence handshake, the leader's random values, the hakem draw, and
// the round of hands until the lead in points reaches the match's number.
#include "engine/rules/hakem.h"
#include "engine/table/game_manager.h"
#include "engine/table/names.h"
#include "engine/table/online_flow.h"
#include "platform/runtime/log.h"

namespace hokm {
namespace {

// Draws positions from a random source and keeps each pair, so that the other client can
// apply the same swaps.
struct RecordingSource {
  Random& rng;
  DeckShuffle& swaps;
  // True while the last pair still waits for its second number, so the shuffle must draw its
  // positions strictly in twos.
  bool second = false;
  int Range(int lo, int hi) {
    const int v = rng.Range(lo, hi);
    if (!second)
      swaps.push_back({v, 0});
    else
      swaps.back().num2 = v;
    second = !second;
    return v;
  }
};

// Gives back the recorded positions in the order they were drawn.
struct ReplaySource {
  // Only a reference: the recorded list must outlive the replay.
  const DeckShuffle& swaps;
  size_t next = 0;
  int Range(int, int) {
    // Draws 0 and 1 give num1 and num2 of swap 0, draw 5 gives num2 of swap 2. The index is not
    // checked here, so the list's length has to be checked beforehand.
    const DeckSwap& s = swaps[next / 2];
    return next++ % 2 == 0 ? s.num1 : s.num2;
  }
};

constexpr int kShuffleSwaps = 100;

}  // namespace

// Each client sits at its own seat 0 with the other person at seat 1, so one client's seat k is
// the other's k ^ 1. The order 0, 1, 2, 3 of the leader is thus 1, 0, 3, 2 on the follower, a step
// of -1, written as kSeatCount - 1 to keep the modulo positive. The peer ids must differ, or both
// clients would be followers.
OnlineFlow::OnlineFlow(GameManager& table, OnlinePeer& peer, int mypeerid, int anotherpeerid,
                       int waitforoppoment)
    : t_(table),
      peer_(peer),
      mypeerid_(mypeerid),
      anotherpeerid_(anotherpeerid),
      leader_(mypeerid < anotherpeerid),
      dir_(leader_ ? 1 : kSeatCount - 1),
      waitforoppoment_(waitforoppoment) {
  t_.online = this;
  t_.AddStepListener(this);
  t_.SetSeatDriver(1, std::make_unique<RemoteSeat>(*this));
  t_.SetSeatDriver(3, std::make_unique<RemoteSeat>(*this));
  // Each client chooses for its own seat and its partner's; the other two come by message.
  t_.ai[0].diff = AIDiff::Easy;
  for (int s = 1; s < kSeatCount; ++s) t_.ai[s].diff = AIDiff::Normal;
}

OnlineFlow::~OnlineFlow() {
  // The table must still exist here; a flow that has since replaced this one keeps its place.
  if (t_.online == this) t_.online = nullptr;
}

void OnlineFlow::Start() {
  auto& pr = t_.state.profiles;
  pr[0].txtname = t_.settings.uname;
  pr[0].avatar = t_.settings.avatarindx;
  pr[1].txtname = t_.settings.anotheename;
  pr[1].avatar = t_.settings.anotheravatar;
  t_.Raise(TableEvent::kProfile, 0);
  t_.Raise(TableEvent::kProfile, 1);
  waiting = {true, waitforoppoment_, waitforoppoment_};
  t_.scheduler->Start(WaitingTimer(), t_.owner);
  t_.scheduler->Start(SendIAmInGame(), t_.owner);
  t_.scheduler->Start(Match(), t_.owner);
}

// Repeats every half second, since the other client may open its table later than this one.
Routine OnlineFlow::SendIAmInGame() {
  while (!anotherIsReady && !Over()) {
    peer_.SendIAm();
    co_await WaitForSeconds{0.5};
  }
}

Routine OnlineFlow::WaitingTimer() {
  while (waiting.shown && waiting.remaining > 0) {
    co_await WaitRealtime{1.0};
    // CloseWaiting may have run during this second; the timer then ends without reporting that the
    // opponent left.
    if (!waiting.shown) co_return;
    --waiting.remaining;
  }
  if (!waiting.shown) co_return;
  waiting.shown = false;
  OpponentLeft();
}

// Does not stop WaitingTimer, which sees the flag when it next wakes.
void OnlineFlow::CloseWaiting() {
  waiting.shown = false;
}

// `ok` lives in this routine's frame and goes by reference to the steps it awaits; a step that
// fails sets it to false and the match stops here. The leader waits for the handshake and sends
// its values, while the follower waits for those values.
Routine OnlineFlow::Match() {
  bool ok = true;
  if (leader_) {
    while (!anotherIsReady && !Over()) co_await NextFrame{};
    if (Over()) co_return;
    SetupOnlineValues();
  } else {
    Message m;
    co_await Await(Kind::kInitVals, m, ok);
    if (!ok || !ApplyInitVals(m.values)) co_return;
  }
  co_await IStartGameFirstOnline(ok);
  while (ok && !Over()) {
    co_await IStartGameOnline(ok);
    while (ok && !handOver_ && !Over()) co_await NextFrame{};
    if (!ok || Over()) co_return;
    // GoToNextPlayerOnline sets this after a hand's last trick; left set, the next hand would
    // count as over at once.
    handOver_ = false;
    Table& tb = t_.table;
    if (IsMatchOver(t_.settings.Goal(), tb.team1GameScore, tb.team2GameScore)) {
      t_.EndMatch();
      Finish(OnlineEnd::kFinished);
      co_return;
    }
    Log("start New Dast...");
    t_.ShowResult(GameManager::ScoreText(tb.team1GameScore, tb.team2GameScore));
    t_.createHistory();
    co_await WaitForSeconds{1.5};
  }
}

// Start must have set the avatars of seats 0 and 1, which the draws below avoid. The message goes
// out last, when the swaps and all the draws are known.
void OnlineFlow::SetupOnlineValues() {
  Random& rng = *t_.rng;
  current_online = rng.Range(0, kSeatCount);
  ShuffelCardsOnline();
  const std::vector<std::string> pool =
      t_.settings.allnames.empty() ? LoadNames() : ParseNames([&] {
        std::string text;
        for (const auto& n : t_.settings.allnames) text += n + "\n";
        return text;
      }());
  auto& pr = t_.state.profiles;
  const int poolSize = static_cast<int>(pool.size());
  pr[2].txtname = pool[rng.Range(0, poolSize)];
  // Redraws until the names differ, so the pool needs at least two different ones.
  do pr[3].txtname = pool[rng.Range(0, poolSize)];
  while (pr[3].txtname == pr[2].txtname);
  // Avatars unlike the two people's and each other's, where the catalogue has enough.
  const int count = std::max(t_.settings.avatarCount, 1);
  const int mine = pr[0].avatar, theirs = pr[1].avatar;
  int a = rng.Range(0, count), b = rng.Range(0, count);
  // Four different avatars need a catalogue of at least 4; with fewer, repeats are accepted. The
  // limit on tries keeps the loop finite.
  for (int tries = 0; count > 3 && (a == mine || a == theirs) && tries < 1000; ++tries)
    a = rng.Range(0, count);
  for (int tries = 0; count > 3 && (b == a || b == mine || b == theirs) && tries < 1000; ++tries)
    b = rng.Range(0, count);
  pr[2].avatar = a;
  pr[3].avatar = b;
  t_.Raise(TableEvent::kProfile, 2);
  t_.Raise(TableEvent::kProfile, 3);
  peer_.SendInitVals({lstshuffle, current_online, pr[2].txtname, pr[3].txtname, a, b});
}

// The ranges are checked before any value is used as a seat or an avatar; false ends Match before
// the hakem draw.
bool OnlineFlow::ApplyInitVals(const OnlineInitVals& values) {
  const int count = std::max(t_.settings.avatarCount, 1);
  if (values.current_online < 0 || values.current_online >= kSeatCount || values.rnd1 < 0 ||
      values.rnd1 >= count || values.rnd2 < 0 || values.rnd2 >= count) {
    Diverged("INIT_VALS out of range");
    return false;
  }
  Log("current_online " + std::to_string(values.current_online));
  // Turns the leader's seat into this client's: 2 becomes 3. For the same reason name1, the
  // leader's seat 2, goes to seat 3 below, and name2 to seat 2.
  current_online = values.current_online ^ 1;
  if (!ShuffelCardsFromLeader(values.shuffle, false)) return false;
  auto& pr = t_.state.profiles;
  pr[3].txtname = values.name1;
  pr[3].avatar = values.rnd1;
  pr[2].txtname = values.name2;
  pr[2].avatar = values.rnd2;
  t_.Raise(TableEvent::kProfile, 2);
  t_.Raise(TableEvent::kProfile, 3);
  return true;
}

void OnlineFlow::ShuffelCardsOnline() {
  lstshuffle.clear();
  RecordingSource source{*t_.rng, lstshuffle};
  t_.table.ShuffelCards(source);
  for (Card& c : t_.allCards) c.faceUp = false;
}

// `bySeat` is false for the hakem draw, where only the deck order matters, and true for a hand,
// where each hand must reach the right seat.
bool OnlineFlow::ShuffelCardsFromLeader(const DeckShuffle& shuffle, bool bySeat) {
  Log(":| ShuffelCardsFromLeader " + std::string(bySeat ? "True" : "False"));
  // Checked before the replay, which indexes the list without a check of its own.
  bool inRange = shuffle.size() == kShuffleSwaps;
  for (const DeckSwap& s : shuffle)
    inRange = inRange && s.num1 >= 0 && s.num1 < kDeckSize && s.num2 >= 0 && s.num2 < kDeckSize;
  if (!inRange) {
    Diverged("a shuffle that is not 100 swaps of deck positions");
    return false;
  }
  lstshuffle = shuffle;
  ReplaySource source{lstshuffle};
  Table& tb = t_.table;
  tb.ShuffelCards(source);
  for (Card& c : t_.allCards) c.faceUp = false;
  if (bySeat && !leader_) {
    // Hand k of the deck belongs to global seat k, which this client seats at k ^ 1.
    for (int s = 0; s < kSeatCount; s += 2) std::swap(tb.players[s].cards, tb.players[s + 1].cards);
  }
  for (int s = 0; s < kSeatCount; ++s) tb.players[s].id = bySeat ? LocalSeat(s) : s;
  return true;
}

// Cards face up round the table from `current_online` until an ace shows. Both clients deal
// the same deck from the same physical seat; the leader names the seat it found.
Routine OnlineFlow::IStartGameFirstOnline(bool& ok) {
  // Closed first, or the waiting time could run out during the draw and report the opponent as
  // gone.
  CloseWaiting();
  hokmrecived = -1;
  t_.ResetProfiles();
  t_.state.header.txtmyscore = t_.state.header.txtanotherscore = "0";
  t_.state.header.txtdastcount = std::to_string(t_.settings.currdast);
  t_.Raise(TableEvent::kHeader);
  co_await WaitForSeconds{0.1};
  t_.state.hokmImage = false;
  t_.Raise(TableEvent::kTrumpImage, -1);
  t_.view->StartShuffleSound();
  t_.isGameStarted = false;
  co_await WaitForSeconds{1.0};
  if (Over()) co_return;
  Table& tb = t_.table;
  tb.team1GameScore = tb.team2GameScore = 0;
  tb.hokm = CardType::None;
  tb.gameType = GameType::none;
  t_.Motion().StackDeck();
  // If the leader starts at 2 and the third card is the ace, it counts 2, 3, 0. The follower
  // starts at 3 and counts 3, 2, 1, and its seat 1 is the leader's seat 0.
  int c = current_online;
  const double s = t_.speedmultiplier;
  for (size_t top = 0; top < tb.shuffeledCards.size(); ++top) {
    const CardId shown = tb.shuffeledCards[top];
    co_await t_.Motion().ShowSearchCard(t_.CardAt(shown),
                                        t_.layout.firstPlayerPlacePositionForHokm[c], s * 0.2);
    co_await WaitForSeconds{s * 0.1};
    if (Over()) co_return;
    // Stops before the step to the next seat, so `c` stays on the seat that got the ace.
    if (EndsHakemSearch(shown, tb.gameType)) break;
    c = (c + dir_) % kSeatCount;
  }
  if (leader_) {
    peer_.SendHokmInit(c);
  } else {
    Message m;
    co_await Await(Kind::kHokmInit, m, ok);
    if (!ok) co_return;
    hokmrecived = m.value;
    // Both clients found the seat on their own, so a difference means their decks or starting
    // seats no longer match, and the match cannot go on.
    if (LocalSeat(m.value) != c) {
      ok = false;
      Diverged("the leader's hakem " + std::to_string(m.value) + " is not the ace's seat");
      co_return;
    }
  }
  tb.hokmPlayerNumber = tb.currentPlayerNumber = c;
}

}  // namespace hokm
