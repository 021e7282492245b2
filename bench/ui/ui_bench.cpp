// Frames of the demo scene in a 720x1280 window with the software renderer, as the client
// draws them: events, one frame-loop step (routines, updates, tweens), drawing, present.
// Runs headless on SDL's dummy video driver (a plain memory framebuffer) unless another driver
// is set in SDL_VIDEODRIVER.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "frontend/desktop_client.h"
#include "platform/runtime/frame_loop.h"
#include "platform/ui/scene.h"
#include "platform/ui/ui_app.h"
#include "testing/temp_dir.h"

namespace {

constexpr int kFrames = 300;

class StepClock final : public hokm::Clock {
 public:
  double Now() const override { return now; }
  double now = 0;
};

void BM_DemoSceneFrames(benchmark::State& state) {
  hokm::testing::TempDir data(true);
  hokm::ui::WindowOptions options;
  options.software = true;
  std::string error;
  auto window = hokm::ui::Window::Open(options, &error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  hokm::StartClientServices();
  StepClock clock;
  hokm::ui::UiApp app(*window, hokm::Scheduler::Instance(), clock);
  hokm::ui::SceneManager::Instance().LoadNow("Demo");
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
      clock.now += 1.0 / 60;  // game time as at 60 frames per second
      app.Frame();
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  state.counters["fps"] = frames / seconds;
  state.counters["ms_per_frame"] = seconds * 1000 / frames;
  state.SetLabel(window->rendererName() + " " + std::to_string(options.width) + "x" +
                 std::to_string(options.height));
  hokm::StopClientServices();
}
BENCHMARK(BM_DemoSceneFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
