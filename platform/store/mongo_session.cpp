/*
 * Carries out store calls on MongoDB through a single libmongoc client. An operation validates its
 * filter, translates it with AppendFilter, calls the driver and turns the reply into a Result; its
 * failures pass through Fail, which logs them. CreateIndexes and Ping return their error text
 * without logging it. Collection handles are cached on first use and live as long as the session.
 * A libmongoc client may serve one thread at a time, so the same holds for a session.
 */
#include "platform/store/mongo_session.h"

#include <mongoc/mongoc.h>

#include "platform/runtime/log.h"
#include "platform/store/bson_codec.h"

namespace hokm::store {
namespace {

// Owns a bson_t for the length of one call.
struct Bson {
  bson_t value = BSON_INITIALIZER;
  Bson() = default;
  // A copy would make two owners destroy the same buffer.
  Bson(const Bson&) = delete;
  ~Bson() { bson_destroy(&value); }
  bson_t* get() { return &value; }
};

void AppendFilter(bson_t* out, const Filter& filter);

// Writes `op` with an array holding one document per part. Separate documents keep two conditions
// on the same field from clashing: Or of userId "a" and userId "b" becomes {"$or": [{"userId":
// "a"}, {"userId": "b"}]}. A length of -1 tells libbson to measure the key itself.
void AppendParts(bson_t* out, const char* op, const std::vector<Filter>& parts) {
  bson_t array;
  bson_append_array_begin(out, op, -1, &array);
  for (size_t i = 0; i < parts.size(); ++i) {
    bson_t child;
    std::string key = std::to_string(i);
    bson_append_document_begin(&array, key.c_str(), -1, &child);
    AppendFilter(&child, parts[i]);
    bson_append_document_end(&array, &child);
  }
  bson_append_array_end(out, &array);
}

// Adds the conditions to `out`, which the caller has already opened. The filter must have passed
// Validate, as nothing is reported from here.
void AppendFilter(bson_t* out, const Filter& filter) {
  switch (filter.op()) {
    case Filter::Op::kAll:
      // Adding nothing leaves an empty query, which matches every document, also when it is one
      // part of an and/or.
      return;
    case Filter::Op::kEq:
      AppendValue(out, filter.field(), filter.value());
      return;
    case Filter::Op::kNe: {
      bson_t child;
      bson_append_document_begin(out, filter.field().data(),
                                 static_cast<int>(filter.field().size()), &child);
      AppendValue(&child, "$ne", filter.value());
      bson_append_document_end(out, &child);
      return;
    }
    case Filter::Op::kAnd:
      if (!filter.parts().empty()) AppendParts(out, "$and", filter.parts());
      return;
    case Filter::Op::kOr:
      if (!filter.parts().empty()) {
        AppendParts(out, "$or", filter.parts());
      } else {
        // An empty "or" holds for nothing; the server rejects an empty $or array.
        bson_t none, list;
        // Builds {"_id": {"$in": []}}, which no document satisfies. Leaving the query empty
        // instead would match everything, and Remove would then delete the whole collection.
        bson_append_document_begin(out, "_id", -1, &none);
        bson_append_array_begin(&none, "$in", -1, &list);
        bson_append_array_end(&none, &list);
        bson_append_document_end(out, &none);
      }
      return;
  }
}

}  // namespace

// Borrows a client, waiting if the pool has none free. The pool must outlive the session, because
// the destructor pushes the client back.
MongoSession::MongoSession(mongoc_client_pool_t* pool, const std::string& database)
    : pool_(pool),
      client_(mongoc_client_pool_pop(pool)),
      database_(mongoc_client_get_database(client_, database.c_str())) {}

// Takes ownership of `client`; the null `pool_` tells the destructor to destroy it rather than
// return it.
MongoSession::MongoSession(mongoc_client_t* client, const std::string& database)
    : pool_(nullptr),
      client_(client),
      database_(mongoc_client_get_database(client_, database.c_str())) {}

MongoSession::~MongoSession() {
  // The collection and database handles were made from the client, so they go before it is
  // returned to the pool or destroyed.
  for (auto& [name, collection] : collections_) mongoc_collection_destroy(collection);
  mongoc_database_destroy(database_);
  if (pool_ != nullptr) {
    mongoc_client_pool_push(pool_, client_);
  } else {
    mongoc_client_destroy(client_);
  }
}

// Stops at the first failure and returns its reason; indexes created before that stay in place.
// Empty means success.
std::string MongoSession::CreateIndexes(const StoreOptions& options) {
  // One command per index: creating an index that already exists is then a plain no-op on
  // every server, where some wire-compatible servers trip over a batch of existing ones.
  for (const auto& [collection, fields] : options.indexes) {
    for (const std::string& field : fields) {
      Bson command, reply;
      // For the field userId the command ends in indexes: [{key: {userId: 1}, name: "userId_1"}],
      // where 1 means ascending. Children are closed innermost first, since libbson does not allow
      // a parent to be appended to while a child is open.
      bson_t list, index, key;
      BSON_APPEND_UTF8(command.get(), "createIndexes", collection.c_str());
      BSON_APPEND_ARRAY_BEGIN(command.get(), "indexes", &list);
      BSON_APPEND_DOCUMENT_BEGIN(&list, "0", &index);
      BSON_APPEND_DOCUMENT_BEGIN(&index, "key", &key);
      BSON_APPEND_INT32(&key, field.c_str(), 1);
      bson_append_document_end(&index, &key);
      // This is also MongoDB's default name for such an index, so one created earlier without an
      // explicit name counts as the same index.
      BSON_APPEND_UTF8(&index, "name", (field + "_1").c_str());
      bson_append_document_end(&list, &index);
      bson_append_array_end(command.get(), &list);
      bson_error_t error;
      if (!mongoc_database_write_command_with_opts(database_, command.get(), nullptr, reply.get(),
                                                   &error)) {
        return "creating the index " + collection + "." + field + ": " + error.message;
      }
    }
  }
  return {};
}

std::string MongoSession::Ping() {
  // The driver connects lazily; a ping makes an unreachable server an error now, not later.
  Bson ping, reply;
  BSON_APPEND_INT32(ping.get(), "ping", 1);
  bson_error_t error;
  if (!mongoc_client_command_simple(client_, "admin", ping.get(), nullptr, reply.get(), &error)) {
    return error.message;
  }
  return {};
}

// The returned handle belongs to the cache; callers must not destroy it.
mongoc_collection_t* MongoSession::CollectionOf(std::string_view name) {
  auto it = collections_.find(name);
  if (it != collections_.end()) return it->second;
  // The driver wants a NUL-terminated name, which a string_view does not promise.
  std::string key(name);
  mongoc_collection_t* collection = mongoc_database_get_collection(database_, key.c_str());
  collections_.emplace(std::move(key), collection);
  return collection;
}

// Hands `message` back unchanged, so a caller can log and fill the error field in one expression.
std::string MongoSession::Fail(std::string_view what, std::string_view collection,
                               std::string message) {
  Log("Store Error: " + std::string(what) + " " + std::string(collection) + ": " + message);
  return message;
}

Result<std::int64_t> MongoSession::Count(std::string_view collection, const Filter& filter) {
  if (std::string reason = filter.Validate(); !reason.empty()) {
    return {0, Fail("count", collection, reason)};
  }
  Bson query;
  AppendFilter(query.get(), filter);
  bson_error_t error;
  int64_t count = mongoc_collection_count_documents(CollectionOf(collection), query.get(), nullptr,
                                                    nullptr, nullptr, &error);
  // The driver reports failure as -1, so a 0 is a real count.
  if (count < 0) return {0, Fail("count", collection, error.message)};
  return {count, {}};
}

Status MongoSession::Insert(std::string_view collection, const Document& document) {
  Bson bson;
  std::string reason;
  // The encoded document carries no `_id`, so the driver generates one for the new record.
  if (!EncodeDocument(document, bson.get(), &reason)) return {Fail("insert", collection, reason)};
  bson_error_t error;
  if (!mongoc_collection_insert_one(CollectionOf(collection), bson.get(), nullptr, nullptr,
                                    &error)) {
    return {Fail("insert", collection, error.message)};
  }
  return {};
}

// Serves FindFirst, FindAll and FindSorted. An empty `sort` or a `limit` of 0 leaves that option
// out of the request.
Result<std::vector<Document>> MongoSession::Find(std::string_view collection, const Filter& filter,
                                                 const SortOrder& sort, std::int64_t limit) {
  Result<std::vector<Document>> result;
  if (std::string reason = filter.Validate(); !reason.empty()) {
    result.error = Fail("find", collection, reason);
    return result;
  }
  Bson query, options;
  AppendFilter(query.get(), filter);
  if (!sort.empty()) {
    bson_t order;
    BSON_APPEND_DOCUMENT_BEGIN(options.get(), "sort", &order);
    // Key order sets priority, with later keys breaking ties: score descending then userId becomes
    // {"score": -1, "userId": 1}.
    for (const SortKey& key : sort) {
      bson_append_int32(&order, key.field.data(), static_cast<int>(key.field.size()),
                        key.descending ? -1 : 1);
    }
    bson_append_document_end(options.get(), &order);
  }
  if (limit != 0) BSON_APPEND_INT64(options.get(), "limit", limit);
  mongoc_cursor_t* cursor = mongoc_collection_find_with_opts(CollectionOf(collection), query.get(),
                                                             options.get(), nullptr);
  // The cursor owns what `found` points to and may reuse it on the next step, so each document is
  // decoded before moving on.
  const bson_t* found;
  while (mongoc_cursor_next(cursor, &found)) result.value.push_back(DecodeDocument(found));
  bson_error_t error;
  // mongoc_cursor_next returns false both at the end and on an error, so the two must be told
  // apart here. Documents already read are dropped, so that a partial list is not taken for the
  // full answer.
  if (mongoc_cursor_error(cursor, &error)) {
    result.value.clear();
    result.error = Fail("find", collection, error.message);
  }
  mongoc_cursor_destroy(cursor);
  return result;
}

Result<std::optional<Document>> MongoSession::FindFirst(std::string_view collection,
                                                        const Filter& filter) {
  auto found = Find(collection, filter, {}, 1);
  // Find has already logged this error, so it is passed on without another call to Fail.
  if (!found.ok()) return {std::nullopt, found.error};
  if (found.value.empty()) return {std::nullopt, {}};
  return {std::move(found.value.front()), {}};
}

Result<std::vector<Document>> MongoSession::FindAll(std::string_view collection,
                                                    const Filter& filter) {
  return Find(collection, filter, {}, 0);
}

Result<std::vector<Document>> MongoSession::FindSorted(std::string_view collection,
                                                       const Filter& filter, const SortOrder& sort,
                                                       std::int64_t limit) {
  return Find(collection, filter, sort, limit);
}

Result<bool> MongoSession::ReplaceFirst(std::string_view collection, const Filter& filter,
                                        const Document& document) {
  Bson query, replacement, reply;
  std::string reason = filter.Validate();
  // The return value is not needed, because EncodeDocument fills `reason` whenever it fails. A
  // filter error skips the encoding and so keeps its own reason.
  if (reason.empty()) EncodeDocument(document, replacement.get(), &reason);
  if (!reason.empty()) return {false, Fail("replace", collection, reason)};
  AppendFilter(query.get(), filter);
  bson_error_t error;
  // No upsert is requested, so without a match nothing is written and the result is false. The
  // replacement has no `_id`, which makes the server keep the one of the matched document.
  if (!mongoc_collection_replace_one(CollectionOf(collection), query.get(), replacement.get(),
                                     nullptr, reply.get(), &error)) {
    return {false, Fail("replace", collection, error.message)};
  }
  bson_iter_t it;
  // matchedCount also counts a document that already equals the replacement; modifiedCount would
  // be 0 there and look like no match.
  bool matched =
      bson_iter_init_find(&it, reply.get(), "matchedCount") && bson_iter_as_int64(&it) > 0;
  return {matched, {}};
}

Result<std::int64_t> MongoSession::Remove(std::string_view collection, const Filter& filter) {
  if (std::string reason = filter.Validate(); !reason.empty()) {
    return {0, Fail("remove", collection, reason)};
  }
  Bson query, reply;
  // Filter::All gives an empty query here, which deletes every document in the collection.
  AppendFilter(query.get(), filter);
  bson_error_t error;
  if (!mongoc_collection_delete_many(CollectionOf(collection), query.get(), nullptr, reply.get(),
                                     &error)) {
    return {0, Fail("remove", collection, error.message)};
  }
  bson_iter_t it;
  // bson_iter_as_int64 accepts the count whether the reply holds it as an int32 or an int64.
  int64_t removed =
      bson_iter_init_find(&it, reply.get(), "deletedCount") ? bson_iter_as_int64(&it) : 0;
  return {removed, {}};
}

Result<std::int64_t> MongoSession::SetFields(std::string_view collection, const Filter& filter,
                                             const Document& fields) {
  Bson query, update, reply;
  std::string reason = filter.Validate();
  bson_t set;
  // The "$set" child is opened before the filter's result is looked at and closed on both paths,
  // so `update` is complete by the time it is used or destroyed.
  BSON_APPEND_DOCUMENT_BEGIN(update.get(), "$set", &set);
  // Encoding through EncodeDocument leaves out a top-level `_id`, so an update does not try to
  // change it.
  if (reason.empty()) EncodeDocument(fields, &set, &reason);
  bson_append_document_end(update.get(), &set);
  if (!reason.empty()) return {0, Fail("update", collection, reason)};
  AppendFilter(query.get(), filter);
  bson_error_t error;
  if (!mongoc_collection_update_many(CollectionOf(collection), query.get(), update.get(), nullptr,
                                     reply.get(), &error)) {
    return {0, Fail("update", collection, error.message)};
  }
  bson_iter_t it;
  // Documents that already held the given values are counted too: if 3 match and 1 changes, the
  // result is 3.
  const int64_t matched =
      bson_iter_init_find(&it, reply.get(), "matchedCount") ? bson_iter_as_int64(&it) : 0;
  return {matched, {}};
}

}  // namespace hokm::store
