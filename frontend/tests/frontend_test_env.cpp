#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// Headless and silent: no display, no sound card needed.
class HeadlessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);
}  // namespace

// fontconfig and SDL keep caches for the life of the process; they are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libSDL2\nleak:libfreetype\nleak:libharfbuzz\n";
}
