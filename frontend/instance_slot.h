#pragma once

namespace hokm {

// The static Instance of a component that exists once: the first object alive claims it and
// gives it up when destroyed; later objects live on without becoming the instance.
template <typename T>
class InstanceSlot {
 public:
  static T* Instance() { return slot_; }

 protected:
  explicit InstanceSlot(T* self) {
    if (!slot_) slot_ = self;
  }
  ~InstanceSlot() {
    if (slot_ == static_cast<T*>(this)) slot_ = nullptr;
  }
  // Gives the instance up early (an object on its way out).
  void ReleaseInstance() {
    if (slot_ == static_cast<T*>(this)) slot_ = nullptr;
  }

 private:
  static inline T* slot_ = nullptr;
};

}  // namespace hokm
