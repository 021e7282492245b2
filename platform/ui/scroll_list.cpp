#include "platform/ui/scroll_list.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/scheduler.h"

namespace hokm::ui {

ScrollList::ScrollList(std::string name, Vec2 size, float spacing)
    : Node(std::move(name)), spacing_(spacing) {
  this->size = size;
  clipChildren = true;
  raycastTarget = true;
  content_ = Make<Node>("content");
  onBeginDrag = [this](const PointerEvent& e) {
    StopGlide();
    fling_.Begin(Scheduler::Instance().realtime(), e.position.y);
  };
  onDrag = [this](const PointerEvent& e) {
    ScrollTo(offset_ - e.delta.y / scale.y);
    fling_.Track(Scheduler::Instance().realtime(), e.position.y);
  };
  onEndDrag = [this](const PointerEvent& e) {
    if (e.cancelled) return;
    // The finger moving up (negative speed) scrolls towards the end.
    if (fling_.Release(Scheduler::Instance().realtime()) != 0) StartGlide();
  };
}

ScrollList::~ScrollList() {
  StopGlide();
}

void ScrollList::SetRows(int count, float pitch, MakeRow make, BindRow bind) {
  Clear();
  pitch_ = std::max(pitch, 1.0f);
  make_ = std::move(make);
  bind_ = std::move(bind);
  SetRowCount(count);
}

void ScrollList::SetRowCount(int count) {
  rowCount_ = std::max(0, count);
  for (Row& r : rows_) r.index = -1;
  ScrollTo(offset_);
}

Node* ScrollList::AddItem(std::unique_ptr<Node> item) {
  // Items hang centred horizontally, stacked downward from the list's top edge.
  item->position = {size.x / 2, contentHeight_ + item->size.y * item->pivot.y};
  contentHeight_ += item->size.y + spacing_;
  return content_->Add(std::move(item));
}

void ScrollList::Clear() {
  for (const auto& child : content_->children()) child->Destroy();
  rows_.clear();
  rowCount_ = 0;
  contentHeight_ = 0;
  ScrollTo(0);
}

float ScrollList::ContentHeight() const {
  return make_ ? rowCount_ * pitch_ : contentHeight_;
}

float ScrollList::MaxOffset() const {
  const float end = make_ ? rowCount_ * pitch_ : contentHeight_ - spacing_;
  return std::max(0.0f, end - size.y);
}

void ScrollList::ScrollTo(float offset) {
  offset_ = std::clamp(offset, 0.0f, MaxOffset());
}

void ScrollList::Fling(float velocity) {
  fling_.Begin(0, 0);
  fling_.Track(0.05, -velocity * 0.05f);
  if (fling_.Release(0.05) != 0) StartGlide();
}

void ScrollList::StartGlide() {
  if (glide_) return;
  glide_ = Scheduler::Instance().AddUpdate(
      [this](double) {
        const float before = offset_;
        ScrollTo(offset_ - fling_.Step(Scheduler::Instance().unscaledDeltaTime()));
        // A glide ends when it runs out of speed or into either end of the list.
        if (!fling_.gliding() || offset_ == before) StopGlide();
      },
      Owner());
}

void ScrollList::StopGlide() {
  fling_.Stop();
  if (glide_) Scheduler::Instance().RemoveUpdate(glide_);
  glide_ = 0;
}

void ScrollList::Arrange() {
  // The content's origin is the list's top-left corner, moved up by the offset.
  const LocalRect r = Rect();
  content_->position = {r.x, r.y - offset_};
  if (!make_) return;
  const size_t needed = static_cast<size_t>(std::ceil(size.y / pitch_)) + 1;
  while (rows_.size() < needed) rows_.push_back({content_->Add(make_()), -1});
  const int first = static_cast<int>(std::floor(offset_ / pitch_));
  // Each index has one slot in the ring of row nodes, so a row scrolled out of view is the
  // one that comes back at the other end.
  for (int i = first; i < first + static_cast<int>(rows_.size()); ++i) {
    Row& row = rows_[static_cast<size_t>(i) % rows_.size()];
    const bool shown = i >= 0 && i < rowCount_;
    row.node->active = shown;
    if (!shown) continue;
    if (row.index != i) {
      row.index = i;
      bind_(*row.node, i);
    }
    row.node->position = {size.x / 2 + (row.node->pivot.x - 0.5f) * row.node->size.x,
                          i * pitch_ + row.node->pivot.y * row.node->size.y};
  }
}

}  // namespace hokm::ui
