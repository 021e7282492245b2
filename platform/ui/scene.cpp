/*
 * Builds, swaps and tears down scenes, with at most one active at a time. LoadScene only notes a
 * name; ApplyPending later hands it to LoadNow, which destroys the old scene and runs the
 * registered builder on a new one. Each scene gets a fresh owner token, the handle by which its
 * destructor cancels its scheduled work.
 */
#include "platform/ui/scene.h"

#include <algorithm>

#include "platform/runtime/log.h"
#include "platform/runtime/scheduler.h"
#include "platform/ui/back_stack.h"

namespace hokm::ui {

Scene::Scene(std::string name, uint64_t owner)
    : name_(std::move(name)), owner_(owner), root_(std::make_unique<Node>(name_)) {
  root_->SetOwner(owner_);
  // The root covers the canvas from its top-left corner; the layout pass keeps it that size.
  root_->pivot = {0, 0};
  root_->size = Viewport::Instance().canvas();
}

Scene::~Scene() {
  Scheduler::Instance().StopOwned(owner_);
  // Components go last added first, so one may still use those added before it.
  BackStack::Instance().RemoveOwned(owner_);
  // Components first: they hold pointers into the tree.
  while (!objects_.empty()) objects_.pop_back();
  root_.reset();
  // Destructors run above may have scheduled work under this owner, so it is cancelled again.
  Scheduler::Instance().StopOwned(owner_);
}

void Scene::Remove(SceneObject* object) {
  auto it = std::find_if(objects_.begin(), objects_.end(),
                         [&](const auto& o) { return o.get() == object; });
  if (it == objects_.end()) return;
  // Held here until after the erase, so the component's destructor runs with the list already
  // consistent.
  std::unique_ptr<SceneObject> doomed = std::move(*it);
  objects_.erase(it);
}

namespace {
std::unique_ptr<SceneManager>& InstancePtr() {
  static std::unique_ptr<SceneManager> instance = std::make_unique<SceneManager>();
  return instance;
}
}  // namespace

SceneManager& SceneManager::Instance() {
  return *InstancePtr();
}
void SceneManager::ResetInstance() {
  InstancePtr() = std::make_unique<SceneManager>();
}

void SceneManager::Register(const std::string& name, Builder builder) {
  builders_[name] = std::move(builder);
}

void SceneManager::LoadScene(const std::string& name) {
  if (!Has(name)) {
    Log("Unknown scene: " + name);
    return;
  }
  pending_ = name;
}

bool SceneManager::ApplyPending() {
  if (pending_.empty()) return false;
  std::string name = std::move(pending_);
  // Cleared before loading, so a LoadScene called by the builder stays pending for the next call.
  pending_.clear();
  LoadNow(name);
  return true;
}

void SceneManager::Layout() {
  const Vec2 canvas = Viewport::Instance().canvas();
  for (Node* root : {active_ ? &active_->root() : nullptr, overlay_.get()}) {
    if (!root) continue;
    root->pivot = {0, 0};
    root->size = canvas;
    root->Layout();
  }
}

void SceneManager::Unload() {
  active_.reset();
}

void SceneManager::LoadNow(const std::string& name) {
  auto it = builders_.find(name);
  if (it == builders_.end()) {
    Log("Unknown scene: " + name);
    return;
  }
  Unload();
  // Set before the builder runs, so active() already returns the new scene there.
  active_ = std::make_unique<Scene>(name, Scheduler::Instance().NewOwner());
  it->second(*active_);
  if (onSceneLoaded) onSceneLoaded(*active_);
}

}  // namespace hokm::ui
