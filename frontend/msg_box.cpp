#include "frontend/msg_box.h"

#include "frontend/sound_manager.h"
#include "platform/ui/theme.h"

namespace hokm {
MsgBox::MsgBox(ui::Scene& scene, bool isRealtime)
    : InstanceSlot(this), isRealtime(isRealtime), scene_(scene) {
  root_ = scene.root().Make<ui::Node>("msgbox");
  // The box's origin is the canvas centre on every window shape; the panel slides from there.
  root_->anchors = ui::Anchors::Fill();
  root_->active = false;
  const ui::Theme& theme = ui::Theme::Instance();
  auto* dim = root_->Make<ui::Image>("background");
  dim->anchors = ui::Anchors::Fill();
  dim->color = theme.dim;
  dim->raycastTarget = true;  // the box is modal: nothing behind it takes taps
  auto* panel = root_->Make<ui::Panel>("panel", theme.panelRadius);
  panel->size = {600, 380};
  panel->color = theme.panel;
  panel->raycastTarget = true;
  txtmatn = panel->Make<ui::Label>("txtmatn", "", theme.bodySize);
  txtmatn->size = {540, 220};
  txtmatn->position = {0, -50};
  txtmatn->wrap = true;
  txtmatn->overflow = ui::Overflow::kShrink;          // a long message still fits the box
  txtmatn->direction = ui::TextDirection::kLanguage;  // the caller's text, in the language
  txtmatn->color = theme.panelText;
  auto* ok = panel->Make<ui::Button>("ok", "", ui::Vec2{220, 80}, theme.bodySize);
  ok->label()->SetKey("common.ok");
  ok->position = {0, 120};
  ok->onClick = [this](const ui::PointerEvent&) {
    if (SoundManager* sound = SoundManager::Instance()) sound->StartButtonSound();
    closeMe();
  };
  animator_ = std::make_unique<AnimatedClose>(*root_, *panel, dim);
  animator_->onBack = [this] { closeMe(); };
}

void MsgBox::Show(const std::string& message) {
  if (!animator_) return;  // a box for one message that has been closed
  txtmatn->text = message;
  if (ui::Node* parent = root_->parent()) parent->Add(parent->Detach(root_));
  animator_->Open();
}

void MsgBox::closeMe() {
  if (!animator_) return;
  if (!isRealtime) {
    animator_->Close();
    return;
  }
  animator_.reset();  // nothing of a delayed open may touch the box once it is gone
  root_->Destroy();
  ReleaseInstance();
  // Destroyed after the frame: this may run inside the box's own button handler.
  ui::Scene* scene = &scene_;
  Scheduler::Instance().Invoke([scene, this] { scene->Remove(this); }, 0, TimeKind::kReal,
                               scene->owner());
}

void MsgBox::close() {
  if (!animator_) return;
  animator_->LeaveBackStack();
  root_->active = false;
}

}  // namespace hokm
