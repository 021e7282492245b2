#include "platform/store/store_session.h"

#include <cassert>

namespace hokm::store {

StoreSession::~StoreSession() {
  // A routine stopped in the middle (the server shutting down) keeps nothing half done.
  if (scopeOpen_) db_->EndRequest(false);
}

void StoreSession::Starting(bool write) {
  ++operations_;
  if (!write) return;
  wrote_ = true;
  // The scope opens at the first write, not the first call: reads before it have nothing to undo,
  // and a routine may still wait (for a lock) between them and its first write.
  if (!scopeOpen_ && db_->AnswersInline()) {
    if (db_->BeginRequest().ok())
      scopeOpen_ = true;
    else
      failed_ = true;
  }
}

bool StoreSession::Finish(bool keep) {
  keep = keep && !failed_;
  if (!scopeOpen_) return keep;
  scopeOpen_ = false;
  if (!db_->EndRequest(keep).ok()) return false;
  return keep;
}

StoreCall<Result<std::int64_t>> StoreSession::Count(std::string_view collection, Filter filter) {
  return {*this, false, [c = std::string(collection), f = std::move(filter)](DocumentStore& db) {
            return db.Count(c, f);
          }};
}

StoreCall<Status> StoreSession::Insert(std::string_view collection, Document document) {
  return {*this, true, [c = std::string(collection), d = std::move(document)](DocumentStore& db) {
            return db.Insert(c, d);
          }};
}

StoreCall<Result<std::optional<Document>>> StoreSession::FindFirst(std::string_view collection,
                                                                   Filter filter) {
  return {*this, false, [c = std::string(collection), f = std::move(filter)](DocumentStore& db) {
            return db.FindFirst(c, f);
          }};
}

StoreCall<Result<std::vector<Document>>> StoreSession::FindAll(std::string_view collection,
                                                               Filter filter) {
  return {*this, false, [c = std::string(collection), f = std::move(filter)](DocumentStore& db) {
            return db.FindAll(c, f);
          }};
}

StoreCall<Result<std::vector<Document>>> StoreSession::FindSorted(std::string_view collection,
                                                                  Filter filter, SortOrder sort,
                                                                  std::int64_t limit) {
  return {*this, false,
          [c = std::string(collection), f = std::move(filter), s = std::move(sort),
           limit](DocumentStore& db) { return db.FindSorted(c, f, s, limit); }};
}

StoreCall<Result<bool>> StoreSession::ReplaceFirst(std::string_view collection, Filter filter,
                                                   Document document) {
  return {*this, true,
          [c = std::string(collection), f = std::move(filter),
           d = std::move(document)](DocumentStore& db) { return db.ReplaceFirst(c, f, d); }};
}

StoreCall<Result<std::int64_t>> StoreSession::Remove(std::string_view collection, Filter filter) {
  return {*this, true, [c = std::string(collection), f = std::move(filter)](DocumentStore& db) {
            return db.Remove(c, f);
          }};
}

StoreCall<Result<std::int64_t>> StoreSession::SetFields(std::string_view collection, Filter filter,
                                                        Document fields) {
  return {*this, true,
          [c = std::string(collection), f = std::move(filter),
           d = std::move(fields)](DocumentStore& db) { return db.SetFields(c, f, d); }};
}

}  // namespace hokm::store
