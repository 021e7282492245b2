#pragma once
// How a routine on the frame loop calls the store: `co_await session.FindFirst(...)`. Each call
// runs where its backend says: in place when the backend answers inline (SQLite), so the routine
// does not even suspend; otherwise on a worker of the backend (MongoDB), the routine resuming on
// the loop, through the loop's inbox, once the answer is there. A session belongs to one request
// (or one piece of loop work): it counts its calls, remembers whether one failed, and on a backend
// that answers inline opens the request's scope (DocumentStore::BeginRequest) at its first write
// and closes it in Finish.
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/runtime/loop_inbox.h"
#include "platform/runtime/routine.h"
#include "platform/runtime/scheduler.h"
#include "platform/store/document_store.h"

namespace hokm::store {

class StoreSession;

// One store call awaited by a routine; made by StoreSession, awaited at once. `Op` is the call
// itself, run against a store: in place, or moved onto a worker when the store posts its calls.
template <typename T, typename Op>
class [[nodiscard]] StoreCall {
 public:
  StoreCall(StoreSession& session, bool write, Op op)
      : session_(&session), write_(write), op_(std::move(op)) {}

  bool await_ready();
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) {
    Post(h.promise(), h);
  }
  T await_resume();

 private:
  void Post(RoutineFrame& frame, std::coroutine_handle<> h);

  StoreSession* session_;
  bool write_;
  Op op_;
  std::optional<T> inline_;
  // Filled on the worker's thread, read on the loop's after the inbox has handed it over.
  std::shared_ptr<std::optional<T>> posted_;
};

class StoreSession {
 public:
  // `inbox` is where workers hand answers back; it may be null only for a store that answers
  // inline.
  StoreSession(DocumentStore& db, LoopInbox* inbox) : db_(&db), inbox_(inbox) {}
  StoreSession(const StoreSession&) = delete;
  StoreSession& operator=(const StoreSession&) = delete;
  ~StoreSession();

  auto Count(std::string_view collection, Filter filter) {
    return Call<Result<std::int64_t>>(false, [c = std::string(collection), f = std::move(filter)](
                                                 DocumentStore& db) { return db.Count(c, f); });
  }
  auto Insert(std::string_view collection, Document document) {
    return Call<Status>(true, [c = std::string(collection), d = std::move(document)](
                                  DocumentStore& db) { return db.Insert(c, d); });
  }
  auto FindFirst(std::string_view collection, Filter filter) {
    return Call<Result<std::optional<Document>>>(
        false, [c = std::string(collection), f = std::move(filter)](DocumentStore& db) {
          return db.FindFirst(c, f);
        });
  }
  auto FindAll(std::string_view collection, Filter filter) {
    return Call<Result<std::vector<Document>>>(
        false, [c = std::string(collection), f = std::move(filter)](DocumentStore& db) {
          return db.FindAll(c, f);
        });
  }
  auto FindSorted(std::string_view collection, Filter filter, SortOrder sort, std::int64_t limit) {
    return Call<Result<std::vector<Document>>>(
        false, [c = std::string(collection), f = std::move(filter), s = std::move(sort),
                limit](DocumentStore& db) { return db.FindSorted(c, f, s, limit); });
  }
  auto ReplaceFirst(std::string_view collection, Filter filter, Document document) {
    return Call<Result<bool>>(
        true, [c = std::string(collection), f = std::move(filter),
               d = std::move(document)](DocumentStore& db) { return db.ReplaceFirst(c, f, d); });
  }
  auto Remove(std::string_view collection, Filter filter) {
    return Call<Result<std::int64_t>>(true, [c = std::string(collection), f = std::move(filter)](
                                                DocumentStore& db) { return db.Remove(c, f); });
  }
  auto SetFields(std::string_view collection, Filter filter, Document fields) {
    return Call<Result<std::int64_t>>(
        true, [c = std::string(collection), f = std::move(filter),
               d = std::move(fields)](DocumentStore& db) { return db.SetFields(c, f, d); });
  }

  // Calls made so far (each one round trip to a networked database).
  int operations() const { return operations_; }
  // Whether a call has answered with an error.
  bool failed() const { return failed_; }
  // Whether a write has been made.
  bool wrote() const { return wrote_; }
  // Marks the session's work as failed without a store error (the caller's own failure).
  void MarkFailed() { failed_ = true; }
  // Closes the request's scope: keeps its writes unless the session failed (or `keep` is false),
  // rolls them back otherwise. Returns whether the writes were kept. Harmless when nothing was
  // written or the scope is closed already.
  bool Finish(bool keep = true);

  DocumentStore& db() { return *db_; }
  LoopInbox* inbox() { return inbox_; }

 private:
  template <typename T, typename Op>
  friend class StoreCall;
  template <typename T, typename Op>
  StoreCall<T, Op> Call(bool write, Op op) {
    return StoreCall<T, Op>(*this, write, std::move(op));
  }
  // Called as a call starts.
  void Starting(bool write);
  template <typename T>
  void Answered(const T& answer) {
    if (!answer.ok()) failed_ = true;
  }

  DocumentStore* db_;
  LoopInbox* inbox_;
  int operations_ = 0;
  bool failed_ = false;
  bool wrote_ = false;
  bool scopeOpen_ = false;
};

template <typename T, typename Op>
bool StoreCall<T, Op>::await_ready() {
  session_->Starting(write_);
  if (!session_->db().AnswersInline()) return false;
  inline_.emplace(op_(session_->db()));
  return true;
}

template <typename T, typename Op>
void StoreCall<T, Op>::Post(RoutineFrame& frame, std::coroutine_handle<> h) {
  posted_ = std::make_shared<std::optional<T>>();
  LoopInbox* inbox = session_->inbox();
  session_->db().Post([answer = posted_, op = std::move(op_), inbox, scheduler = frame.scheduler,
                       root = frame.rootId, h](DocumentStore& worker) {
    answer->emplace(op(worker));
    // The routine may have been stopped meanwhile; Wake then does nothing.
    inbox->Post([scheduler, root, h] { scheduler->Wake(root, h); });
  });
}

template <typename T, typename Op>
T StoreCall<T, Op>::await_resume() {
  T answer = inline_ ? std::move(*inline_) : std::move(**posted_);
  session_->Answered(answer);
  return answer;
}

}  // namespace hokm::store
