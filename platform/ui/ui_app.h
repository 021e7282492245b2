#pragma once
#include "platform/runtime/frame_loop.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/window.h"

namespace hokm::ui {

// Lays out and draws the active scene and the overlay above it, canvas units mapped to the
// output's pixels by the viewport's root transform.
void RenderScenes(RenderContext& context);

// The client's frame: events in, one step of the frame loop (routines, updates, tweens), a
// pending scene load, then drawing. Frame() returns after one frame and never blocks, so the
// desktop main calls it in a loop and a browser build hands it to the page's frame callback.
class UiApp {
 public:
  UiApp(Window& window, Scheduler& scheduler, const Clock& clock);

  void Frame();
  bool quitRequested() const { return quit_; }
  FrameLoop& loop() { return loop_; }
  PointerRouter& router() { return router_; }
  // The active scene's background, else `clearColor`.
  Color ClearColor() const;
  Color clearColor{12, 40, 28, 255};

 private:
  Window& window_;
  FrameLoop loop_;
  PointerRouter router_;
  bool quit_ = false;
};

}  // namespace hokm::ui
