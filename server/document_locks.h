#pragma once
// Loop-side locks on document keys, so that two requests never interleave their reads and
// writes of one document. A request takes every key it needs in one acquisition, before its
// first write; the keys are taken in sorted order and handed over first come, first served, so
// no two requests can wait on each other. They are released together when the request ends.
// Keys are texts built by DocumentKey; a key names a document by its collection and the value
// that identifies it ("UserAccounts/<userId>").
#include <coroutine>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/runtime/routine.h"

namespace hokm::server {

std::string DocumentKey(std::string_view collection, std::string_view id);

class DocumentLocks {
 public:
  class Acquire;

  // The keys one request holds; releases them when destroyed.
  class Held {
   public:
    explicit Held(DocumentLocks& locks) : locks_(&locks) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { Release(); }
    void Release();
    const std::vector<std::string>& keys() const { return keys_; }

   private:
    friend class DocumentLocks;
    DocumentLocks* locks_;
    std::vector<std::string> keys_;
  };

  // Awaitable: resumes once `held` holds every key. Keys already held are skipped.
  class Acquire {
   public:
    Acquire(DocumentLocks& locks, Held& held, std::vector<std::string> keys);
    Acquire(const Acquire&) = delete;
    ~Acquire();
    bool await_ready() { return TakeFree(); }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) {
      frame_ = &h.promise();
      handle_ = h;
    }
    void await_resume() const noexcept {}

   private:
    friend class DocumentLocks;
    // Takes keys from the next one on while they are free; true when all are taken, otherwise
    // queued on the first busy key.
    bool TakeFree();

    DocumentLocks* locks_;
    Held* held_;
    std::vector<std::string> keys_;
    size_t next_ = 0;
    bool queued_ = false;
    RoutineFrame* frame_ = nullptr;
    std::coroutine_handle<> handle_;
  };

  DocumentLocks() = default;
  DocumentLocks(const DocumentLocks&) = delete;
  DocumentLocks& operator=(const DocumentLocks&) = delete;

  // After this, releases hand nothing over and wake nobody (the server shutting down).
  void Close() { closed_ = true; }
  // Keys held or waited for (0 when every request has ended).
  size_t size() const { return entries_.size(); }
  bool IsHeld(const std::string& key) const { return entries_.contains(key); }
  // How many times a request had to wait for a key another request held.
  uint64_t waits() const { return waits_; }

 private:
  struct Entry {
    std::deque<Acquire*> waiters;
  };
  void Release(const std::string& key);

  std::unordered_map<std::string, Entry> entries_;
  bool closed_ = false;
  uint64_t waits_ = 0;
};

}  // namespace hokm::server
