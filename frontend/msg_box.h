#pragma once
#include <memory>
#include <string>
#include "frontend/instance_slot.h"

#include "frontend/animated_close.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/scene.h"

namespace hokm {

// A modal message with one button that closes it. The caller picks the text's language.
class MsgBox : public ui::SceneObject, public InstanceSlot<MsgBox> {
 public:
  // Builds the box (hidden) on top of `scene`. A box made for one message (`isRealtime`) is
  // destroyed when closed; the first box alive becomes the instance.
  MsgBox(ui::Scene& scene, bool isRealtime = false);

  // Replaces the message and (re)opens the box; a second message replaces the first.
  void Show(const std::string& message);
  void closeMe();
  void close();  // hides at once, without animation

  ui::Label* txtmatn;
  bool isRealtime;
  ui::Node* root() const { return root_; }
  AnimatedClose& animator() { return *animator_; }

 private:
  ui::Scene& scene_;
  ui::Node* root_;
  std::unique_ptr<AnimatedClose> animator_;
};

}  // namespace hokm
