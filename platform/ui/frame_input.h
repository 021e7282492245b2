#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/geometry.h"

namespace hokm::ui {

enum class TouchPhase { kBegan, kMoved, kStationary, kEnded };

struct Touch {
  int id = 0;
  Vec2 position;  // canvas units
  TouchPhase phase = TouchPhase::kBegan;
};

enum class Key { kLeft, kRight, kUp, kDown, kBack, kEnter, kBackspace };

// What the player did in one frame: the touches (a held mouse button counts as touch 0),
// the keys that went down, typed text. Components read it during the frame's updates.
struct FrameInput {
  std::vector<Touch> touches;
  std::vector<Key> keysDown;
  std::string text;
  bool quit = false;

  bool KeyDown(Key key) const {
    return std::find(keysDown.begin(), keysDown.end(), key) != keysDown.end();
  }
};

// The input of the current frame.
class Input {
 public:
  static Input& Instance() {
    static Input instance;
    return instance;
  }
  FrameInput& frame() { return frame_; }
  // The back key (Escape on desktop, the system back button on a phone) went down this frame.
  bool BackPressed() const { return frame_.KeyDown(Key::kBack); }

 private:
  FrameInput frame_;
};

}  // namespace hokm::ui
