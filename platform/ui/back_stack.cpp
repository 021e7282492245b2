/*
 * Keeps one stack of back handlers behind a function-local pointer, so that ResetInstance can swap
 * in an empty one; a reference taken from Instance before that must not be used afterwards.
 */
#include "platform/ui/back_stack.h"

#include <algorithm>
#include <memory>

namespace hokm::ui {
namespace {
std::unique_ptr<BackStack>& InstancePtr() {
  static std::unique_ptr<BackStack> instance = std::make_unique<BackStack>();
  return instance;
}
}  // namespace

BackStack& BackStack::Instance() {
  return *InstancePtr();
}

void BackStack::ResetInstance() {
  InstancePtr() = std::make_unique<BackStack>();
}

uint64_t BackStack::Push(Handler handler, uint64_t owner) {
  // Ids start at 1, so 0 is not returned for an entry.
  entries_.push_back({++lastId_, owner, std::move(handler)});
  return lastId_;
}

void BackStack::Pop(uint64_t id) {
  std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

void BackStack::RemoveOwned(uint64_t owner) {
  // Owner 0 is Push's default, so passing 0 removes the entries pushed without an owner.
  std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner; });
}

bool BackStack::Back() {
  if (entries_.empty()) return false;
  Handler handler = entries_.back().handler;  // it may pop itself while it runs
  handler();
  return true;
}

}  // namespace hokm::ui
