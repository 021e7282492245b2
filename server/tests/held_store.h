#pragma once
// A store for tests that answers like a networked one, but late: every call the loop posts is
// held, and runs against the real store underneath (on the test's thread) when the test says so
// (AnswerOne), or once its delay has passed (AnswerDue). Requests can then be made to overlap,
// and be seen to wait, in a chosen order. Direct calls and batches go straight through.
#include <chrono>
#include <deque>
#include <memory>

#include "platform/store/document_store.h"

namespace hokm::server::testing {

class HeldStore final : public store::DocumentStore {
 public:
  using Clock = std::chrono::steady_clock;
  explicit HeldStore(store::DocumentStore& real, Clock::duration delay = {})
      : real_(real), delay_(delay) {}
  HeldStore(std::unique_ptr<store::DocumentStore> owned, Clock::duration delay)
      : owned_(std::move(owned)), real_(*owned_), delay_(delay) {}

  bool AnswersInline() const override { return false; }
  void Post(Work work) override { held_.push_back({Clock::now() + delay_, std::move(work)}); }

  // Runs the oldest held call; false when none is held.
  bool AnswerOne() {
    if (held_.empty()) return false;
    Work work = std::move(held_.front().work);
    held_.pop_front();
    work(real_);
    return true;
  }
  // Runs the held calls whose delay has passed, oldest first.
  void AnswerDue() {
    while (!held_.empty() && held_.front().due <= Clock::now()) AnswerOne();
  }
  size_t held() const { return held_.size(); }

  store::Status BeginBatch() override { return real_.BeginBatch(); }
  store::Status CommitBatch() override { return real_.CommitBatch(); }
  store::Result<std::int64_t> Count(std::string_view c, const store::Filter& f) override {
    return real_.Count(c, f);
  }
  store::Status Insert(std::string_view c, const store::Document& d) override {
    return real_.Insert(c, d);
  }
  store::Result<std::optional<store::Document>> FindFirst(std::string_view c,
                                                          const store::Filter& f) override {
    return real_.FindFirst(c, f);
  }
  store::Result<std::vector<store::Document>> FindAll(std::string_view c,
                                                      const store::Filter& f) override {
    return real_.FindAll(c, f);
  }
  store::Result<std::vector<store::Document>> FindSorted(std::string_view c, const store::Filter& f,
                                                         const store::SortOrder& s,
                                                         std::int64_t limit) override {
    return real_.FindSorted(c, f, s, limit);
  }
  store::Result<bool> ReplaceFirst(std::string_view c, const store::Filter& f,
                                   const store::Document& d) override {
    return real_.ReplaceFirst(c, f, d);
  }
  store::Result<std::int64_t> Remove(std::string_view c, const store::Filter& f) override {
    return real_.Remove(c, f);
  }
  store::Result<std::int64_t> SetFields(std::string_view c, const store::Filter& f,
                                        const store::Document& d) override {
    return real_.SetFields(c, f, d);
  }

 private:
  struct Held {
    Clock::time_point due;
    Work work;
  };
  std::unique_ptr<store::DocumentStore> owned_;
  store::DocumentStore& real_;
  Clock::duration delay_;
  std::deque<Held> held_;
};

}  // namespace hokm::server::testing
