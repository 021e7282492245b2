/*
 * Carries one client frame from window events to the presented picture, working on the scene
 * manager, display and input singletons. Frame reads events before stepping the loop, so routines
 * and updates see this frame's input; scene changes and sweeping follow, and drawing comes last.
 */
#include "platform/ui/ui_app.h"

#include "platform/ui/display.h"
#include "platform/ui/frame_input.h"
#include "platform/ui/scene.h"

namespace hokm::ui {

void RenderScenes(RenderContext& context) {
  SceneManager& scenes = SceneManager::Instance();
  scenes.Layout();
  const Affine root = Viewport::Instance().RootTransform();
  if (Scene* scene = scenes.active()) scene->root().Render(context, root, 1);
  scenes.overlay().Render(context, root, 1);
}

namespace {
std::vector<Node*> HitRoots() {
  SceneManager& scenes = SceneManager::Instance();
  // Overlay first, the reverse of the drawing order, since it lies on top. The second entry is
  // null while no scene is active.
  return {&scenes.overlay(), scenes.active() ? &scenes.active()->root() : nullptr};
}
}  // namespace

UiApp::UiApp(Window& window, Scheduler& scheduler, const Clock& clock)
    : window_(window), loop_(scheduler, clock), router_(HitRoots) {}

Color UiApp::ClearColor() const {
  Scene* scene = SceneManager::Instance().active();
  return scene && scene->background ? *scene->background : clearColor;
}

void UiApp::Frame() {
  Display& display = Display::Instance();
  loop_.SetTargetFrameRate(display.targetFrameRate);
  if (display.keepScreenOn) SDL_DisableScreenSaver();
  FrameInput& input = Input::Instance().frame();
  window_.PumpEvents(input, router_);
  if (input.quit) quit_ = true;
  loop_.Step();
  SceneManager& scenes = SceneManager::Instance();
  // Applied between the step and the drawing, so the new scene is already the one drawn in this
  // frame.
  if (scenes.ApplyPending()) router_.Reset();
  if (Scene* scene = scenes.active()) scene->root().Sweep();
  scenes.overlay().Sweep();
  window_.BeginFrame(ClearColor());
  RenderScenes(window_.context());
  window_.EndFrame();
}

}  // namespace hokm::ui
