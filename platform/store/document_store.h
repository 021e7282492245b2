#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/document.h"
#include "platform/store/filter.h"

namespace hokm::store {

// The outcome of a store call: a value, or the reason it failed. Failures are also logged by
// the store, so a caller only decides what to do next.
template <typename T>
struct Result {
  T value{};
  std::string error;
  bool ok() const { return error.empty(); }
};
struct Status {
  std::string error;
  bool ok() const { return error.empty(); }
};

// How hard the SQLite backend makes each commit. Both keep every committed write when the
// process crashes; kNormal may lose the last commits on a power cut or OS crash, kFull does not
// (it syncs the log on every commit and is slower).
enum class SyncMode { kNormal, kFull };

struct StoreOptions {
  SyncMode sync = SyncMode::kNormal;
  // A networked store (MongoDB): how many worker threads (each with its own client) run the
  // loop's calls, how many calls may wait for one, and how long one call may take, waiting
  // included, before it fails.
  int workers = 4;
  size_t queueCapacity = 16384;
  std::chrono::milliseconds timeout{5000};
  // Fields to index per collection, created when the store opens.
  std::map<std::string, std::vector<std::string>> indexes = StandardIndexes();

  // The look-ups the game server makes: accounts by id, device, connection, names and referral
  // code; friend lists, messages by account and id; leaderboards by account and by score.
  static std::map<std::string, std::vector<std::string>> StandardIndexes();
};

// The document store every server component goes through. Calls are synchronous and made from
// one thread; each write is committed before the call returns, unless a batch is open. A
// document's `_id` is the database's own: it is never written from a Document, never returned,
// and kept by Replace. Routines on the frame loop reach it through a StoreSession
// (store_session.h), which runs each call where the backend says (AnswersInline, Post).
class DocumentStore {
 public:
  virtual ~DocumentStore() = default;

  // Work for a store worker: runs against `session`, that worker's own store, on its thread.
  using Work = std::function<void(DocumentStore& session)>;
  // True when a call answers in microseconds, so the loop makes it in place (SQLite). False
  // when it is a round trip over a network (MongoDB): the loop then hands it to Post.
  virtual bool AnswersInline() const { return true; }
  // Runs `work` on one of the backend's workers, in the order of posting per worker, and
  // returns at once; a backend that answers inline runs it here and now. Work that waited
  // longer than the backend's time-out runs against a store whose every call fails, so it
  // always runs exactly once (until the store is destroyed, which runs what is left that way).
  virtual void Post(Work work) { work(*this); }

  // A request's writes inside a batch, undone alone when the request fails: BeginRequest opens
  // the scope, EndRequest(true) keeps its writes for the batch's commit, EndRequest(false)
  // rolls back exactly the writes made since BeginRequest. Scopes do not nest. Backends
  // without transactions (MongoDB) accept the calls as no-ops.
  virtual Status BeginRequest() { return {}; }
  virtual Status EndRequest(bool keep) {
    (void)keep;
    return {};
  }

  // A batch makes the writes of every call up to CommitBatch one commit: one log write (and one
  // sync) for many requests. Until CommitBatch succeeds none of them may be reported as done;
  // when it fails, all of them are undone and the error says why. Calls inside a batch see its
  // writes. Batches do not nest. Backends that commit each write on their own (MongoDB) keep
  // doing so and accept the calls as no-ops.
  virtual Status BeginBatch() { return {}; }
  virtual Status CommitBatch() { return {}; }
  // True when the open batch is already undone: an I/O error makes SQLite roll back the whole
  // transaction, not just the call that met it. Every write of the batch so far is gone then;
  // the caller closes it (CommitBatch fails) and may begin another.
  virtual bool BatchLost() const { return false; }

  virtual Result<std::int64_t> Count(std::string_view collection, const Filter& filter) = 0;
  virtual Status Insert(std::string_view collection, const Document& document) = 0;
  // The first match in the database's natural order, or nothing.
  virtual Result<std::optional<Document>> FindFirst(std::string_view collection,
                                                    const Filter& filter) = 0;
  virtual Result<std::vector<Document>> FindAll(std::string_view collection,
                                                const Filter& filter) = 0;
  // Matches in the given order, at most `limit` of them (0: no limit). Ties come in whatever
  // order the database finds them.
  virtual Result<std::vector<Document>> FindSorted(std::string_view collection,
                                                   const Filter& filter, const SortOrder& sort,
                                                   std::int64_t limit) = 0;
  // Replaces the first match with `document` as a whole; the value says whether one matched.
  virtual Result<bool> ReplaceFirst(std::string_view collection, const Filter& filter,
                                    const Document& document) = 0;
  // Removes every match; the value is how many.
  virtual Result<std::int64_t> Remove(std::string_view collection, const Filter& filter) = 0;
  // Sets the fields of `fields` (replacing their values, or adding them at the end) on every
  // match, leaving the documents' other fields as they are; one atomic write per document. The
  // value is how many matched.
  virtual Result<std::int64_t> SetFields(std::string_view collection, const Filter& filter,
                                         const Document& fields) = 0;
};

// Opens a store by URI: "sqlite:PATH" (the folder is created when missing) or a MongoDB
// connection string ("mongodb://..."), with `database` naming the MongoDB database. On failure
// returns null and puts the reason in `error`.
std::unique_ptr<DocumentStore> OpenStore(const std::string& uri, const std::string& database,
                                         const StoreOptions& options, std::string* error);

}  // namespace hokm::store
