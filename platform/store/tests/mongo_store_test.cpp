#include <gtest/gtest.h>
#include <mongoc/mongoc.h>
#include <unistd.h>

#include <chrono>

#include "platform/store/document_store.h"
#include "testing/free_port.h"
#include "testing/mongo_server.h"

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
  if (mongoc_cursor_next(cursor, &found) && bson_iter_init_find(&it, found, "_id") &&
      BSON_ITER_HOLDS_OID(&it)) {
    char text[25];
    bson_oid_to_string(bson_iter_oid(&it), text);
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
  const std::string database = "ids_" + std::to_string(getpid());
  std::string error;
  auto store = OpenStore(mongo.uri(), database, StoreOptions{}, &error);
  ASSERT_TRUE(store) << error;

  ASSERT_TRUE(
      store->Insert("UserAccounts", {{"userId", "A"}, {"coincount", std::int32_t{1}}}).ok());
  std::string before = StoredId(mongo.uri(), database, "UserAccounts");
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

}  // namespace
}  // namespace hokm::store
