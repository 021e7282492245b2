#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/runtime/scheduler.h"
#include "platform/ui/scene.h"

namespace {
// Every UI test runs headless and silent: no display, no sound card needed.
class HeadlessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  void TearDown() override {
    hokm::ui::SceneManager::ResetInstance();
    hokm::Scheduler::ResetInstance();
  }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);
}  // namespace

// SDL and the font libraries keep caches for the life of the process; not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libSDL2\nleak:libfreetype\nleak:libharfbuzz\n";
}
