/*
 * Turns a seat's view of the table into the solver's terms and runs the solver to pick a card. A
 * decision goes through Begin, then Work until it returns true, then Chosen; Choose runs that same
 * path in one call and converts the card to a hand index. Between calls the state lives in the
 * instance: the solver is kept from one decision to the next, while the inference that weighs
 * deals lasts for one decision only.
 */
#include "engine/ai/expert_player.h"

#include "engine/ai/play_inference.h"
#include "engine/solver/plain_play.h"
#include "platform/runtime/log.h"

namespace hokm {
namespace {

int SolverCard(CardId card) {
  return card.Index();
}

}  // namespace

solver::SeatView SeatViewOf(const Table& table, int seat) {
  solver::SeatView v;
  v.seat = seat;
  // A plain cast, so the game types and the solver's variants must keep the same numbering.
  v.variant = static_cast<solver::Variant>(table.gameType);
  v.trump = table.hokm == CardType::None ? solver::kNoTrump : SuitIndex(table.hokm);
  v.hakem = table.hokmPlayerNumber;
  for (CardId c : table.players[seat].cards) v.ownHand |= solver::Bit(SolverCard(c));
  const auto& trick = table.fieldCards;
  v.leader = trick.empty() ? seat : trick[0].seat;
  v.trickSize = static_cast<int>(trick.size());
  // The trick array is filled with three cards at most, all that can lie before a seat's turn.
  for (int i = 0; i < v.trickSize && i < 3; ++i) v.trick[i] = SolverCard(trick[i].card);
  auto note = [&v](const PlayedCard& p) {
    v.played |= solver::Bit(SolverCard(p.card));
    v.playedBy[p.seat & 3] |= solver::Bit(SolverCard(p.card));
  };
  for (const PlayedCard& p : trick) note(p);
  for (int team = 1; team <= 2; ++team)
    for (const PlayedCard& p : table.PileOf(team)) note(p);
  for (int s = 0; s < kSeatCount; ++s)
    for (int suit = 0; suit < kSuitCount; ++suit)
      if (table.players[s].nadare[suit]) v.voids[s] |= static_cast<uint8_t>(1 << suit);
  v.tricks[0] = table.team1Score;
  v.tricks[1] = table.team2Score;
  return v;
}

ExpertPlayer& ExpertPlayer::Instance() {
  static thread_local ExpertPlayer instance;
  return instance;
}

void ExpertPlayer::Configure(const solver::ExpertOptions& options) {
  options_ = options;
  // The next Get builds a new solver from these options. If a decision was under way, Work then
  // returns true with Chosen empty.
  expert_.reset();
  deciding_ = false;  // a decision under way is dropped with the Expert that made it
  inference_.reset();
}

void ExpertPlayer::Reseed(uint64_t seed) {
  // Kept in the options as well, so a solver built later starts from the same seed.
  options_.seed = seed;
  if (expert_) expert_->Reseed(seed);
}

solver::Expert& ExpertPlayer::Get() {
  if (!expert_) expert_ = std::make_unique<solver::Expert>(options_);
  return *expert_;
}

int ExpertPlayer::Choose(const AIView& view) {
  if (!Begin(view)) return -1;
  while (!Work(0)) {
  }
  if (!chosen_) return -1;
  return view.table.players[view.seat].IndexOf(*chosen_);
}

bool ExpertPlayer::Begin(const AIView& view) {
  // Cleared before the empty-hand test, so a failed Begin cannot leave the last decision's card in
  // Chosen.
  deciding_ = false;
  chosen_.reset();
  inference_.reset();
  if (view.table.players[view.seat].cards.empty()) return false;
  solver::SeatView seen = SeatViewOf(view.table, view.seat);
  if (std::string why = solver::CheckView(seen); !why.empty()) {
    // A table the solver cannot read (it should not happen) still gets an honest legal card.
    Log("Expert cannot read the table: " + why);
    // deciding_ stays false here, so the first Work returns true at once with this card already
    // chosen.
    chosen_ = CardId::FromIndex(solver::PlainPlay(seen));
    return true;
  }
  solver::Expert::DealWeight weigh;
  inference_.emplace(view.table, view.seat);
  // The lambda reaches inference_ through this, so inference_ has to stay in place while deals are
  // being judged. If inference is off or the piles do not chain, weigh is passed on empty.
  if (options_.playInference && inference_->Usable())
    weigh = [this](const solver::Mask hands[kSeatCount]) {
      solver::Expert::DealJudgement j;
      j.weight = inference_->Weight(hands, &j.ruleCard);
      return j;
    };
  Get().Begin(seen, std::move(weigh));
  deciding_ = true;
  return true;
}

bool ExpertPlayer::Work(double sliceMs) {
  if (!deciding_) return true;
  solver::Expert& expert = Get();
  // Without a slice the deadline is the clock's maximum. Otherwise it is counted from the solver's
  // own Now, so both use the same clock.
  auto until = solver::Expert::Clock::time_point::max();
  if (sliceMs > 0)
    until = expert.Now() + std::chrono::duration_cast<solver::Expert::Clock::duration>(
                               std::chrono::duration<double, std::milli>(sliceMs));
  if (!expert.Work(until)) return false;
  deciding_ = false;
  inference_.reset();
  const solver::ExpertChoice& choice = expert.Choice();
  if (timeDecisions) decisionMs.push_back(choice.elapsedMs);
  // A negative card leaves chosen_ empty, which Choose reports as -1.
  if (choice.card >= 0) chosen_ = CardId::FromIndex(choice.card);
  return true;
}

}  // namespace hokm
