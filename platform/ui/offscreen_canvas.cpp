/*
 * Draws node trees with SDL's software renderer into one ARGB surface in memory and compares such
 * pictures with stored reference images. RenderAt and RenderScreenAt first step the process-wide
 * Scheduler up to the wanted moment, then draw the tree as it stands. The surface belongs to the
 * canvas and the next rendering paints over it, so a caller that needs two pictures has to copy
 * the first. ImageMismatch yields a ratio, which CompareWithGolden turns into a verdict and a
 * message.
 */
#include "platform/ui/offscreen_canvas.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/runtime/scheduler.h"
#include "platform/ui/node.h"
#include "platform/ui/scene.h"
#include "platform/ui/ui_app.h"

namespace hokm::ui {

OffscreenCanvas::OffscreenCanvas(int width, int height) {
  // SDL reads this hint when a texture is created, so it is set before the context uploads its
  // first one.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  context_ = std::make_unique<RenderContext>(renderer_);
  // The surface keeps its pixels between frames, so the context may repaint just the damaged
  // areas. Painting on the surface from elsewhere would break that assumption.
  context_->SetOutputKeepsPixels(true);
}

OffscreenCanvas::~OffscreenCanvas() {
  // The context destroys textures that belong to the renderer, and the renderer draws into the
  // surface, so they go in this order.
  context_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

SDL_Surface* OffscreenCanvas::Render(Node& root, Color clear) {
  context_->BeginFrame(clear);
  // Anchors and containers set the positions and sizes that Render reads, so layout has to come
  // first.
  root.Layout();
  root.Render(*context_, {}, 1);
  context_->EndFrame();
  // SDL may queue draw calls; presenting flushes them into the surface before it is returned.
  SDL_RenderPresent(renderer_);
  return surface_;
}

SDL_Surface* OffscreenCanvas::RenderAt(Node& root, double seconds, Color clear) {
  Scheduler& scheduler = Scheduler::Instance();
  // The last step is shortened to land on the target: 0.04 s from zero runs as 1/60, 1/60 and
  // about 0.0067. The small slack stops the loop when rounding leaves the sum a hair short. A
  // moment already passed runs no step.
  while (scheduler.realtime() + 1e-9 < seconds) {
    scheduler.Advance(std::min(1.0 / 60, seconds - scheduler.realtime()));
    root.Sweep();
  }
  return Render(root, clear);
}

SDL_Surface* OffscreenCanvas::RenderScreenAt(double seconds, Color clear, Insets safePixels) {
  // The viewport is fitted before the steps, so code they run already sees the final size.
  Viewport::Instance().Fit({float(surface_->w), float(surface_->h)}, safePixels);
  Scheduler& scheduler = Scheduler::Instance();
  SceneManager& scenes = SceneManager::Instance();
  while (scheduler.realtime() + 1e-9 < seconds) {
    scheduler.Advance(std::min(1.0 / 60, seconds - scheduler.realtime()));
    // A pending scene change takes effect between steps, so the active scene is looked up again
    // afterwards.
    scenes.ApplyPending();
    if (Scene* scene = scenes.active()) scene->root().Sweep();
    scenes.overlay().Sweep();
  }
  if (Scene* scene = scenes.active(); scene && scene->background) clear = *scene->background;
  context_->BeginFrame(clear);
  RenderScenes(*context_);
  context_->EndFrame();
  SDL_RenderPresent(renderer_);
  return surface_;
}

bool OffscreenCanvas::SavePng(const std::filesystem::path& file) const {
  return IMG_SavePNG(surface_, file.c_str()) == 0;
}

namespace {
// Copies four bytes per pixel, so the surface must already be in a 32-bit format; ImageMismatch
// converts both pictures first.
uint32_t PixelAt(SDL_Surface* s, int x, int y) {
  uint32_t value = 0;
  std::memcpy(&value, static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
  return value;
}

// The largest difference among the four channels, alpha included: 0xFF102030 against 0xFF142030
// gives 4.
int ChannelDistance(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 32; shift += 8)
    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                   static_cast<int>((b >> shift) & 0xFF)));
  return most;
}

SDL_Surface* AsArgb(SDL_Surface* s) {
  return SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
}
}  // namespace

double ImageMismatch(SDL_Surface* reference, SDL_Surface* actual, int channelTolerance) {
  SDL_Surface* want = AsArgb(reference);
  SDL_Surface* got = AsArgb(actual);
  double mismatch = 1;
  if (want && got && want->w == got->w && want->h == got->h) {
    const uint32_t background = PixelAt(want, 0, 0);
    long differing = 0, inked = 0;
    for (int y = 0; y < want->h; ++y)
      for (int x = 0; x < want->w; ++x) {
        const uint32_t a = PixelAt(want, x, y), b = PixelAt(got, x, y);
        // Ink counts from either picture, so a missing letter and an extra one both enlarge the
        // base. With 1000 inked pixels and 30 differing ones the mismatch is 0.03, whatever the
        // size of the empty background.
        if (ChannelDistance(a, background) > channelTolerance ||
            ChannelDistance(b, background) > channelTolerance)
          ++inked;
        if (ChannelDistance(a, b) > channelTolerance) ++differing;
      }
    mismatch = inked ? static_cast<double>(differing) / inked : 0;
  }
  // Either conversion may have failed; SDL_FreeSurface accepts null.
  SDL_FreeSurface(want);
  SDL_FreeSurface(got);
  return mismatch;
}

GoldenResult CompareWithGolden(SDL_Surface* actual, const std::filesystem::path& golden,
                               double maxMismatch, int channelTolerance) {
  GoldenResult result;
  const char* update = std::getenv("HOKM_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(golden.parent_path());
    result.ok = IMG_SavePNG(actual, golden.c_str()) == 0;
    result.message = result.ok ? "reference image written: " + golden.string()
                               : std::string("could not write reference: ") + IMG_GetError();
    return result;
  }
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "hokm-golden";
  // The error-code overload does not throw, so failing to create this folder does not end the
  // comparison.
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path failed = folder / (golden.stem().string() + ".actual.png");
  SDL_Surface* loaded = IMG_Load(golden.c_str());
  if (!loaded) {
    IMG_SavePNG(actual, failed.c_str());
    result.message = "no reference image " + golden.string() +
                     " (run with HOKM_UPDATE_GOLDEN=1 to create it); rendering in " +
                     failed.string();
    return result;
  }
  result.mismatch = ImageMismatch(loaded, actual, channelTolerance);
  SDL_FreeSurface(loaded);
  // A mismatch exactly equal to maxMismatch still passes.
  result.ok = result.mismatch <= maxMismatch;
  result.message =
      "mismatch " + std::to_string(result.mismatch) + " of inked pixels against " + golden.string();
  if (!result.ok) {
    IMG_SavePNG(actual, failed.c_str());
    result.message += "; rendering in " + failed.string();
  }
  return result;
}

}  // namespace hokm::ui
