#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/node.h"

namespace hokm::ui {

// Anything a scene keeps alive besides its nodes (the components of its screens).
class SceneObject {
 public:
  virtual ~SceneObject() = default;
};

// One loaded scene: its tree of nodes, its components and an owner token under which its
// routines, delayed calls, updates and tweens run, so unloading it cancels them all.
class Scene {
 public:
  Scene(std::string name, uint64_t owner);
  ~Scene();

  const std::string& name() const { return name_; }
  // What the window is cleared to before the scene draws: a screen whose backdrop is one
  // colour sets it here instead of covering the canvas with a rectangle, which would fill
  // every pixel a second time (the largest cost of a frame on a phone-sized screen).
  std::optional<Color> background;
  uint64_t owner() const { return owner_; }
  Node& root() { return *root_; }

  template <typename T, typename... Args>
  T* Add(Args&&... args) {
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = object.get();
    objects_.push_back(std::move(object));
    return raw;
  }
  // Destroys a component before the scene ends (a message box made for one message).
  void Remove(SceneObject* object);

 private:
  std::string name_;
  uint64_t owner_;
  std::unique_ptr<Node> root_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
};

// Loads scenes by name. A load asked for during a frame happens at the end of that frame:
// the old scene's work is cancelled and its components and nodes destroyed, then the new
// scene is built. Objects kept across scenes (the sound manager, the session data) and the
// overlay tree survive every load.
class SceneManager {
 public:
  static SceneManager& Instance();
  static void ResetInstance();

  using Builder = std::function<void(Scene&)>;
  void Register(const std::string& name, Builder builder);
  bool Has(const std::string& name) const { return builders_.count(name) > 0; }

  void LoadScene(const std::string& name);  // at the end of the frame
  // Carries out a pending load; the frame loop calls it after each frame. Returns true when a
  // scene was loaded.
  bool ApplyPending();
  // Loads at once (start-up, tests).
  void LoadNow(const std::string& name);
  void Unload();

  Scene* active() { return active_.get(); }
  const std::string& pendingScene() const { return pending_; }
  // Drawn above the scene and hit first; for nodes that outlive scenes.
  Node& overlay() { return *overlay_; }
  // Sizes the scene's root and the overlay to the canvas and lays both trees out.
  void Layout();

  template <typename T>
  T* KeepAcrossScenes(std::unique_ptr<T> object) {
    T* raw = object.get();
    kept_.push_back(std::move(object));
    return raw;
  }

  std::function<void(Scene&)> onSceneLoaded;

 private:
  std::map<std::string, Builder> builders_;
  std::unique_ptr<Scene> active_;
  std::string pending_;
  std::unique_ptr<Node> overlay_ = std::make_unique<Node>("overlay");
  std::vector<std::unique_ptr<SceneObject>> kept_;
};

}  // namespace hokm::ui
