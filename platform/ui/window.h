#pragma once
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/ui/frame_input.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/render_context.h"

namespace hokm::ui {

struct WindowOptions {
  std::string title = "Hokm";
  int width = 720, height = 1280;  // window size in screen pixels (shrunk to fit the display)
  Vec2 canvas{720, 1280};          // the design canvas, scaled to the window with letterboxing
  bool software = false;           // the software renderer (headless runs, benchmarks)
  bool vsync = false;
};

// The desktop window with its renderer. The design canvas is drawn at its own size and scaled
// (linearly, so turned cards stay smooth) to whatever size the window has.
class Window {
 public:
  // Starts SDL's video (and the text engine) and opens the window; null with `error` set
  // when no display or renderer is available.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
  ~Window();

  // Reads this frame's events into `frame` and hands pointer movements to `router`. The mouse
  // is pointer 0 (a drag with the button held is a touch); fingers are pointers 1 and up.
  void PumpEvents(FrameInput& frame, PointerRouter& router);
  void BeginFrame(Color clear);
  void EndFrame() { SDL_RenderPresent(renderer_); }

  RenderContext& context() { return *context_; }
  SDL_Window* sdlWindow() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  const std::string& rendererName() const { return rendererName_; }

 private:
  Window() = default;
  Vec2 FingerToCanvas(float nx, float ny) const;
  void TrackTouch(FrameInput& frame, int id, Vec2 position, TouchPhase phase);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<RenderContext> context_;
  std::string rendererName_;
  Vec2 canvas_;
  bool mouseDown_ = false;
  std::vector<Touch> held_;
  std::vector<Touch> lateEnds_;
};

}  // namespace hokm::ui
