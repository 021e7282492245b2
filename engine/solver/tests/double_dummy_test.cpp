#include "engine/solver/double_dummy.h"

#include <gtest/gtest.h>

#include "engine/solver/play_out.h"
#include "engine/solver/tests/random_position.h"

namespace hokm::solver::testing {
namespace {

constexpr Variant kVariants[] = {Variant::hokm, Variant::naras, Variant::saras, Variant::taknaras};

// The solver against the referee on many small endgames, every variant, every trick position,
// and one solver for all of them so that its table is shared across deals and trumps.
TEST(DoubleDummy, MatchesBruteForceOnSmallEndgames) {
  std::mt19937_64 rng(7);
  DoubleDummy solver(12);
  struct Shape {
    int left, tricks0, tricks1, suits;
  };
  const Shape kShapes[] = {{1, 6, 6, 4}, {2, 5, 6, 2}, {3, 6, 4, 3}, {4, 4, 5, 2},
                           {4, 6, 3, 4}, {5, 4, 4, 3}, {5, 6, 2, 4}};
  int positions = 0;
  for (const Shape& sh : kShapes)
    for (Variant v : kVariants)
      for (int onTable = 0; onTable < 4; ++onTable)
        for (int rep = 0; rep < 12; ++rep) {
          Position p = RandomPosition(rng, sh.left, sh.tricks0, sh.tricks1, v, onTable, sh.suits);
          ASSERT_EQ(CheckPosition(p), "");
          BruteForce brute;
          int expected = brute.Value(p);
          ASSERT_EQ(solver.Value(p, 0), expected) << "left " << sh.left << " on table " << onTable;
          ASSERT_EQ(solver.Value(p, 1), -expected);
          ++positions;
        }
  EXPECT_GT(positions, 300);
}

// Kots only arise while the losers have no trick, so these endgames start from 6-0 and 0-6
// (7 tricks to play) and check the 2 and 3 points against the referee.
void CheckKots(int tricks0, int tricks1, uint64_t seed) {
  std::mt19937_64 rng(seed);
  DoubleDummy solver(14);
  int kots = 0;
  for (int rep = 0; rep < 5; ++rep) {
    Position p = RandomPosition(rng, 7, tricks0, tricks1, kVariants[rep % 4], rep % 3, 3);
    BruteForce brute;
    int expected = brute.Value(p);
    ASSERT_EQ(solver.Value(p, 0), expected) << "rep " << rep;
    ASSERT_EQ(solver.Value(p, 1), -expected);
    kots += std::abs(expected) > 1;
  }
  EXPECT_GT(kots, 0);
}
TEST(DoubleDummy, ScoresKotsOfTeam0AgainstBruteForce) {
  CheckKots(6, 0, 11);
}
TEST(DoubleDummy, ScoresKotsOfTeam1AgainstBruteForce) {
  CheckKots(0, 6, 12);
}

// Beyond the referee's reach: a table warmed by many other deals, a cold one, and the other
// team's view of the same position must all agree. Entries reused across deals through their
// winning ranks would break this first.
TEST(DoubleDummy, AgreesWithItselfAcrossDealsAndTeams) {
  std::mt19937_64 rng(17);
  DoubleDummy warm(16);
  for (int rep = 0; rep < 400; ++rep) {
    int left = 6 + rep % 5, tricks0 = (13 - left) / 2;
    Position p =
        RandomPosition(rng, left, tricks0, 13 - left - tricks0, kVariants[rep % 4], rep % 4);
    DoubleDummy cold(14);
    int v = cold.Value(p, 0);
    ASSERT_EQ(warm.Value(p, 0), v) << "rep " << rep;
    ASSERT_EQ(warm.Value(p, 1), -v) << "rep " << rep;
  }
}

// Each legal card's value is the referee's value of the position after it.
TEST(DoubleDummy, MoveValuesMatchBruteForce) {
  std::mt19937_64 rng(3);
  DoubleDummy solver(12);
  for (int rep = 0; rep < 120; ++rep) {
    Variant v = kVariants[rep % 4];
    Position p = RandomPosition(rng, 4 + rep % 2, 4, 13 - 4 - (4 + rep % 2), v, rep % 4, 3);
    MoveValue moves[kRanks];
    int n = solver.MoveValues(p, moves);
    ASSERT_EQ(n, Count(LegalCards(p)));
    int team = TeamOfSeat(p.ToMove());
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(LegalCards(p) & Bit(moves[i].card));
      BruteForce brute;
      int v0 = brute.Value(BruteForce::After(p, moves[i].card));
      EXPECT_EQ(moves[i].value, team == 0 ? v0 : -v0) << "rep " << rep << " card " << moves[i].card;
    }
  }
}

// A kot is worth 3 against the hakem's team and 2 otherwise; the last trick decides it.
TEST(DoubleDummy, KotAgainstTheHakemIsWorthThree) {
  Position p;
  p.variant = Variant::saras;
  p.trump = kNoTrump;
  p.tricks[0] = 6;
  p.leader = 0;
  // Seat 0 leads the ace of hearts: team 0 takes its seventh trick in a row.
  p.hands[0] = Bit(CardId(0, 12)) | Bit(CardId(1, 0));
  p.hands[1] = Bit(CardId(0, 3)) | Bit(CardId(1, 5));
  p.hands[2] = Bit(CardId(0, 4)) | Bit(CardId(1, 6));
  p.hands[3] = Bit(CardId(0, 5)) | Bit(CardId(1, 7));
  // Pad to 7 tricks left so the counts are consistent: 6 + 0 taken, 7 to play.
  for (int s = 0; s < 4; ++s)
    for (int k = 0; Count(p.hands[s]) < 7; ++k)
      p.hands[s] |= Bit(CardId(2 + s / 2, (s % 2) * 6 + k));
  ASSERT_EQ(CheckPosition(p), "");
  DoubleDummy solver(10);
  p.hakem = 1;
  EXPECT_EQ(solver.Value(p, 0), 3);
  p.hakem = 2;
  EXPECT_EQ(solver.Value(p, 0), 2);
  EXPECT_EQ(solver.Value(p, 1), -2);
}

TEST(DoubleDummy, StopsAtTheDeadline) {
  std::mt19937_64 rng(5);
  Position p = RandomPosition(rng, 10, 2, 1, Variant::hokm, 0);
  DoubleDummy solver(12);
  solver.SetDeadline(DoubleDummy::Clock::now());
  solver.Value(p, 0);
  EXPECT_TRUE(solver.Aborted());
  solver.ResetAbort();
  solver.ClearDeadline();
  // A clean solve afterwards gives a real value (the aborted one left nothing in the table).
  int v = solver.Value(p, 0);
  EXPECT_FALSE(solver.Aborted());
  EXPECT_NE(v, 0);
}

// A bounded solve is exact while its nodes suffice; past its limit it gives up into the
// played-out hand, and what it left in the table changes none of the exact values after it.
TEST(DoubleDummy, BoundedSolvesGiveUpIntoThePlayedOutHand) {
  std::mt19937_64 rng(23);
  DoubleDummy bounded(16);
  int givenUp = 0;
  for (int rep = 0; rep < 24; ++rep) {
    int left = 8 + rep % 3, tricks0 = (13 - left) / 2;
    Position p =
        RandomPosition(rng, left, tricks0, 13 - left - tricks0, kVariants[rep % 4], rep % 4);
    DoubleDummy cold(14);
    const int exact = cold.Value(p, 0);
    DoubleDummy::Bounded cut = bounded.BoundedValue(p, 0, 1);
    if (cut.exact) {
      EXPECT_EQ(cut.value, exact) << "rep " << rep;
    } else {
      ++givenUp;
      EXPECT_EQ(cut.value, PlayOut(p, 0)) << "rep " << rep;
    }
    EXPECT_FALSE(bounded.Aborted());
    DoubleDummy::Bounded full = bounded.BoundedValue(p, 1, UINT64_MAX);
    EXPECT_TRUE(full.exact);
    EXPECT_EQ(full.value, -exact) << "rep " << rep;
    EXPECT_EQ(bounded.Value(p, 0), exact) << "rep " << rep;
  }
  EXPECT_GE(givenUp, 6);
}

// A hand played out ends with a score the hand can have, the same seen from either team; where
// every card is forced (the last trick) it is the exact value.
TEST(PlayOut, ScoresTheHandAsTheSolverDoes) {
  std::mt19937_64 rng(29);
  for (int rep = 0; rep < 64; ++rep) {
    const bool last = rep % 2 == 0;
    const int left = last ? 1 : 2 + rep % 12, tricks0 = (13 - left) / 2;
    Position p =
        RandomPosition(rng, left, tricks0, 13 - left - tricks0, kVariants[rep % 4], rep % 4);
    int v = PlayOut(p, 0);
    EXPECT_TRUE(v != 0 && v >= -3 && v <= 3) << v;
    EXPECT_EQ(PlayOut(p, 1), -v);
    if (last) EXPECT_EQ(v, BruteForce().Value(p)) << "rep " << rep;
  }
}

TEST(Position, RejectsImpossiblePositions) {
  std::mt19937_64 rng(1);
  Position good = RandomPosition(rng, 5, 4, 4, Variant::hokm, 2);
  ASSERT_EQ(CheckPosition(good), "");
  Position p = good;
  p.hands[p.ToMove()] |= p.hands[(p.ToMove() + 1) % 4] & (~p.hands[(p.ToMove() + 1) % 4] + 1);
  EXPECT_NE(CheckPosition(p), "");
  p = good;
  p.trump = kNoTrump;
  EXPECT_NE(CheckPosition(p), "");
  p = good;
  p.tricks[0] = 7;
  EXPECT_NE(CheckPosition(p), "");
  p = good;
  p.hands[0] &= p.hands[0] - 1;
  EXPECT_NE(CheckPosition(p), "");
}

}  // namespace
}  // namespace hokm::solver::testing
