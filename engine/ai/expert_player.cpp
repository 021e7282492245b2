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
  v.variant = static_cast<solver::Variant>(table.gameType);
  v.trump = table.hokm == CardType::None ? solver::kNoTrump : SuitIndex(table.hokm);
  v.hakem = table.hokmPlayerNumber;
  for (CardId c : table.players[seat].cards) v.ownHand |= solver::Bit(SolverCard(c));
  const auto& trick = table.fieldCards;
  v.leader = trick.empty() ? seat : trick[0].seat;
  v.trickSize = static_cast<int>(trick.size());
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
  expert_.reset();
}

void ExpertPlayer::Reseed(uint64_t seed) {
  options_.seed = seed;
  if (expert_) expert_->Reseed(seed);
}

solver::Expert& ExpertPlayer::Get() {
  if (!expert_) expert_ = std::make_unique<solver::Expert>(options_);
  return *expert_;
}

int ExpertPlayer::Choose(const AIView& view) {
  const auto& hand = view.table.players[view.seat].cards;
  if (hand.empty()) return -1;
  solver::SeatView seen = SeatViewOf(view.table, view.seat);
  int card;
  if (std::string why = solver::CheckView(seen); !why.empty()) {
    // A table the solver cannot read (it should not happen) still gets an honest legal card.
    Log("Expert cannot read the table: " + why);
    card = solver::PlainPlay(seen);
  } else {
    solver::Expert::DealWeight weigh;
    PlayInference inference(view.table, view.seat);
    if (options_.playInference && inference.Usable())
      weigh = [&inference](const solver::Mask hands[kSeatCount]) {
        solver::Expert::DealJudgement j;
        j.weight = inference.Weight(hands, &j.ruleCard);
        return j;
      };
    solver::ExpertChoice choice = Get().ChooseCard(seen, weigh);
    if (timeDecisions) decisionMs.push_back(choice.elapsedMs);
    card = choice.card;
  }
  if (card < 0) return -1;
  return view.table.players[view.seat].IndexOf(CardId::FromIndex(card));
}

}  // namespace hokm
