#pragma once
// A typed event: listeners are added and removed by the code that uses them and called in the
// order they were added. A listener may add or remove listeners (itself included) while the
// event is being raised; the change takes effect from the next raise.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace hokm::client {

template <typename... Args>
class Event {
 public:
  using Listener = std::function<void(const Args&...)>;

  // The id removes the listener again.
  uint64_t Add(Listener listener) {
    listeners_.push_back({++lastId_, std::move(listener)});
    return lastId_;
  }
  void Remove(uint64_t id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
      if (it->first == id) {
        listeners_.erase(it);
        return;
      }
    }
  }
  void Raise(const Args&... args) const {
    const auto snapshot = listeners_;
    for (const auto& [id, listener] : snapshot) {
      if (Contains(id)) listener(args...);
    }
  }
  size_t size() const { return listeners_.size(); }

 private:
  bool Contains(uint64_t id) const {
    for (const auto& entry : listeners_) {
      if (entry.first == id) return true;
    }
    return false;
  }
  std::vector<std::pair<uint64_t, Listener>> listeners_;
  uint64_t lastId_ = 0;
};

}  // namespace hokm::client
