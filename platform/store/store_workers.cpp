/*
 * Runs store calls on a fixed set of threads fed from one mutex-guarded queue, and turns calls
 * that cannot be served into ordinary error answers. Post queues the work or refuses it on the
 * posting thread itself. Run takes the oldest entry and picks between the thread's session and
 * Refuse by how long the entry waited. The destructor joins the threads before it refuses what is
 * left.
 */
#include "platform/store/store_workers.h"

#include "platform/runtime/log.h"

namespace hokm::store {
namespace {

// Answers every call with the same failure.
class RefusingStore final : public DocumentStore {
 public:
  explicit RefusingStore(std::string reason) : reason_(std::move(reason)) {}
  Result<std::int64_t> Count(std::string_view, const Filter&) override { return {0, reason_}; }
  Status Insert(std::string_view, const Document&) override { return {reason_}; }
  Result<std::optional<Document>> FindFirst(std::string_view, const Filter&) override {
    return {std::nullopt, reason_};
  }
  Result<std::vector<Document>> FindAll(std::string_view, const Filter&) override {
    return {{}, reason_};
  }
  Result<std::vector<Document>> FindSorted(std::string_view, const Filter&, const SortOrder&,
                                           std::int64_t) override {
    return {{}, reason_};
  }
  Result<bool> ReplaceFirst(std::string_view, const Filter&, const Document&) override {
    return {false, reason_};
  }
  Result<std::int64_t> Remove(std::string_view, const Filter&) override { return {0, reason_}; }
  Result<std::int64_t> SetFields(std::string_view, const Filter&, const Document&) override {
    return {0, reason_};
  }

 private:
  std::string reason_;
};

}  // namespace

StoreWorkers::StoreWorkers(int threads, size_t capacity, std::chrono::milliseconds timeout,
                           MakeSession makeSession)
    : capacity_(capacity), timeout_(timeout), makeSession_(std::move(makeSession)) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
}

StoreWorkers::~StoreWorkers() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so that a worker that has just found nothing to do cannot miss the
    // wake-up and sleep on, which would hang the join.
    stopping_ = true;
  }
  ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  for (Queued& queued : queue_) Refuse(queued.work, "the store is closing");
}

void StoreWorkers::Refuse(DocumentStore::Work& work, std::string reason) {
  Log("Store Error: " + reason);
  RefusingStore refusing(std::move(reason));
  work(refusing);
}

void StoreWorkers::Post(DocumentStore::Work work) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_ && queue_.size() < capacity_) {
      queue_.push_back({std::move(work), std::chrono::steady_clock::now()});
      ready_.notify_one();
      return;
    }
  }
  // Reached with the mutex released: the work runs right here, and one that posted again would
  // otherwise lock the same mutex twice.
  Refuse(work, "too many store calls waiting");
}

void StoreWorkers::Run() {
  std::unique_ptr<DocumentStore> session = makeSession_();
  for (;;) {
    Queued queued;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      // Leaves even when work is queued; the destructor refuses it after the joins.
      if (stopping_) return;
      queued = std::move(queue_.front());
      queue_.pop_front();
    }
    // Only time in the queue counts: with a 1000 ms limit, work that waited 1200 ms is refused,
    // but a call already running is not cut short here.
    if (std::chrono::steady_clock::now() - queued.posted > timeout_) {
      Refuse(queued.work, "timed out waiting for a store worker");
    } else {
      queued.work(*session);
    }
  }
}

}  // namespace hokm::store
