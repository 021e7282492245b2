// Pieces of the server that need no network: the document form of records, the connection
// registry and the account arithmetic.
#include <gtest/gtest.h>

#include "protocol/records.h"
#include "server/account_store.h"
#include "server/coin_handlers.h"
#include "server/connection_registry.h"
#include "server/document_mapping.h"
#include "server/wall_clock.h"

namespace hokm::server {
namespace {

using store::Kind;

TEST(DocumentMappingTest, KeepsIntegerWidthsAndNestingAndRoundTrips) {
  protocol::Model_Users account;
  account.userId = "abcDEF12345";
  // Too large for 32 bits, so a field stored with the wrong width would lose its value as well as
  // fail the kind check below.
  account.lastSpin = 1'766'400'000'123;
  account.coincount = 42;
  account.displayName = "سارا";
  const store::Document document = ToDocument(account);
  // Fields left at their defaults are written too: internalId was not set above, yet the document
  // holds it as -1.
  ASSERT_EQ(document.size(), protocol::FieldCount<protocol::Model_Users>());
  EXPECT_EQ(document.fields().front().key, "userId");
  EXPECT_EQ(document.Get("coincount")->kind(), Kind::kInt32);
  EXPECT_EQ(document.Get("lastSpin")->kind(), Kind::kInt64);
  EXPECT_EQ(document.Get("internalId")->AsInt32(), -1);
  EXPECT_EQ(RecordFromDocument<protocol::Model_Users>(document)->displayName, "سارا");

  protocol::Model_Friend friends;
  friends.userId = "owner";
  friends.friends.push_back({"other", false, 3, true, "Ali", false});
  // Comparing whole records covers the nested array and each member of its entry, which checks of
  // single fields would not.
  const auto back = RecordFromDocument<protocol::Model_Friend>(ToDocument(friends));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, friends);
}

TEST(DocumentMappingTest, ReadsWhatOtherPeersStore) {
  store::Document stored{{"_id", "65a1f0"},          {"userId", "x"},
                         {"coincount", int64_t{12}},  // written as a 64-bit integer elsewhere
                         {"lastSpin", int32_t{5}},   {"unknown", true},
                         {"tokenId", nullptr}};
  auto account = RecordFromDocument<protocol::Model_Users>(stored);
  ASSERT_TRUE(account);
  EXPECT_EQ(account->coincount, 12);
  EXPECT_EQ(account->lastSpin, 5);
  EXPECT_EQ(account->internalId, -1);  // missing: the default
  // A value of the wrong type makes the whole read fail; it does not fall back to the default as a
  // missing key does.
  EXPECT_FALSE(RecordFromDocument<protocol::Model_Users>({{"coincount", "ten"}}));
  // 2^40 does not fit a 32-bit field. Plain truncation would turn it into 0, a believable balance,
  // so the read has to fail.
  EXPECT_FALSE(RecordFromDocument<protocol::Model_Users>({{"coincount", int64_t{1} << 40}}));
}

TEST(ConnectionRegistryTest, RemovalMovesTheLastConnectionIntoTheSlot) {
  ConnectionRegistry registry;
  for (int id : {4, 7, 9, 2}) ASSERT_TRUE(registry.Add(id));
  EXPECT_FALSE(registry.Add(7));
  // Traced through: 4, 7, 9, 2 becomes 2, 7, 9 when the last entry fills the slot of 4, then 2, 9
  // when 9 fills the slot of 7. Code that walks the connections while removing must expect this
  // reordering.
  ASSERT_TRUE(registry.Remove(4));
  ASSERT_TRUE(registry.Remove(7));
  EXPECT_FALSE(registry.Remove(7));
  std::vector<int> order;
  for (const Connection& c : registry.connections()) order.push_back(c.id);
  EXPECT_EQ(order, (std::vector<int>{2, 9}));
  ASSERT_TRUE(registry.Find(9));
  registry.Find(9)->isAdmin = true;
  // Moves 9 into the first slot. Its flag has to travel with it, and the lookup by id has to
  // follow to the new position.
  ASSERT_TRUE(registry.Remove(2));
  EXPECT_TRUE(registry.Find(9)->isAdmin);
  EXPECT_TRUE(registry.Add(4));  // ids come back
  // A returning id starts with a fresh record and inherits nothing from an earlier holder of the
  // id or the slot.
  EXPECT_FALSE(registry.Find(4)->isAdmin);
}

TEST(AccountArithmeticTest, BalancesStayInRange) {
  struct Case {
    int64_t balance, amount;
    int32_t expected;
  } cases[] = {{20, -50, 0},
               {10, 5, 15},
               {INT32_MAX, 1, INT32_MAX},
               {INT32_MAX, INT32_MAX, INT32_MAX},
               {5, INT32_MIN, 0},
               {-5, 3, 0},
               {0, int64_t{1} << 40, INT32_MAX}};
  // The sum is clamped to 0..INT32_MAX: 20 - 50 = -30 gives 0, and INT32_MAX + 1 stays at
  // INT32_MAX. A negative starting balance is lifted as well, -5 + 3 = -2 giving 0.
  for (const Case& c : cases) {
    EXPECT_EQ(ClampedBalance(c.balance, c.amount), c.expected) << c.balance << "+" << c.amount;
  }
}

TEST(AccountArithmeticTest, FreeCoinDaysAreCalendarDates) {
  // Noon, so that the cases stay on their day whatever the machine's time zone.
  const int64_t day = 24LL * 3600 * 1000;
  const int64_t noon = 1'766'404'800'000;
  struct Case {
    int64_t last;
    int32_t count;
    int64_t now;
    bool granted;
    int32_t countAfter;
  } cases[] = {
      {0, 0, noon, true, 1},                 // never before
      {noon, 3, noon + 1000, true, 4},       // same day, under the limit
      {noon, 4, noon + 1000, false, 4},      // same day, at the limit
      {noon, 4, noon + day, true, 0},        // next day: the count starts again at 0
      {noon, 4, noon + 365 * day, true, 0},  // same day of the year, another year
      {noon, INT32_MAX, noon + 1, false, INT32_MAX},
  };
  // The limit passed is 4. At INT32_MAX the grant must be refused before the count is raised, as
  // adding one would overflow.
  for (const Case& c : cases) {
    protocol::Model_Users account;
    account.lastfreecoin = c.last;
    account.freecoinCount = c.count;
    EXPECT_EQ(GrantFreeCoin(account, 4, c.now), c.granted) << c.last << " " << c.now;
    EXPECT_EQ(account.freecoinCount, c.countAfter);
    // A refusal leaves the time of the last grant alone, so repeated attempts do not shift the day
    // being counted.
    EXPECT_EQ(account.lastfreecoin, c.granted ? c.now : c.last);
  }
}

}  // namespace
}  // namespace hokm::server
