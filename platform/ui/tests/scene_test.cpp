/*
 * Checks when scene loads take effect and what a load ends or leaves alone. The Home scene starts
 * a tween, an endless routine and a delayed call; switching to Game must stop them and destroy
 * Home's objects. Both singletons are reset around each test, and Frames plays the main loop:
 * advance the scheduler, then apply a pending load.
 */
#include "platform/ui/scene.h"

#include <gtest/gtest.h>

#include "platform/runtime/scheduler.h"
#include "platform/ui/tween.h"

namespace hokm::ui {
namespace {

struct Probe : SceneObject {
  explicit Probe(int& deaths) : deaths(deaths) {}
  ~Probe() override { ++deaths; }
  int& deaths;
};

// Has no end of its own, so it stops only when its owner's work is cancelled.
Routine Count(int& ticks) {
  while (true) {
    co_await WaitForSeconds{0.1};
    ++ticks;
  }
}

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scheduler::ResetInstance();
    SceneManager::ResetInstance();
    auto& scenes = SceneManager::Instance();
    scenes.Register("Home", [this](Scene& s) {
      s.Add<Probe>(homeDeaths);
      Node* n = s.root().Make<Node>("moving");
      tween::Move(*n, {500, 0}, 10);
      Scheduler::Instance().Start(Count(ticks), s.owner());
      Scheduler::Instance().Invoke([this] { ++calls; }, 1, TimeKind::kGame, s.owner());
    });
    // Starts no work, so anything the scheduler still holds after the switch was left by Home.
    scenes.Register("Game", [](Scene& s) { s.root().Make<Node>("table"); });
  }
  void TearDown() override {
    // Scenes go first, while the scheduler that runs their work still exists.
    SceneManager::ResetInstance();
    Scheduler::ResetInstance();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Scheduler::Instance().Advance(0.05);
      SceneManager::Instance().ApplyPending();
    }
  }
  int homeDeaths = 0, ticks = 0, calls = 0;
};

TEST_F(SceneTest, LoadHappensAtTheEndOfTheFrameAndCancelsTheOldScenesWork) {
  auto& scenes = SceneManager::Instance();
  scenes.LoadNow("Home");
  // Four frames make 0.2 seconds: time for the 0.1 second routine to tick, but well short of the
  // one second call.
  Frames(4);
  const int ticksBefore = ticks;
  EXPECT_GT(ticksBefore, 0);
  scenes.LoadScene("Game");
  EXPECT_EQ(scenes.active()->name(), "Home");  // still this frame
  // Two seconds, far past the moment the delayed call was due. The first frame still advances Home
  // once before the load is applied.
  Frames(40);
  EXPECT_EQ(scenes.active()->name(), "Game");
  EXPECT_EQ(homeDeaths, 1);
  EXPECT_EQ(ticks, ticksBefore);
  EXPECT_EQ(calls, 0);  // the delayed call of the unloaded scene never ran
  EXPECT_EQ(Scheduler::Instance().RoutineCount(), 0u);
}

TEST_F(SceneTest, KeptObjectsAndOverlaySurviveLoadsAndUnknownScenesAreRefused) {
  auto& scenes = SceneManager::Instance();
  int keptDeaths = 0;
  scenes.KeepAcrossScenes(std::make_unique<Probe>(keptDeaths));
  scenes.overlay().Make<Node>("toast");
  scenes.LoadNow("Home");
  scenes.LoadScene("Nowhere");
  EXPECT_TRUE(scenes.pendingScene().empty());
  scenes.LoadScene("Game");
  Frames(1);
  EXPECT_EQ(keptDeaths, 0);
  EXPECT_NE(scenes.overlay().FindChild("toast"), nullptr);
}

}  // namespace
}  // namespace hokm::ui
