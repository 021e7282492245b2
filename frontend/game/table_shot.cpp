// Headless pictures of the client: the `hokm --shot` path and the screenshot tests.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "frontend/desktop_client.h"
#include "frontend/game/game_table.h"
#include "frontend/lang_switcher.h"
#include "platform/prefs/prefs.h"
#include "platform/runtime/scheduler.h"
#include "platform/ui/offscreen_canvas.h"
#include "platform/ui/scene.h"
#include "platform/ui/text_renderer.h"

namespace hokm {

// Fills the launch that the Game scene is to start from, so it must run before that scene is
// loaded. Resetting it first keeps settings of an earlier launch out, and the computer in seat 0
// lets the match play without input.
void PrepareShotMatch(uint64_t seed) {
  GameLaunch& launch = GameLaunch::Next();
  launch = GameLaunch{};
  launch.seed = seed;
  launch.useSave = false;
  launch.settings.seat0Computer = true;
  launch.settings.seat0Difficulty = AIDiff::Hard;
  launch.settings.gameDifficulty = 1;
  launch.settings.dastCount = 3;
  launch.settings.isGameWithSaras = true;
  // Reads the current language, so SetFarsi has to come first, as in RenderShot.
  launch.settings.farsi = IsFarsi();
  launch.settings.avatarCount = 8;
}

int RenderShot(const ShotOptions& options) {
  // The 0 keeps a driver already chosen in the environment; the data folder below is set with 1
  // and always replaces the old value.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // A data folder of the shot's own: the player's saved match and choices stay untouched.
  char folder[] = "/tmp/hokm-shot-XXXXXX";
  if (!mkdtemp(folder)) {
    std::fprintf(stderr, "hokm: no temporary folder for the shot\n");
    return 1;
  }
  setenv("HOKM_DATA_DIR", folder, 1);
  // The instances are reset after the variable is set, so that preferences opened earlier do not
  // stay in use.
  PlainPrefs::ResetInstance();
  ProtectedPrefs::ResetInstance();
  int status = 0;
  if (!ui::TextRenderer::Instance()) {
    std::fprintf(stderr, "hokm: %s\n", ui::TextRenderer::StartError().c_str());
    status = 1;
  } else {
    StartClientServices();
    SetFarsi(options.lang == "fa");
    ui::OffscreenCanvas canvas(options.width, options.height);
    // Any scene name other than "game" gives the home screen.
    if (options.scene == "game") {
      PrepareShotMatch(options.seed);
      ui::SceneManager::Instance().LoadNow("Game");
    } else {
      ui::SceneManager::Instance().LoadNow("Home");
    }
    canvas.RenderScreenAt(options.seconds, {0, 0, 0, 255});
    if (!canvas.SavePng(options.file)) {
      std::fprintf(stderr, "hokm: %s not written: %s\n", options.file.c_str(), SDL_GetError());
      status = 1;
    }
    StopClientServices();
  }
  // The error_code overload does not report a failed deletion by throwing, and the result of the
  // shot stands.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return status;
}

}  // namespace hokm
