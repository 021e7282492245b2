#include "frontend/web_client.h"

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "frontend/desktop_client.h"
#include "frontend/lang_switcher.h"
#include "platform/prefs/prefs.h"
#include "platform/runtime/frame_loop.h"
#include "platform/ui/scene.h"
#include "platform/ui/text_renderer.h"
#include "platform/ui/ui_app.h"
#include "platform/ui/window.h"

namespace hokm {

namespace {

// What lives as long as the page: the browser calls Frame until the tab closes.
struct WebRun {
  std::unique_ptr<ui::Window> window;
  SteadyClock clock;
  std::unique_ptr<ui::UiApp> app;
};

void Frame(void* run) {
  static_cast<WebRun*>(run)->app->Frame();
}

std::string QueryValue(const char* key) {
  const std::string script =
      std::string("new URLSearchParams(location.search).get('") + key + "') || ''";
  return emscripten_run_script_string(script.c_str());
}

// The page measures the browser's safe area (CSS env(safe-area-inset-*)): top, bottom, left,
// right in CSS pixels, which are the window's pixels here.
float SafeInset(int side) {
  return static_cast<float>(EM_ASM_DOUBLE({ return Module.hokmSafeInset($0); }, side));
}

}  // namespace

int RunWebClient() {
  if (!ui::TextRenderer::Instance()) {
    std::fprintf(stderr, "hokm: %s\n", ui::TextRenderer::StartError().c_str());
    return 1;
  }
  ui::WindowOptions options;
  options.width = EM_ASM_INT({ return window.innerWidth; });
  options.height = EM_ASM_INT({ return window.innerHeight; });
  options.safeArea = {SafeInset(0), SafeInset(1), SafeInset(2), SafeInset(3)};
  std::string error;
  static WebRun run;
  run.window = ui::Window::Open(options, &error);
  if (!run.window) {
    std::fprintf(stderr, "hokm: %s\n", error.c_str());
    return 1;
  }
  StartClientServices();
  const std::string lang = QueryValue("lang");
  if ((lang == "fa" || lang == "en") && !ProtectedPrefs::Instance().HasKey("farsi"))
    SetFarsi(lang == "fa");
  run.app = std::make_unique<ui::UiApp>(*run.window, Scheduler::Instance(), run.clock);
  const std::string scene = QueryValue("scene");
  ui::SceneManager::Instance().LoadNow(scene.empty() ? "Home" : scene);
  // A mark on the page that the game runs (the page's tests wait for it).
  EM_ASM({ document.body.dataset.hokm = 'running'; });
  // The browser's own frame timer; the call never returns, so what it uses is static.
  emscripten_set_main_loop_arg(Frame, &run, 0, 1);
  return 0;
}

}  // namespace hokm
