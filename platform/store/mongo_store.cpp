#include "platform/store/mongo_store.h"

#include <mongoc/mongoc.h>

#include <cstdlib>
#include <mutex>

#include "platform/runtime/log.h"

namespace hokm::store {
namespace {

// The driver's own warnings (for instance about commands a wire-compatible server lacks) are
// noise; its errors go to the process log.
void DriverLog(mongoc_log_level_t level, const char* domain, const char* message, void*) {
  if (level <= MONGOC_LOG_LEVEL_ERROR)
    Log(std::string("MongoDB driver: ") + domain + ": " + message);
}

void EnsureMongocInitialized() {
  static std::once_flag once;
  std::call_once(once, [] {
    mongoc_log_set_handler(DriverLog, nullptr);
    mongoc_init();
    std::atexit(mongoc_cleanup);
  });
}

// The time-out of one call, unless the connection string sets its own: a network read that
// waits longer fails the call, and so does finding no server to send it to.
void ApplyTimeout(mongoc_uri_t* uri, int32_t milliseconds) {
  for (const char* option : {MONGOC_URI_SOCKETTIMEOUTMS, MONGOC_URI_SERVERSELECTIONTIMEOUTMS,
                             MONGOC_URI_CONNECTTIMEOUTMS}) {
    if (!mongoc_uri_has_option(uri, option))
      mongoc_uri_set_option_as_int32(uri, option, milliseconds);
  }
}

}  // namespace

std::unique_ptr<MongoStore> MongoStore::Open(const std::string& uri, const std::string& database,
                                             const StoreOptions& options, std::string* error) {
  EnsureMongocInitialized();
  auto fail = [&](const std::string& reason) {
    if (error) *error = "cannot open MongoDB database \"" + database + "\": " + reason;
    return nullptr;
  };
  if (database.empty()) return fail("no database name");
  bson_error_t bsonError;
  mongoc_uri_t* parsed = mongoc_uri_new_with_error(uri.c_str(), &bsonError);
  if (parsed == nullptr) return fail(bsonError.message);
  const auto timeoutMs = static_cast<int32_t>(options.timeout.count());
  ApplyTimeout(parsed, timeoutMs);
  // The direct calls have a client of their own: a single client tries a server once and
  // fails at once, so an unreachable server is an error at open without a wait.
  mongoc_client_t* client = mongoc_client_new_from_uri_with_error(parsed, &bsonError);
  if (client == nullptr) {
    mongoc_uri_destroy(parsed);
    return fail(bsonError.message);
  }
  mongoc_client_set_error_api(client, MONGOC_ERROR_API_VERSION_2);
  mongoc_client_set_appname(client, "hokm-server");
  std::unique_ptr<MongoStore> store(new MongoStore(client, database));
  std::string reason = store->Ping();
  if (reason.empty()) reason = store->CreateIndexes(options);
  mongoc_client_pool_t* pool =
      reason.empty() ? mongoc_client_pool_new_with_error(parsed, &bsonError) : nullptr;
  mongoc_uri_destroy(parsed);
  if (!reason.empty()) return fail(reason);
  if (pool == nullptr) return fail(bsonError.message);
  mongoc_client_pool_set_error_api(pool, MONGOC_ERROR_API_VERSION_2);
  mongoc_client_pool_set_appname(pool, "hokm-server");
  const int workers = options.workers < 1 ? 1 : options.workers;
  mongoc_client_pool_max_size(pool, static_cast<uint32_t>(workers));
  store->pool_ = pool;
  store->workers_ = std::make_unique<StoreWorkers>(
      workers, options.queueCapacity, options.timeout,
      [pool, database] { return std::make_unique<MongoSession>(pool, database); });
  return store;
}

MongoStore::~MongoStore() {
  // The workers first: they give their clients back to the pool as they stop.
  workers_.reset();
  if (pool_ != nullptr) mongoc_client_pool_destroy(pool_);
}

}  // namespace hokm::store
