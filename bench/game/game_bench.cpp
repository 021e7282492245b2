// Frame times of the game scene replaying a seeded offline match (the computer plays seat 0):
// the deal, the trump choice, tricks with cards in flight, flips and hand re-layouts, the
// banner between hands, as the client draws them (events, one frame-loop step, layout,
// drawing, present), headless on SDL's offscreen driver with the software renderer and with
// the OpenGL ES 2 renderer (Mesa's EGL here), at 720x1280 and 1440x3120. Each frame ends by
// reading one pixel back, so a GPU frame counts until the GPU has finished it.
// Reported: frame-time percentiles (p50, p90, p99, max in ms) and fps at p50 and p99.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/desktop_client.h"
#include "frontend/game/game_table.h"
#include "platform/runtime/frame_loop.h"
#include "platform/ui/scene.h"
#include "platform/ui/ui_app.h"
#include "testing/temp_dir.h"

namespace {

constexpr int kFrames = 3600;  // one minute of the match at 60 frames per second

class StepClock final : public hokm::Clock {
 public:
  double Now() const override { return now; }
  double now = 0;
};

void ReplayMatch(benchmark::State& state, const std::string& driver) {
  hokm::testing::TempDir data(true);
  hokm::ui::WindowOptions options;
  options.software = driver == "software";
  if (!options.software) options.renderDriver = driver;
  options.width = static_cast<int>(state.range(0));
  options.height = static_cast<int>(state.range(1));
  std::string error;
  auto window = hokm::ui::Window::Open(options, &error);
  if (!window || (!options.software && window->rendererName() != driver)) {
    state.SkipWithError((error.empty() ? "no " + driver + " renderer" : error).c_str());
    return;
  }
  hokm::StartClientServices();
  hokm::PrepareShotMatch(5);
  StepClock clock;
  hokm::ui::UiApp app(*window, hokm::Scheduler::Instance(), clock);
  hokm::ui::SceneManager::Instance().LoadNow("Game");
  uint32_t pixel = 0;
  const SDL_Rect one{0, 0, 1, 1};
  std::vector<double> ms;
  ms.reserve(kFrames);
  double redrawn = 0;
  const double screen = static_cast<double>(options.width) * options.height;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    clock.now += 1.0 / 60;
    app.Frame();
    SDL_RenderReadPixels(window->renderer(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
    redrawn += window->context().RedrawnPixels() / screen;
  }
  // The share of the screen drawn again per frame (the rest was kept from the frame before).
  state.counters["redrawn_pct"] = 100 * redrawn / std::max<size_t>(1, ms.size());
  // How far the replay got: tricks played in the minute measured.
  if (hokm::GameTable* table = hokm::GameTable::Instance())
    state.counters["tricks"] = table->gm().stats.tricks;
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) {
    return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))];
  };
  state.counters["p50_ms"] = at(0.5);
  state.counters["p90_ms"] = at(0.9);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = ms.back();
  state.counters["fps_p50"] = 1000 / at(0.5);
  state.counters["fps_p99"] = 1000 / at(0.99);
  state.SetLabel(window->rendererName() + " " + std::to_string(options.width) + "x" +
                 std::to_string(options.height));
  hokm::StopClientServices();
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{720, 1280}, std::pair{1440, 3120}}) b->Args({w, h});
  b->ArgNames({"w", "h"})->Iterations(kFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_Match_Software(benchmark::State& s) {
  ReplayMatch(s, "software");
}
void BM_Match_GLES(benchmark::State& s) {
  ReplayMatch(s, "opengles2");
}
BENCHMARK(BM_Match_Software)->Apply(Sizes);
BENCHMARK(BM_Match_GLES)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  // The offscreen driver runs without a display and offers EGL (Mesa) for OpenGL ES.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
