#pragma once
#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>

namespace hokm::ui {

// Textures made on demand (texts, rounded panels), kept under a budget of bytes. The least
// recently used go first, but never one drawn in the current frame: a frame that needs more
// than the budget goes over it for that frame instead of making its own textures again and
// again (which is how a list of many rows used to thrash a cache counted in entries).
template <typename Key>
class TextureCache {
 public:
  struct Entry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };
  using Release = std::function<void(SDL_Texture*)>;

  TextureCache(size_t budgetBytes, Release release)
      : budget_(budgetBytes), release_(std::move(release)) {}
  ~TextureCache() { Clear(); }
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // Marks the start of a frame: textures used from here on are protected until the next one.
  void BeginFrame() { ++frame_; }

  // The entry for `key`, marked as used in this frame; null when there is none.
  const Entry* Find(const Key& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    lru_.splice(lru_.begin(), lru_, it->second.lru);
    it->second.frame = frame_;
    return &it->second.entry;
  }

  // Takes ownership of `entry` under `key` (used in this frame) and evicts what the budget
  // no longer holds.
  const Entry* Insert(const Key& key, Entry entry) {
    lru_.push_front(key);
    auto& slot = entries_[key];
    slot = Slot{entry, frame_, lru_.begin()};
    bytes_ += Bytes(entry);
    Evict();
    return &slot.entry;
  }

  void Clear() {
    for (auto& [key, slot] : entries_) release_(slot.entry.texture);
    entries_.clear();
    lru_.clear();
    bytes_ = 0;
  }

  size_t bytes() const { return bytes_; }
  size_t size() const { return entries_.size(); }
  size_t budget() const { return budget_; }
  void SetBudget(size_t bytes) {
    budget_ = bytes;
    Evict();
  }

 private:
  struct Slot {
    Entry entry;
    uint64_t frame = 0;
    typename std::list<Key>::iterator lru;
  };
  static size_t Bytes(const Entry& e) { return static_cast<size_t>(e.width) * e.height * 4; }
  void Evict() {
    while (bytes_ > budget_ && !lru_.empty()) {
      auto it = entries_.find(lru_.back());
      if (it->second.frame == frame_) return;  // everything left is on screen now
      bytes_ -= Bytes(it->second.entry);
      release_(it->second.entry.texture);
      entries_.erase(it);
      lru_.pop_back();
    }
  }

  size_t budget_;
  Release release_;
  std::map<Key, Slot> entries_;
  std::list<Key> lru_;
  size_t bytes_ = 0;
  uint64_t frame_ = 1;
};

}  // namespace hokm::ui
