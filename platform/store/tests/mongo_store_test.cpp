/*
 * Checks the MongoDB-backed store against a real server: the database's own document id survives a
 * replace, a failed open reports an error, and calls posted to workers time out and then recover.
 * The tests that need the shared server skip when it is unavailable and fail when it is in any
 * other state but running. StoredId reads through a separate client, so the id is checked without
 * relying on the store under test. CountOnAWorker turns a posted call into a blocking one for the
 * time-out test.
 */
#include <gtest/gtest.h>
#include <mongoc/mongoc.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "platform/store/document_store.h"
#include "testing/free_port.h"
#include "testing/mongo_server.h"
#include "tools/slow_proxy/slow_proxy.h"

namespace hokm::store {
namespace {

using hokm::testing::MongoServer;

// The _id the server holds for the only document of a collection, as JSON.
std::string StoredId(const std::string& uri, const std::string& database, const char* collection) {
  mongoc_client_t* client = mongoc_client_new(uri.c_str());
  mongoc_collection_t* coll = mongoc_client_get_collection(client, database.c_str(), collection);
  bson_t* filter = bson_new();
  mongoc_cursor_t* cursor = mongoc_collection_find_with_opts(coll, filter, nullptr, nullptr);
  const bson_t* found;
  std::string id;
  bson_iter_t it;
  // An empty string comes back when there is no document or its _id is not an ObjectId, so a
  // string _id shows up as a changed id.
  if (mongoc_cursor_next(cursor, &found) && bson_iter_init_find(&it, found, "_id") &&
      BSON_ITER_HOLDS_OID(&it)) {
    // 24 hex digits and the closing NUL.
    char text[25];
    bson_oid_to_string(bson_iter_oid(&it), text);
    // Copied out before the cursor is destroyed, since the found document belongs to the cursor.
    id = text;
  }
  mongoc_cursor_destroy(cursor);
  bson_destroy(filter);
  mongoc_collection_destroy(coll);
  mongoc_client_destroy(client);
  return id;
}

TEST(MongoStoreTest, ReplaceKeepsTheDatabaseId) {
  MongoServer& mongo = MongoServer::Shared();
  if (mongo.state() == MongoServer::State::kUnavailable) GTEST_SKIP() << mongo.message();
  ASSERT_EQ(mongo.state(), MongoServer::State::kRunning) << mongo.message();
  // The server is shared, so the process id keeps runs going on at the same time out of each
  // other's data.
  const std::string database = "ids_" + std::to_string(getpid());
  std::string error;
  auto store = OpenStore(mongo.uri(), database, StoreOptions{}, &error);
  ASSERT_TRUE(store) << error;

  ASSERT_TRUE(
      store->Insert("UserAccounts", {{"userId", "A"}, {"coincount", std::int32_t{1}}}).ok());
  std::string before = StoredId(mongo.uri(), database, "UserAccounts");
  // Rules out an empty id, which would let the later comparison pass with nothing read.
  ASSERT_EQ(before.size(), 24u);
  ASSERT_TRUE(
      store
          ->ReplaceFirst("UserAccounts", Filter::Eq("userId", "A"),
                         {{"_id", "forged"}, {"userId", "A"}, {"coincount", std::int32_t{2}}})
          .value);
  EXPECT_EQ(StoredId(mongo.uri(), database, "UserAccounts"), before);
  EXPECT_EQ(store->FindFirst("UserAccounts", Filter::All()).value->GetInt32("coincount"), 2);
}

TEST(MongoStoreTest, AnUnreachableServerIsAnErrorAtOpen) {
  // A free port has no listener, and the 300 ms limits in the address keep the failed open short.
  const std::string uri =
      "mongodb://127.0.0.1:" + std::to_string(hokm::testing::FreeLoopbackPort()) +
      "/?serverSelectionTimeoutMS=300&connectTimeoutMS=300";
  std::string error;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(OpenStore(uri, "game", StoreOptions{}, &error), nullptr);
  EXPECT_NE(error.find("game"), std::string::npos) << error;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(OpenStore("mongodb://bad uri", "game", StoreOptions{}, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

// Posts a count to the store's workers and waits for its answer.
Result<std::int64_t> CountOnAWorker(DocumentStore& store) {
  // A promise cannot be copied; sharing it lets the lambda be copied and keeps the promise alive
  // until the worker has answered.
  auto answer = std::make_shared<std::promise<Result<std::int64_t>>>();
  auto future = answer->get_future();
  store.Post([answer](DocumentStore& worker) {
    answer->set_value(worker.Count("UserAccounts", Filter::All()));
  });
  return future.get();
}

// Calls posted by the loop run on the workers; one that takes longer than the time-out fails,
// and so does one that waits that long for a worker; the store serves again once the database
// answers in time.
TEST(MongoStoreTest, WorkerCallsFailAfterTheTimeOutAndRecover) {
  MongoServer& mongo = MongoServer::Shared();
  if (mongo.state() == MongoServer::State::kUnavailable) GTEST_SKIP() << mongo.message();
  ASSERT_EQ(mongo.state(), MongoServer::State::kRunning) << mongo.message();
  // Takes what follows the last colon, so an address ending in ":27017" gives 27017.
  const auto port =
      static_cast<uint16_t>(std::stoi(mongo.uri().substr(mongo.uri().rfind(':') + 1)));
  tools::SlowProxy proxy(port, std::chrono::microseconds(0));
  ASSERT_TRUE(proxy.ok()) << proxy.error();
  StoreOptions options;
  // With a single worker, two calls made together cannot run side by side: one has to wait in the
  // queue.
  options.workers = 1;
  options.timeout = std::chrono::milliseconds(1000);
  std::string error;
  auto store = OpenStore("mongodb://127.0.0.1:" + std::to_string(proxy.port()) + "/",
                         "timeouts_" + std::to_string(getpid()), options, &error);
  ASSERT_TRUE(store) << error;
  EXPECT_FALSE(store->AnswersInline());
  // Succeeds with no delay first, so the failures below come from the delay and not from the proxy
  // or the setup.
  ASSERT_TRUE(CountOnAWorker(*store).ok());

  // 1200 ms is past the 1000 ms limit, both for the running call and for the one waiting behind
  // it. Which thread posts first does not matter, as both must fail.
  proxy.SetDelay(std::chrono::milliseconds(1200));
  const auto start = std::chrono::steady_clock::now();
  auto slow = std::async(std::launch::async, [&] { return CountOnAWorker(*store); });
  auto queued = std::async(std::launch::async, [&] { return CountOnAWorker(*store); });
  EXPECT_FALSE(slow.get().ok());
  EXPECT_FALSE(queued.get().ok());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

  proxy.SetDelay(std::chrono::microseconds(0));
  Result<std::int64_t> again;
  // The condition itself makes the call, at most 20 times, and stops at the first success;
  // failures right after the slow spell are tolerated.
  for (int i = 0; i < 20 && !(again = CountOnAWorker(*store)).ok(); ++i) {
  }
  EXPECT_TRUE(again.ok()) << again.error;
}

}  // namespace
}  // namespace hokm::store
