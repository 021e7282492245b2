/*
 * Runs the desktop program from its first checks to the returned status: it opens the window,
 * starts the services, loads the requested scene and drives frames until a quit request or the
 * frame limit. The services start before the scene loads because they register the scenes, and
 * they stop while the window still exists.
 */
#include "frontend/desktop_client.h"

#include <SDL2/SDL_image.h>

#include <cstdio>

#include "frontend/common_texts.h"
#include "frontend/demo_scene.h"
#include "frontend/game/game_scene.h"
#include "frontend/lang_switcher.h"
#include "frontend/sound_manager.h"
#include "frontend/sound_synth.h"
#include "frontend/user_data.h"
#include "platform/prefs/prefs.h"
#include "platform/runtime/frame_loop.h"
#include "platform/ui/resources.h"
#include "platform/ui/scene.h"
#include "platform/ui/text_renderer.h"
#include "platform/ui/ui_app.h"

namespace hokm {

void StartClientServices() {
  const auto data = DataDir();
  ui::Resources::Instance().AddSearchFolder(data);
  const auto sounds = data / "sounds";
  WriteGameSounds(sounds);
  UserData::Create();
  RegisterCommonTexts();
  ApplyStoredLanguage();
  SoundManager& sound = SoundManager::Create(ui::Audio::Open());
  sound.LoadClips(sounds);
  RegisterDemoScene();
  RegisterGameScenes();
}

void StopClientServices() {
  // Scenes go first, because scene objects such as AvatarAnimator and CameraFix call the scheduler
  // in their destructors.
  ui::SceneManager::ResetInstance();
  Scheduler::ResetInstance();
}

namespace {
bool SaveWindow(SDL_Renderer* renderer, const std::filesystem::path& file) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  // The chain stops at the first failure, so a null surface is never read; SDL_FreeSurface accepts
  // null too.
  const bool ok = shot &&
                  SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                       shot->pitch) == 0 &&
                  IMG_SavePNG(shot, file.c_str()) == 0;
  SDL_FreeSurface(shot);
  return ok;
}
}  // namespace

int RunDesktopClient(const DesktopOptions& options) {
  if (!ui::TextRenderer::Instance()) {
    std::fprintf(stderr, "hokm: %s\n", ui::TextRenderer::StartError().c_str());
    return 1;
  }
  ui::WindowOptions windowOptions;
  windowOptions.software = options.software;
  windowOptions.width = options.width;
  windowOptions.height = options.height;
  windowOptions.fullscreen = options.fullscreen;
  std::string error;
  auto window = ui::Window::Open(windowOptions, &error);
  if (!window) {
    std::fprintf(stderr, "hokm: %s\n", error.c_str());
    return 1;
  }
  StartClientServices();
  // The language given on the command line is for a first start: a stored choice stays.
  if (!options.lang.empty() && !ProtectedPrefs::Instance().HasKey("farsi"))
    SetFarsi(options.lang == "fa");
  SteadyClock clock;
  ui::UiApp app(*window, Scheduler::Instance(), clock);
  ui::SceneManager::Instance().LoadNow(options.scene);
  // Zero frames means no limit. With frames = 3 the passes are 0, 1 and 2, and the screenshot is
  // taken in pass 2; a quit before that pass ends the run without one.
  for (int frame = 0; !app.quitRequested() && (!options.frames || frame < options.frames);
       ++frame) {
    app.Frame();
    // Before the screen is shown again, read it back: a presented buffer may be gone.
    if (options.frames && frame + 1 == options.frames && !options.screenshot.empty()) {
      window->BeginFrame(app.ClearColor());
      ui::RenderScenes(window->context());
      window->context().EndFrame();
      if (!SaveWindow(window->renderer(), options.screenshot))
        std::fprintf(stderr, "hokm: screenshot not written: %s\n", SDL_GetError());
    }
    // Counted runs skip this pause. The cast drops the fraction of a millisecond, so 0.0165
    // seconds waits 16.
    if (!options.frames) SDL_Delay(static_cast<Uint32>(app.loop().SecondsUntilNextFrame() * 1000));
  }
  StopClientServices();
  // The window is released while SDL is still running, before SDL_Quit shuts its subsystems down.
  window.reset();
  SDL_Quit();
  return 0;
}

}  // namespace hokm
