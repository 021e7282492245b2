#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace hokm::ui {

// What the back key (Escape on a desktop, the system back button on a phone) does, as a
// stack: a dialog or panel pushes its close when it opens and pops it when it closes, a
// screen pushes its own way back at the bottom; the key runs the top entry only. Entries
// belong to an owner (a scene) and go with it.
class BackStack {
 public:
  static BackStack& Instance();
  static void ResetInstance();

  using Handler = std::function<void()>;
  // Returns the entry's id for Pop.
  uint64_t Push(Handler handler, uint64_t owner = 0);
  // Removes an entry wherever it is in the stack; unknown ids (already popped) are ignored.
  void Pop(uint64_t id);
  void RemoveOwned(uint64_t owner);
  // The back key went down: runs the top entry (which usually pops itself). False when the
  // stack is empty (the platform's own back then applies).
  bool Back();
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    uint64_t id, owner;
    Handler handler;
  };
  std::vector<Entry> entries_;
  uint64_t lastId_ = 0;
};

}  // namespace hokm::ui
