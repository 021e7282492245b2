#include "frontend/web_client.h"

#include <SDL2/SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "frontend/desktop_client.h"
#include "frontend/lang_switcher.h"
#include "frontend/web_online.h"
#include "platform/prefs/prefs.h"
#include "platform/runtime/frame_loop.h"
#include "platform/ui/scene.h"
#include "platform/ui/text_events.h"
#include "platform/ui/text_renderer.h"
#include "platform/ui/ui_app.h"
#include "platform/ui/window.h"

namespace hokm {

namespace {

// Where the preferences and the saved game live: a folder the page keeps in the browser's
// IndexedDB, read back before the game starts and written back after every store.
constexpr const char* kStoreFolder = "/hokm";

// The page's clock, run faster by "?speed=N" (1 to 20) for tests that watch whole matches.
class PageClock final : public Clock {
 public:
  explicit PageClock(double speed) : speed_(speed) {}
  double Now() const override { return emscripten_get_now() / 1000 * speed_; }

 private:
  double speed_;
};

// What lives as long as the page: the browser calls Frame until the tab closes.
struct WebRun {
  bool started = false;
  std::unique_ptr<ui::Window> window;
  std::unique_ptr<PageClock> clock;
  std::unique_ptr<ui::UiApp> app;
  double lastMs = 0;
  bool typing = false;
};

// The page measures the browser's safe area (CSS env(safe-area-inset-*)): top, bottom, left,
// right in CSS pixels, which are the window's pixels here.
float SafeInset(int side) {
  return static_cast<float>(EM_ASM_DOUBLE({ return Module.hokmSafeInset($0); }, side));
}

// Mounts the store folder and reads it back from IndexedDB; Module.hokmStoreReady turns true
// when that is done. Every store written later calls Module.hokmStored (see atomic_file.cpp),
// which writes the folder back, one write at a time, once more if another store came meanwhile.
void OpenStore() {
  setenv("HOKM_DATA_DIR", kStoreFolder, 1);
  EM_ASM(
      {
        const folder = UTF8ToString($0);
        FS.mkdir(folder);
        FS.mount(IDBFS, {}, folder);
        Module.hokmStoreReady = false;
        Module.hokmStoreBusy = false;
        Module.hokmStoreAgain = false;
        Module.hokmStored = function() {
          if (Module.hokmStoreBusy) {
            Module.hokmStoreAgain = true;
            return;
          }
          Module.hokmStoreBusy = true;
          FS.syncfs(
              false, function(error) {
                if (error) console.error('hokm: the store was not written: ' + error);
                Module.hokmStoreBusy = false;
                if (Module.hokmStoreAgain) {
                  Module.hokmStoreAgain = false;
                  Module.hokmStored();
                }
              });
        };
        // Whether everything stored so far is in IndexedDB.
        Module.hokmStoreSynced = function() {
          return Module.hokmStoreReady && !Module.hokmStoreBusy && !Module.hokmStoreAgain;
        };
        FS.syncfs(
            true, function(error) {
              // A browser without IndexedDB (private mode of some) still plays, forgetting at exit.
              if (error) console.error('hokm: the store could not be read: ' + error);
              Module.hokmStoreReady = true;
            });
      },
      kStoreFolder);
}

bool StoreReady() {
  return EM_ASM_INT({ return Module.hokmStoreReady ? 1 : 0; }) != 0;
}

// The game's text fields take their typing from a hidden field of the page while one of them
// is being edited: a phone shows its keyboard for a page's field only, and text that comes
// from an input method (Persian among them) arrives as the field's input, never as keys.
void FollowTyping(WebRun& run) {
  const bool typing = SDL_IsTextInputActive() == SDL_TRUE;
  if (typing == run.typing) return;
  run.typing = typing;
  EM_ASM({ Module.hokmTyping($0); }, typing ? 1 : 0);
}

bool StartGame(WebRun& run) {
  if (!ui::TextRenderer::Instance()) {
    std::fprintf(stderr, "hokm: %s\n", ui::TextRenderer::StartError().c_str());
    return false;
  }
  ui::WindowOptions options;
  options.width = EM_ASM_INT({ return window.innerWidth; });
  options.height = EM_ASM_INT({ return window.innerHeight; });
  options.safeArea = {SafeInset(0), SafeInset(1), SafeInset(2), SafeInset(3)};
  std::string error;
  run.window = ui::Window::Open(options, &error);
  if (!run.window) {
    std::fprintf(stderr, "hokm: %s\n", error.c_str());
    return false;
  }
  StartClientServices();
  const std::string lang = PageQueryValue("lang");
  if ((lang == "fa" || lang == "en") && !ProtectedPrefs::Instance().HasKey("farsi"))
    SetFarsi(lang == "fa");
  double speed = std::atof(PageQueryValue("speed").c_str());
  if (!(speed >= 1 && speed <= 20)) speed = 1;
  run.clock = std::make_unique<PageClock>(speed);
  run.app = std::make_unique<ui::UiApp>(*run.window, Scheduler::Instance(), *run.clock);
  // A slow page (a test's software rendering) still runs the game at its speed.
  run.app->loop().SetMaximumDeltaTime(speed / 3);
  WebOnline::Start();
  const std::string scene = PageQueryValue("scene");
  ui::SceneManager::Instance().LoadNow(scene.empty() ? "Home" : scene);
  // A mark on the page that the game runs (the page's tests wait for it).
  EM_ASM({ document.body.dataset.hokm = 'running'; });
  return true;
}

void Frame(void* data) {
  WebRun& run = *static_cast<WebRun*>(data);
  if (!run.started) {
    if (!StoreReady()) return;
    run.started = true;
    if (!StartGame(run)) {
      emscripten_cancel_main_loop();
      return;
    }
    run.lastMs = emscripten_get_now();
  }
  run.app->Frame();
  // The connection keeps real time, whatever the speed of the game.
  const double now = emscripten_get_now();
  if (WebOnline* online = WebOnline::Instance()) online->Step((now - run.lastMs) / 1000);
  run.lastMs = now;
  FollowTyping(run);
}

}  // namespace

std::string PageQueryValue(const char* key) {
  const std::string script =
      std::string("new URLSearchParams(location.search).get('") + key + "') || ''";
  return emscripten_run_script_string(script.c_str());
}

int RunWebClient() {
  OpenStore();
  static WebRun run;
  // The browser's own frame timer; the call never returns, so what it uses is static. The
  // game starts in the first frame after the store has been read.
  emscripten_set_main_loop_arg(Frame, &run, 0, 1);
  return 0;
}

}  // namespace hokm

extern "C" {

// Text the page's hidden field took in, for the game's text field being edited.
EMSCRIPTEN_KEEPALIVE void hokm_type_text(const char* utf8) {
  if (utf8) hokm::ui::PushTextInput(utf8);
}

}  // extern "C"
