#pragma once
#include <cstdint>
#include <functional>
#include <map>

namespace hokm::ui {

// A process-wide notification with any number of listeners. Listeners are called in the
// order they were added; one that removes itself (or another) while being called is safe.
template <typename... Args>
class Event {
 public:
  uint64_t Add(std::function<void(Args...)> listener) {
    listeners_[++lastId_] = std::move(listener);
    return lastId_;
  }
  void Remove(uint64_t id) { listeners_.erase(id); }
  void Invoke(Args... args) {
    auto copy = listeners_;
    for (auto& [id, listener] : copy)
      if (listeners_.count(id)) listener(args...);
  }
  size_t size() const { return listeners_.size(); }

 private:
  std::map<uint64_t, std::function<void(Args...)>> listeners_;
  uint64_t lastId_ = 0;
};

// Raised after the protected key "farsi" changes: fixed labels switch their language.
inline Event<> langEv;

}  // namespace hokm::ui
