#pragma once
#include <map>
#include <string>

#include "platform/store/document_store.h"

typedef struct _mongoc_client_pool_t mongoc_client_pool_t;
typedef struct _mongoc_client_t mongoc_client_t;
typedef struct _mongoc_database_t mongoc_database_t;
typedef struct _mongoc_collection_t mongoc_collection_t;

namespace hokm::store {

// The MongoDB calls over one client of the driver's pool, for one thread at a time: the store's
// own calls on the loop, or one worker's. Documents keep their kinds as BSON types: int32, int64,
// bool, string, double, arrays and embedded documents.
class MongoSession : public DocumentStore {
 public:
  // Takes a client from `pool` (waiting while the pool has none free) and gives it back when
  // destroyed.
  MongoSession(mongoc_client_pool_t* pool, const std::string& database);
  // Owns `client`, a client of its own (not from a pool).
  MongoSession(mongoc_client_t* client, const std::string& database);
  ~MongoSession() override;
  MongoSession(const MongoSession&) = delete;
  MongoSession& operator=(const MongoSession&) = delete;

  // Empty when the server answers; otherwise why not.
  std::string Ping();
  std::string CreateIndexes(const StoreOptions& options);

  Result<std::int64_t> Count(std::string_view collection, const Filter& filter) override;
  Status Insert(std::string_view collection, const Document& document) override;
  Result<std::optional<Document>> FindFirst(std::string_view collection,
                                            const Filter& filter) override;
  Result<std::vector<Document>> FindAll(std::string_view collection, const Filter& filter) override;
  Result<std::vector<Document>> FindSorted(std::string_view collection, const Filter& filter,
                                           const SortOrder& sort, std::int64_t limit) override;
  Result<bool> ReplaceFirst(std::string_view collection, const Filter& filter,
                            const Document& document) override;
  Result<std::int64_t> Remove(std::string_view collection, const Filter& filter) override;
  Result<std::int64_t> SetFields(std::string_view collection, const Filter& filter,
                                 const Document& fields) override;

 private:
  mongoc_collection_t* CollectionOf(std::string_view name);
  std::string Fail(std::string_view what, std::string_view collection, std::string message);
  Result<std::vector<Document>> Find(std::string_view collection, const Filter& filter,
                                     const SortOrder& sort, std::int64_t limit);

  mongoc_client_pool_t* pool_;
  mongoc_client_t* client_;
  mongoc_database_t* database_;
  std::map<std::string, mongoc_collection_t*, std::less<>> collections_;
};

}  // namespace hokm::store
