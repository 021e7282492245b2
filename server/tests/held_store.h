#pragma once
// A store for tests that answers like a networked one, but only when the test says so: every
// call is held until AnswerOne runs the oldest against the real store underneath, on the test's
// thread. Requests can then be made to overlap, and be seen to wait, in a chosen order.
#include <deque>

#include "platform/store/document_store.h"

namespace hokm::server::testing {

class HeldStore final : public store::DocumentStore {
 public:
  explicit HeldStore(store::DocumentStore& real) : real_(real) {}

  bool AnswersInline() const override { return false; }
  void Post(Work work) override { held_.push_back(std::move(work)); }

  // Runs the oldest held call; false when none is held.
  bool AnswerOne() {
    if (held_.empty()) return false;
    Work work = std::move(held_.front());
    held_.pop_front();
    work(real_);
    return true;
  }
  size_t held() const { return held_.size(); }

  // Direct calls (the test's own) go straight through.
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
  store::DocumentStore& real_;
  std::deque<Work> held_;
};

}  // namespace hokm::server::testing
