// Frame times of the UI layer as the client draws them (events, one frame-loop step with its
// routines, updates and tweens, layout, drawing, present), headless on SDL's offscreen video
// driver, with the software renderer and with the OpenGL ES 2 renderer (Mesa's EGL here):
//   empty  the background alone: what clearing, presenting and waiting for the frame cost
//   demo   the demo scene
//   cards  52 card sprites fanned in four hands, every card moving and turning each frame,
//          with 30 labels moving across the table
//   list   a list of N rows (panel and two labels each) flung up and down without pause
// each at 720x1280 and 1440x3120. A GPU frame ends with glFinish, so it is counted until the
// GPU has finished it, not only until it was handed over (reading a pixel back instead costs
// Mesa's rasteriser some milliseconds more than the frame itself at 1440x3120).
// Reported: frame-time percentiles (p50, p90, p99, max in ms) and fps at the median.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/desktop_client.h"
#include "platform/runtime/frame_loop.h"
#include "platform/ui/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/scene.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/ui_app.h"
#include "testing/temp_dir.h"

namespace {
using hokm::ui::Vec2;

constexpr int kWarmup = 30;
constexpr int kFrames = 240;

class StepClock final : public hokm::Clock {
 public:
  double Now() const override { return now; }
  double now = 0;
};

void BuildCards(hokm::ui::Scene& scene) {
  scene.background = hokm::ui::Color{18, 92, 60, 255};
  auto* world = scene.root().Make<hokm::ui::WorldLayer>();
  world->camera.orthographicSize = 3.6f * world->camera.viewport.y / world->camera.viewport.x;
  static const char* kRanks[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
  static const char* kSuits[] = {"♠", "♥", "♦", "♣"};
  std::vector<hokm::ui::Node*> hands;
  for (int seat = 0; seat < 4; ++seat) {
    auto* hand = world->Make<hokm::ui::Node>("hand");
    hand->rotation = seat * 90.0f;
    hands.push_back(hand);
    for (int i = 0; i < 13; ++i) {
      auto* card = hand->Make<hokm::ui::Panel>("card", 0.1f);
      card->size = {1.0f, 1.45f};
      card->color = {252, 252, 248, 255};
      auto* face = card->Make<hokm::ui::Label>("face", std::string(kRanks[i]) + kSuits[seat], 0.4f);
      face->size = card->size;
      face->color = seat % 3 ? hokm::ui::Color{200, 30, 40, 255} : hokm::ui::Color{20, 20, 20, 255};
    }
  }
  std::vector<hokm::ui::Label*> labels;
  for (int i = 0; i < 30; ++i) {
    auto* label = scene.root().Make<hokm::ui::Label>(
        "label", i % 2 ? "بازیکن " + std::to_string(i) : "Player " + std::to_string(i), 28);
    label->size = {240, 44};
    labels.push_back(label);
  }
  hokm::Scheduler::Instance().AddUpdate(
      [hands, labels](double) {
        const double t = hokm::Scheduler::Instance().time();
        for (size_t seat = 0; seat < hands.size(); ++seat) {
          const auto& cards = hands[seat]->children();
          const float spread = 6 + 2 * static_cast<float>(std::sin(t * 2 + seat));
          for (size_t i = 0; i < cards.size(); ++i) {
            const float angle = (static_cast<float>(i) - 6) * spread;
            const float rad = angle * 3.14159265f / 180;
            cards[i]->rotation = -angle;
            cards[i]->position = {3.2f * std::sin(rad), -2.2f + 3.2f * (std::cos(rad) - 1)};
          }
        }
        for (size_t i = 0; i < labels.size(); ++i)
          labels[i]->position = {360 + 250 * static_cast<float>(std::sin(t + i)),
                                 100 + 40.0f * i + 20 * static_cast<float>(std::cos(t * 1.3 + i))};
      },
      scene.owner());
}

void BuildList(hokm::ui::Scene& scene, int rows) {
  scene.background = hokm::ui::Color{18, 92, 60, 255};
  auto* list = scene.root().Make<hokm::ui::ScrollList>("list", Vec2{680, 600});
  list->anchors = hokm::ui::Anchors::Fill({.top = 40, .bottom = 40, .left = 20, .right = 20});
  list->SetRows(
      rows, 96,
      [] {
        auto row = std::make_unique<hokm::ui::Panel>("row", 14);
        row->size = {660, 88};
        row->color = {255, 255, 255, 40};
        auto* name = row->Make<hokm::ui::Label>("name", "", 30);
        name->size = {400, 88};
        name->position = {-110, 0};
        auto* score = row->Make<hokm::ui::Label>("score", "", 30);
        score->size = {200, 88};
        score->position = {210, 0};
        return row;
      },
      [](hokm::ui::Node& row, int index) {
        static_cast<hokm::ui::Label&>(*row.children()[0]).text =
            (index % 2 ? "بازیکن شماره " : "Player ") + std::to_string(index);
        static_cast<hokm::ui::Label&>(*row.children()[1]).text = std::to_string(index * 37 % 9001);
      });
  // Flung again the moment a glide ends, alternately down and up the list.
  hokm::Scheduler::Instance().AddUpdate(
      [list, down = true](double) mutable {
        if (list->gliding()) return;
        if (list->offset() >= list->ContentHeight() - list->size.y - 1) down = false;
        if (list->offset() <= 1) down = true;
        list->Fling(down ? 6000.0f : -6000.0f);
      },
      scene.owner());
}

enum Subject { kEmpty, kDemo, kCards, kList };

void RunFrames(benchmark::State& state, const std::string& driver, Subject subject) {
  hokm::testing::TempDir data(true);
  hokm::ui::WindowOptions options;
  options.software = driver == "software";
  if (!options.software) options.renderDriver = driver;
  options.width = static_cast<int>(state.range(0));
  options.height = static_cast<int>(state.range(1));
  const int rows = static_cast<int>(state.range(2));
  std::string error;
  auto window = hokm::ui::Window::Open(options, &error);
  if (!window || (!options.software && window->rendererName() != driver)) {
    state.SkipWithError((error.empty() ? "no " + driver + " renderer" : error).c_str());
    return;
  }
  hokm::StartClientServices();
  auto& scenes = hokm::ui::SceneManager::Instance();
  scenes.Register("Cards", BuildCards);
  scenes.Register("List", [rows](hokm::ui::Scene& s) { BuildList(s, rows); });
  StepClock clock;
  hokm::ui::UiApp app(*window, hokm::Scheduler::Instance(), clock);
  scenes.Register("Empty", [](hokm::ui::Scene& s) {
    s.background = hokm::ui::Color{18, 92, 60, 255};
  });
  const char* names[] = {"Empty", "Demo", "Cards", "List"};
  scenes.LoadNow(names[subject]);
  using Finish = void (*)();
  const auto finish =
      options.software ? nullptr : reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
  auto frame = [&] {
    clock.now += 1.0 / 60;  // game time as at 60 frames per second
    app.Frame();
    if (finish) {
      SDL_RenderFlush(window->renderer());
      finish();
    }
  };
  for (int i = 0; i < kWarmup; ++i) frame();
  std::vector<double> ms;
  double redrawn = 0;
  const double screen = static_cast<double>(options.width) * options.height;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
    redrawn += window->context().RedrawnPixels() / screen;
  }
  // The share of the window drawn again per frame (the rest was kept from the frame before).
  state.counters["redrawn_pct"] = 100 * redrawn / std::max<size_t>(1, ms.size());
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) {
    return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))];
  };
  state.counters["p50_ms"] = at(0.5);
  state.counters["p90_ms"] = at(0.9);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = ms.back();
  state.counters["fps_p50"] = 1000 / at(0.5);
  state.SetLabel(window->rendererName() + " " + std::to_string(options.width) + "x" +
                 std::to_string(options.height));
  hokm::StopClientServices();
}

// Every subject on both renderers at both sizes; the list at three lengths, to show that its
// frame does not grow with the number of rows.
void RegisterAll() {
  struct Case {
    const char* name;
    Subject kind;
    std::vector<int> rows;
  };
  const Case cases[] = {{"Empty", kEmpty, {0}},
                        {"Demo", kDemo, {0}},
                        {"Cards", kCards, {0}},
                        {"List", kList, {100, 1000, 10000}}};
  for (const char* driver : {"software", "opengles2"})
    for (const Case& subject : cases) {
      const std::string name = std::string("BM_") + subject.name + "/" + driver;
      auto* b = benchmark::RegisterBenchmark(
          name.c_str(), [driver, kind = subject.kind](benchmark::State& state) {
            RunFrames(state, driver, kind);
          });
      for (int rows : subject.rows)
        for (auto [w, h] : {std::pair{720, 1280}, std::pair{1440, 3120}}) b->Args({w, h, rows});
      b->ArgNames({"w", "h", "rows"})
          ->Iterations(kFrames)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
}

}  // namespace

int main(int argc, char** argv) {
  // The offscreen driver runs without a display and offers EGL, so the OpenGL ES renderer runs
  // on Mesa as well as the software one on a plain framebuffer.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
