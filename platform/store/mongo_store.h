#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/store/document_store.h"

typedef struct _mongoc_client_t mongoc_client_t;
typedef struct _mongoc_database_t mongoc_database_t;
typedef struct _mongoc_collection_t mongoc_collection_t;

namespace hokm::store {

// The MongoDB backend (any server that speaks the MongoDB wire protocol). Documents keep their
// kinds as BSON types: int32, int64, bool, string, double, arrays and embedded documents.
class MongoStore : public DocumentStore {
 public:
  // Connects, checks that the server answers, and creates the configured indexes.
  static std::unique_ptr<MongoStore> Open(const std::string& uri, const std::string& database,
                                          const StoreOptions& options, std::string* error);
  ~MongoStore() override;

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
  MongoStore(mongoc_client_t* client, mongoc_database_t* database);
  std::string CreateIndexes(const StoreOptions& options);
  mongoc_collection_t* CollectionOf(std::string_view name);
  std::string Fail(std::string_view what, std::string_view collection, std::string message);
  Result<std::vector<Document>> Find(std::string_view collection, const Filter& filter,
                                     const SortOrder& sort, std::int64_t limit);

  mongoc_client_t* client_;
  mongoc_database_t* database_;
  std::map<std::string, mongoc_collection_t*, std::less<>> collections_;
};

}  // namespace hokm::store
