/*
 * Shows one toast at a time on a panel that is built once and hidden between uses. ShowToast
 * either enables a toast at once or queues it; a scheduler routine waits out the time and calls
 * DisableToast, which enables the next one until the queue is empty.
 */
#include "frontend/toast_manager.h"

namespace hokm {
ToastManager::ToastManager(ui::Scene& scene, double designShowTime)
    : InstanceSlot(this),
      showTime(designShowTime),
      baseShowTime(designShowTime),
      owner_(scene.owner()) {
  toastObject = scene.root().Make<ui::Panel>("toast", 30);
  toastObject->size = {600, 84};
  toastObject->anchors = {ui::Anchor::kCenter, ui::Anchor::kEnd, {.bottom = 148}, true};
  toastObject->color = {255, 255, 255, 235};
  toastObject->active = false;
  text = toastObject->Make<ui::Label>("text", "", 32);
  text->size = {560, 84};
  text->color = blackColor;
  text->direction = ui::TextDirection::kLanguage;
  text->overflow = ui::Overflow::kShrink;
}

// A manager removed before its scene ends must not be woken by its own timer.
ToastManager::~ToastManager() {
  Scheduler::Instance().Stop(delay_);
}

void ToastManager::ShowToast(const std::string& message, int colorState, double seconds) {
  // Counts only for a toast enabled right away; for a queued one DisableToast overwrites it before
  // its turn.
  showTime = seconds;
  if (!isActive) {
    EnableToast(message, colorState);
    return;
  }
  // With nothing queued, lastText is the toast now on screen, because isActive is true here.
  const std::string& compareWith = toastQueue.empty() ? lastText : toastQueue.front().text;
  if (message != compareWith) toastQueue.push_back({message, colorState});
}

void ToastManager::EnableToast(const std::string& message, int colorState) {
  // Re-adding brings the panel above whatever the scene added after it.
  if (ui::Node* parent = toastObject->parent()) parent->Add(parent->Detach(toastObject));
  toastObject->active = true;
  text->text = message;
  isActive = true;
  lastText = message;
  lastColor = colorState;
  startTime = Scheduler::Instance().time();
  if (colorState == 2) text->color = redColor;
  if (colorState == 1) text->color = greenColor;
  if (colorState == 0) text->color = blackColor;
  delay_ = Scheduler::Instance().Start(DisableToastWithDelay(), owner_);
}

Routine ToastManager::DisableToastWithDelay() {
  co_await WaitForSeconds{showTime};
  DisableToast();
}

void ToastManager::DisableToast() {
  toastObject->active = false;
  isActive = false;
  // Must come before EnableToast, whose routine reads showTime: with a base of 1.5, a toast queued
  // with 5 s stays 1.5 s.
  showTime = baseShowTime;
  if (toastQueue.empty()) return;
  // Taken out before the pop, which destroys the queue's element.
  Pending next = std::move(toastQueue.front());
  toastQueue.pop_front();
  EnableToast(next.text, next.colorState);
}

}  // namespace hokm
