#pragma once
// The worker threads of a store whose calls are network round trips. Each worker owns one
// session (a store of its own, made on its thread, such as a MongoDB client), takes work from one
// bounded queue shared by all, and runs it against its session. What the workers own: their
// sessions and the queue; the work itself carries everything it touches and hands its result
// back to the loop on its own (StoreSession does that through the loop's inbox).
//
// Every posted work runs exactly once. Work that waited in the queue longer than the time-out,
// that finds the queue full, or that is left when the workers stop runs against a store whose
// every call fails with the reason, so the routine awaiting it resumes with a store failure.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/document_store.h"

namespace hokm::store {

class StoreWorkers {
 public:
  using MakeSession = std::function<std::unique_ptr<DocumentStore>()>;
  StoreWorkers(int threads, size_t capacity, std::chrono::milliseconds timeout,
               MakeSession makeSession);
  ~StoreWorkers();
  StoreWorkers(const StoreWorkers&) = delete;
  StoreWorkers& operator=(const StoreWorkers&) = delete;

  // Any thread.
  void Post(DocumentStore::Work work);
  int threads() const { return static_cast<int>(threads_.size()); }

 private:
  struct Queued {
    DocumentStore::Work work;
    std::chrono::steady_clock::time_point posted;
  };
  void Run();
  static void Refuse(DocumentStore::Work& work, std::string reason);

  const size_t capacity_;
  const std::chrono::milliseconds timeout_;
  MakeSession makeSession_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Queued> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace hokm::store
