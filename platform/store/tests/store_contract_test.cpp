/*
 * Runs one set of expectations against two document store backends, SQLite and MongoDB, so that
 * callers can treat them alike. The fixture derives a fresh location from the test parameter,
 * opens a store there, and can close and reopen it at the same place to show what was persisted.
 * Cases go through the public store calls alone: they insert documents, then query, replace,
 * update or remove them and compare what comes back. Several cases read results by position, so
 * they depend on unsorted reads returning documents in insertion order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/document_store.h"
#include "testing/mongo_server.h"
#include "testing/temp_dir.h"

namespace hokm::store {
namespace {

using hokm::testing::MongoServer;

std::vector<std::string> Names(const std::vector<Document>& documents) {
  std::vector<std::string> names;
  for (const Document& d : documents) names.push_back(d.GetString("name"));
  return names;
}

// Every case runs against each backend: what passes on SQLite must pass on MongoDB.
class StoreContractTest : public ::testing::TestWithParam<std::string> {
 protected:
  // Chooses where the store lives from the parameter and leaves the opening to Reopen. GoogleTest
  // runs this before each case and leaves out the body if it skips or fails fatally, so bodies can
  // use store_ without a null check.
  void SetUp() override {
    std::string uri, database;
    if (GetParam() == "mongodb") {
      MongoServer& mongo = MongoServer::Shared();
      // An unavailable server skips the case, while any other state than running fails it on the
      // next line. A machine without MongoDB can thus still run the SQLite half.
      if (mongo.state() == MongoServer::State::kUnavailable) GTEST_SKIP() << mongo.message();
      ASSERT_EQ(mongo.state(), MongoServer::State::kRunning) << mongo.message();
      uri = mongo.uri();
      // One database per case: cases may share a server when run in one process.
      static int cases = 0;
      // The process id keeps test processes running side by side apart, and the counter does so
      // for cases within one process. In process 4242 the first two MongoDB cases use
      // contract_4242_1 and contract_4242_2.
      database = "contract_" + std::to_string(getpid()) + "_" + std::to_string(++cases);
    } else {
      uri = "sqlite:" + (dir_.path() / "data" / "store.db").string();
    }
    // Kept in members so that a later Reopen from a test body reaches the same data.
    uri_ = uri;
    database_ = database;
    Reopen();
  }

  void Reopen() {
    // The old store has to be gone before the new one opens. Assignment alone would open the
    // second store first and destroy the first afterwards, so the two would overlap.
    store_.reset();
    std::string error;
    store_ = OpenStore(uri_, database_, StoreOptions{}, &error);
    ASSERT_TRUE(store_) << error;
  }

  // Inserts one document per call in the order given, which the checks by index below build on.
  void InsertAll(std::string_view collection, const std::vector<Document>& documents) {
    for (const Document& d : documents) ASSERT_TRUE(store_->Insert(collection, d).ok());
  }

  // Declared before store_ because members are destroyed in reverse order: the store closes while
  // its directory still exists.
  hokm::testing::TempDir dir_;
  std::string uri_, database_;
  std::unique_ptr<DocumentStore> store_;
};

TEST_P(StoreContractTest, EveryKindRoundTripsExactly) {
  // The values sit where a conversion would show: 7 would fit 32 bits but is stored as 64,
  // 2147483647 is the largest 32-bit integer, and 2.0 has no fraction that would mark it as a
  // double. Empty text, null and an empty array are three different things and must stay so.
  Document account = {
      {"userId", "Ab3dE6gH9jK"},
      {"displayName", "علی رضایی ♠"},
      {"internalId", std::int32_t{-1}},
      {"lastspin", std::int64_t{1766448000123}},
      {"small64", std::int64_t{7}},
      {"coincount", std::int32_t{2147483647}},
      {"blocked", false},
      {"newUser", true},
      {"ratio", 2.0},
      {"empty", ""},
      {"nothing", nullptr},
      {"avatars", Array{"0", "3", "سه"}},
      {"none", Array{}},
      {"friends", Array{Document{{"userId", "x"}, {"pending", true}},
                        Document{{"userId", "y"}, {"avatar", std::int32_t{2}}}}},
      {"settings", Document{{"minVer", std::int32_t{3}}, {"names", Array{"a"}}}},
  };
  ASSERT_TRUE(store_->Insert("UserAccounts", account).ok());
  auto found = store_->FindFirst("UserAccounts", Filter::Eq("displayName", "علی رضایی ♠"));
  ASSERT_TRUE(found.ok()) << found.error;
  ASSERT_TRUE(found.value.has_value());
  EXPECT_EQ(*found.value, account) << ToDebugString(*found.value);
  // MongoDB gives every stored document an _id; it must not reach callers, or the backends would
  // return different documents.
  EXPECT_FALSE(found.value->Has("_id"));
  // Kinds are not widened or narrowed on the way through.
  EXPECT_EQ(found.value->Get("small64")->kind(), Kind::kInt64);
  EXPECT_EQ(found.value->Get("internalId")->kind(), Kind::kInt32);
  EXPECT_EQ(found.value->Get("ratio")->kind(), Kind::kDouble);
}

struct FilterCase {
  const char* label;
  Filter filter;
  std::vector<std::string> expected;  // names, in insertion order
};

TEST_P(StoreContractTest, FiltersSelectTheRightDocuments) {
  // Only a, b and c have a messageType, only d has seen, and only e has count, so each document
  // also serves as the missing-field example for some filter.
  InsertAll("Messages", {
                            {{"name", "a"}, {"userId", "u1"}, {"messageType", std::int32_t{4}}},
                            {{"name", "b"}, {"userId", "u1"}, {"messageType", std::int32_t{1}}},
                            {{"name", "c"}, {"userId", "-1"}, {"messageType", std::int32_t{4}}},
                            {{"name", "d"}, {"userId", "u2"}, {"seen", true}, {"id", "m4"}},
                            {{"name", "e"}, {"userId", "u2"}, {"count", std::int64_t{5}}},
                        });
  // Missing fields decide several rows. For messageType not equal to 4, a and c drop out, b has 1,
  // and d and e have no such field, which leaves b, d and e. Comparing the same field with null
  // selects just d and e. An empty And holds for every document, an empty Or for none.
  const std::vector<FilterCase> cases = {
      {"all", Filter::All(), {"a", "b", "c", "d", "e"}},
      {"string equality", Filter::Eq("userId", "u1"), {"a", "b"}},
      {"int equality", Filter::Eq("messageType", std::int32_t{4}), {"a", "c"}},
      {"numbers compare by value", Filter::Eq("count", std::int32_t{5}), {"e"}},
      {"bool is not a number", Filter::Eq("seen", std::int32_t{1}), {}},
      {"bool equality", Filter::Eq("seen", true), {"d"}},
      {"inequality keeps missing fields",
       Filter::Ne("messageType", std::int32_t{4}),
       {"b", "d", "e"}},
      {"null matches missing", Filter::Eq("messageType", nullptr), {"d", "e"}},
      {"not null", Filter::Ne("seen", nullptr), {"d"}},
      {"no match", Filter::Eq("userId", "nobody"), {}},
      {"and",
       Filter::And({Filter::Eq("userId", "u1"), Filter::Ne("messageType", std::int32_t{4})}),
       {"b"}},
      {"or", Filter::Or({Filter::Eq("userId", "u1"), Filter::Eq("userId", "-1")}), {"a", "b", "c"}},
      {"or naming a value twice",
       Filter::Or({Filter::Eq("userId", "u1"), Filter::Eq("userId", "u1")}),
       {"a", "b"}},
      {"or that one document meets twice",
       Filter::Or({Filter::Eq("userId", "u2"), Filter::Eq("id", "m4")}),
       {"d", "e"}},
      {"or of ands",
       Filter::Or(
           {Filter::And({Filter::Eq("userId", "u1"), Filter::Eq("messageType", std::int32_t{1})}),
            Filter::Eq("seen", true)}),
       {"b", "d"}},
      {"empty and", Filter::And({}), {"a", "b", "c", "d", "e"}},
      {"empty or", Filter::Or({}), {}},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.label);
    auto all = store_->FindAll("Messages", c.filter);
    ASSERT_TRUE(all.ok()) << all.error;
    std::vector<std::string> names = Names(all.value);
    // Sorting takes the backend's result order out of this check. The expected lists must
    // therefore be alphabetical, which here equals insertion order. A document returned twice
    // would still show up as an extra name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.expected);
    // Count and FindFirst get the same filter as FindAll, so a backend that evaluates it
    // differently in one of the three calls is caught. For FindFirst only the presence of a result
    // is checked, not which document it is.
    auto count = store_->Count("Messages", c.filter);
    ASSERT_TRUE(count.ok()) << count.error;
    EXPECT_EQ(count.value, static_cast<std::int64_t>(c.expected.size()));
    auto first = store_->FindFirst("Messages", c.filter);
    ASSERT_TRUE(first.ok()) << first.error;
    EXPECT_EQ(first.value.has_value(), !c.expected.empty());
  }
}

TEST_P(StoreContractTest, SortsWithALimit) {
  InsertAll("GlobalLeaderboard", {
                                     {{"name", "p"}, {"score", std::int32_t{5}}, {"league", "x"}},
                                     {{"name", "q"}, {"score", std::int32_t{12}}, {"league", "y"}},
                                     {{"name", "r"}, {"score", std::int32_t{1}}, {"league", "x"}},
                                     {{"name", "s"}, {"score", std::int32_t{12}}, {"league", "x"}},
                                     {{"name", "t"}, {"score", std::int32_t{7}}, {"league", "y"}},
                                 });
  struct SortCase {
    const char* label;
    Filter filter;
    // Pairs of field and direction, where true means descending; later pairs break the ties of
    // earlier ones.
    SortOrder sort;
    // Zero means no limit.
    std::int64_t limit;
    std::vector<std::string> expected;
  };
  // The scores are p 5, q 12, r 1, s 12 and t 7. Descending with ties by ascending name gives q,
  // s, t, p, r, cut to three. Ascending with ties by descending name gives r, p, t and then s
  // before q.
  const std::vector<SortCase> cases = {
      {"top three, ties broken by name",
       Filter::All(),
       {{"score", true}, {"name", false}},
       3,
       {"q", "s", "t"}},
      {"ascending", Filter::All(), {{"score", false}}, 2, {"r", "p"}},
      {"no limit", Filter::All(), {{"score", false}, {"name", true}}, 0, {"r", "p", "t", "s", "q"}},
      {"limit beyond the count", Filter::Eq("league", "y"), {{"score", true}}, 10, {"q", "t"}},
      {"by name descending", Filter::Ne("league", "y"), {{"name", true}}, 0, {"s", "r", "p"}},
  };
  for (const SortCase& c : cases) {
    SCOPED_TRACE(c.label);
    auto sorted = store_->FindSorted("GlobalLeaderboard", c.filter, c.sort, c.limit);
    ASSERT_TRUE(sorted.ok()) << sorted.error;
    // Compared without sorting, since the order is what is being tested.
    EXPECT_EQ(Names(sorted.value), c.expected);
  }
}

TEST_P(StoreContractTest, ReplaceTakesTheWholeDocumentAndReportsAMatch) {
  InsertAll("UserAccounts", {
                                {{"name", "a"}, {"userId", "A"}, {"coincount", std::int32_t{1}}},
                                {{"name", "b"}, {"userId", "B"}, {"coincount", std::int32_t{2}}},
                                {{"name", "b2"}, {"userId", "B"}, {"coincount", std::int32_t{3}}},
                            });
  // A stray _id in the record must not change the stored document's identity.
  Document replacement = {{"_id", "forged"}, {"userId", "B"}, {"name", "b"}, {"tokenId", "t"}};
  // Both b and b2 have userId B; the one inserted first is to be replaced.
  auto replaced = store_->ReplaceFirst("UserAccounts", Filter::Eq("userId", "B"), replacement);
  ASSERT_TRUE(replaced.ok()) << replaced.error;
  EXPECT_TRUE(replaced.value);

  auto all = store_->FindAll("UserAccounts", Filter::All());
  ASSERT_TRUE(all.ok()) << all.error;
  ASSERT_EQ(all.value.size(), 3u);
  // The _id passed in is not expected back, so it is taken out before comparing.
  replacement.Remove("_id");
  // Index 1 also checks that the replaced document keeps its place between its neighbours.
  EXPECT_EQ(all.value[1], replacement) << ToDebugString(all.value[1]);
  // The replacement has no coincount, so a backend that merged fields instead of swapping the
  // document would leave the old 2 behind.
  EXPECT_FALSE(all.value[1].Has("coincount"));
  EXPECT_EQ(all.value[2].GetInt32("coincount"), 3);  // only the first match is replaced

  auto none = store_->ReplaceFirst("UserAccounts", Filter::Eq("userId", "Z"), replacement);
  ASSERT_TRUE(none.ok()) << none.error;
  EXPECT_FALSE(none.value);
  // A replace that matches nothing must not insert its document: the count stays at 3.
  EXPECT_EQ(store_->Count("UserAccounts", Filter::All()).value, 3);
  EXPECT_EQ(store_->Count("UserAccounts", Filter::Eq("userId", "Z")).value, 0);
}

// Whether a value keeps its kind and size (written over the stored one) or not (the document
// is rebuilt), every other field stays as it was, in its place, and the looked-up fields are
// found by their new values only.
TEST_P(StoreContractTest, SetFieldsChangesOnlyTheNamedFieldsOfEveryMatch) {
  const Document original = {{"userId", "A"},
                             {"internalId", std::int32_t{7}},
                             {"lastLoginDate", "2026-12-24 10:00:00"},
                             {"coincount", std::int32_t{5}},
                             {"avatars", Array{"1", Document{{"k", 2.5}}}},
                             {"newUser", true}};
  // The first case swaps a 19-character text for another of 19 and keeps the number and bool
  // kinds. The second grows the text to 25 characters and turns a 32-bit number into 2 to the
  // power of 40, which needs 64 bits. The third mixes an overwrite of equal size with a field the
  // document lacks.
  struct Case {
    const char* label;
    Document fields;
  } cases[] = {
      {"same kinds and sizes",
       {{"internalId", std::int32_t{-1}},
        {"lastLoginDate", "2026-12-24 11:30:59"},
        {"newUser", false}}},
      {"a longer text and a wider number",
       {{"lastLoginDate", "1404-10-03 11:30:59 +0330"}, {"coincount", std::int64_t{1} << 40}}},
      {"a field that was not there", {{"internalId", std::int32_t{9}}, {"tokenId", "t"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The three cases share one store, so each starts by emptying the collection.
    ASSERT_TRUE(store_->Remove("UserAccounts", Filter::All()).ok());
    Document other = original;
    other.Set("userId", "B");
    // The document that must stay untouched lies between the two matches, so an update that stops
    // at the first match or spills over to a neighbour is noticed.
    InsertAll("UserAccounts", {original, other, original});
    auto changed = store_->SetFields("UserAccounts", Filter::Eq("userId", "A"), c.fields);
    ASSERT_TRUE(changed.ok()) << changed.error;
    EXPECT_EQ(changed.value, 2);

    Document expected = original;
    for (const Field& field : c.fields.fields()) expected.Set(field.key, field.value);
    auto all = store_->FindAll("UserAccounts", Filter::All());
    ASSERT_TRUE(all.ok()) << all.error;
    ASSERT_EQ(all.value.size(), 3u);
    EXPECT_EQ(all.value[0], expected) << ToDebugString(all.value[0]);
    EXPECT_EQ(all.value[1], other) << ToDebugString(all.value[1]);
    EXPECT_EQ(all.value[2], expected) << ToDebugString(all.value[2]);
    // The value internalId should have after the update. The second case doesn't name that field,
    // so it stays 7 and both counts below find all three documents. Otherwise the two updated
    // documents are found under the new value and only the untouched one under 7.
    const Value& connection = *expected.Get("internalId");
    const bool moved = !(connection == Value(std::int32_t{7}));
    EXPECT_EQ(store_->Count("UserAccounts", Filter::Eq("internalId", connection)).value,
              moved ? 2 : 3);
    EXPECT_EQ(store_->Count("UserAccounts", Filter::Eq("internalId", std::int32_t{7})).value,
              moved ? 1 : 3);
  }
}

TEST_P(StoreContractTest, RemoveReportsHowMany) {
  InsertAll("Messages", {{{"id", "m1"}, {"userId", "u"}},
                         {{"id", "m1"}, {"userId", "v"}},
                         {{"id", "m2"}, {"userId", "u"}}});
  auto removed = store_->Remove("Messages", Filter::Eq("id", "m1"));
  ASSERT_TRUE(removed.ok()) << removed.error;
  EXPECT_EQ(removed.value, 2);
  // Removing what is already gone counts 0.
  EXPECT_EQ(store_->Remove("Messages", Filter::Eq("id", "m1")).value, 0);
  EXPECT_EQ(store_->Count("Messages", Filter::All()).value, 1);
  EXPECT_EQ(store_->Remove("Messages", Filter::All()).value, 1);
  EXPECT_EQ(store_->Count("Messages", Filter::All()).value, 0);
  // A collection nobody has written is simply empty.
  EXPECT_EQ(store_->Count("Stats", Filter::All()).value, 0);
  EXPECT_FALSE(store_->FindFirst("Stats", Filter::All()).value.has_value());
}

TEST_P(StoreContractTest, BadRequestsFailWithAReason) {
  // Has to exist before the failing calls, whose log output is checked further down.
  hokm::testing::LogCapture log;
  // An array is not accepted as a value to compare with, even though fields may hold one.
  auto bad = store_->FindAll("Friends", Filter::Eq("friends", Array{"x"}));
  EXPECT_FALSE(bad.ok());
  EXPECT_FALSE(store_->Count("Friends", Filter::Eq("", "x")).ok());
  // The explicit length of 3 keeps the zero byte inside the key; built from the literal alone, the
  // string would end after the a.
  EXPECT_FALSE(store_->Insert("Friends", Document{{std::string("a\0b", 3), "x"}}).ok());
  EXPECT_TRUE(log.Contains("Store Error"));
  EXPECT_EQ(store_->Count("Friends", Filter::All()).value, 0);
}

// Opening again (indexes already there) keeps every committed write.
TEST_P(StoreContractTest, ReopenKeepsTheData) {
  InsertAll("UserAccounts", {{{"userId", "A"}, {"deviceId", "dev-1"}}});
  ASSERT_TRUE(store_
                  ->ReplaceFirst("UserAccounts", Filter::Eq("userId", "A"),
                                 {{"userId", "A"}, {"deviceId", "dev-2"}})
                  .ok());
  Reopen();
  auto found = store_->FindFirst("UserAccounts", Filter::Eq("deviceId", "dev-2"));
  ASSERT_TRUE(found.ok()) << found.error;
  EXPECT_TRUE(found.value.has_value());
  EXPECT_EQ(store_->Count("UserAccounts", Filter::All()).value, 1);
  // The old device id must no longer find the document, so whatever serves the lookup has to
  // follow the replace.
  EXPECT_EQ(store_->Count("UserAccounts", Filter::Eq("deviceId", "dev-1")).value, 0);

  // Looked-up fields follow every replace, also when one disappears.
  ASSERT_TRUE(store_
                  ->ReplaceFirst("UserAccounts", Filter::Eq("deviceId", "dev-2"),
                                 {{"userId", "A"}, {"internalId", std::int32_t{9}}})
                  .value);
  EXPECT_EQ(store_->Count("UserAccounts", Filter::Eq("deviceId", "dev-2")).value, 0);
  // The replacement left deviceId out, and a missing field matches null, so the document is now
  // found this way.
  EXPECT_EQ(store_->Count("UserAccounts", Filter::Eq("deviceId", nullptr)).value, 1);
  EXPECT_EQ(store_->Count("UserAccounts", Filter::Eq("internalId", std::int32_t{9})).value, 1);
}

// A batch's writes are seen by the calls after them in the batch and kept once it commits.
TEST_P(StoreContractTest, ABatchKeepsItsWritesOnceCommitted) {
  ASSERT_TRUE(store_->BeginBatch().ok());
  InsertAll("Friends", {{{"userId", "a"}}, {{"userId", "b"}}});
  // Read before the commit: the batch sees its own inserts.
  EXPECT_EQ(store_->Count("Friends", Filter::All()).value, 2);
  auto replaced = store_->ReplaceFirst("Friends", Filter::Eq("userId", "b"),
                                       {{"userId", "b"}, {"mark", std::int32_t{1}}});
  EXPECT_TRUE(replaced.value);
  EXPECT_EQ(store_->Remove("Friends", Filter::Eq("userId", "a")).value, 1);
  ASSERT_TRUE(store_->CommitBatch().ok());

  // Reading through a newly opened store shows that the commit persisted the writes, not just that
  // the old store could see them.
  Reopen();
  auto found = store_->FindAll("Friends", Filter::All());
  // Of the two inserted, a was removed and b replaced, so one document with the mark remains.
  ASSERT_EQ(found.value.size(), 1u);
  EXPECT_EQ(found.value[0].GetInt32("mark"), 1);
  // Calls outside a batch are committed one by one as before.
  InsertAll("Friends", {{{"userId", "c"}}});
  Reopen();
  EXPECT_EQ(store_->Count("Friends", Filter::All()).value, 2);
}

// Each string becomes GetParam() for a full run of the cases. The lambda uses it as the name
// suffix as well, so a new backend name must be unique and consist of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Backends, StoreContractTest, ::testing::Values("sqlite", "mongodb"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace hokm::store
