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
  bool software = false;           // the software renderer (headless runs, benchmarks)
  // SDL's name of the renderer to use ("opengles2", "opengl"); empty: SDL's first choice.
  std::string renderDriver;
  bool vsync = false;
  bool fullscreen = false;  // the whole screen at the desktop's resolution
  // Parts of the screen under a notch or system bars, in window pixels. A desktop window has
  // none; a phone build reports its own, and tests set them to see a screen keep clear.
  Insets safeArea;
};

// The desktop window with its renderer. Every frame the viewport is fitted to the renderer's
// output (720 canvas units across, the height following the window's shape), and the scene is
// drawn straight at the output's pixels: nothing is drawn small and enlarged.
class Window {
 public:
  // Starts SDL's video (and the text engine) and opens the window; null with `error` set
  // when no display or renderer is available.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
  ~Window();

  // Reads this frame's events into `frame` and hands pointer movements to `router`. The mouse
  // is pointer 0 (a drag with the button held is a touch); fingers are pointers 1 and up.
  void PumpEvents(FrameInput& frame, PointerRouter& router);
  // Starts recording a frame over `clear`; EndFrame draws what changed and shows it.
  void BeginFrame(Color clear) { context_->BeginFrame(clear); }
  void EndFrame() {
    context_->EndFrame();
    SDL_RenderPresent(renderer_);
  }

  RenderContext& context() { return *context_; }
  SDL_Window* sdlWindow() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  const std::string& rendererName() const { return rendererName_; }

 private:
  Window() = default;
  Vec2 FingerToCanvas(float nx, float ny) const;
  Vec2 MouseToCanvas(int x, int y) const;
  void FitViewport();
  void TrackTouch(FrameInput& frame, int id, Vec2 position, TouchPhase phase);
  void CancelPointers(FrameInput& frame, PointerRouter& router);
  void PlaceTextInput();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<RenderContext> context_;
  std::string rendererName_;
  Insets safeArea_;
  bool mouseDown_ = false;
  std::vector<Touch> held_;
  std::vector<Touch> lateEnds_;
  SDL_Rect textInputRect_{};
};

}  // namespace hokm::ui
