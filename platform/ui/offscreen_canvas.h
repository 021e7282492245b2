#pragma once
#include <SDL2/SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/ui/render_context.h"
#include "platform/ui/viewport.h"

namespace hokm::ui {

class Node;

// Renders node trees with the software renderer into a memory surface: screenshots and
// screenshot tests without any display.
class OffscreenCanvas {
 public:
  OffscreenCanvas(int width, int height);
  ~OffscreenCanvas();
  OffscreenCanvas(const OffscreenCanvas&) = delete;
  OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

  // Draws `root` over `clear`; the surface stays owned by the canvas.
  SDL_Surface* Render(Node& root, Color clear);
  // Runs the process-wide scheduler in 60 Hz frames until `seconds` of real time have passed
  // since its start, then draws: the tree as it looks at that moment.
  SDL_Surface* RenderAt(Node& root, double seconds, Color clear);
  // The loaded scenes as a window of this canvas's size shows them: the viewport is fitted to
  // the canvas, the scheduler run up to `seconds` of real time (as RenderAt), then drawn over
  // the scene's background, or `clear` when it has none.
  SDL_Surface* RenderScreenAt(double seconds, Color clear, Insets safePixels = {});
  bool SavePng(const std::filesystem::path& file) const;

  RenderContext& context() { return *context_; }
  SDL_Surface* surface() const { return surface_; }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<RenderContext> context_;
};

struct GoldenResult {
  bool ok = false;
  std::string message;
  double mismatch = 0;  // differing pixels / pixels with ink in either image
};

// Compares a rendering with a stored reference image. A pixel differs when a channel is off
// by more than `channelTolerance`; the images match while the differing pixels stay below
// `maxMismatch` of the pixels that carry ink (differ from the reference's corner colour) in
// either image, so antialiasing noise passes and letters in a wrong order or shape do not.
// With HOKM_UPDATE_GOLDEN=1 the rendering becomes the new reference. On a mismatch the
// rendering is written to <temp>/hokm-golden/<name>.actual.png for inspection.
// Differing pixels / pixels with ink in either image (see CompareWithGolden); 1 when the
// sizes differ.
double ImageMismatch(SDL_Surface* reference, SDL_Surface* actual, int channelTolerance = 64);

GoldenResult CompareWithGolden(SDL_Surface* actual, const std::filesystem::path& golden,
                               double maxMismatch = 0.05, int channelTolerance = 64);

}  // namespace hokm::ui
