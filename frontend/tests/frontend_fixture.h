/*
 * Gives frontend tests a known starting state and a clock they step by hand. SetUp resets the
 * shared singletons, builds the sound and user data objects and loads an empty scene; tests then
 * move time on with Frame or RunFor.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "frontend/sound_manager.h"
#include "frontend/user_data.h"
#include "platform/prefs/prefs.h"
#include "platform/runtime/scheduler.h"
#include "platform/ui/audio.h"
#include "platform/ui/back_stack.h"
#include "platform/ui/language.h"
#include "platform/ui/scene.h"
#include "platform/ui/viewport.h"
#include "testing/temp_dir.h"

namespace hokm::testing {

// A fresh data folder, fresh stores and singletons, a silent recording audio backend and one
// scene "Test" to build in; time runs on the virtual clock in 60 Hz frames.
class FrontendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Viewport::Instance().Fit({720, 1280});
    ui::SetLanguage(ui::Language::kEnglish);
    ui::BackStack::ResetInstance();
    PlainPrefs::ResetInstance();
    ProtectedPrefs::ResetInstance();
    Scheduler::ResetInstance();
    // Must precede SoundManager::Create, which would return a surviving instance and drop the new
    // backend, leaving `audio` dangling.
    ui::SceneManager::ResetInstance();
    auto audio = std::make_unique<ui::NullAudio>();
    // The raw pointer is taken before the move; SoundManager owns the backend.
    this->audio = audio.get();
    sound = &SoundManager::Create(std::move(audio), rng);
    sound->LoadClips("sounds");
    data = &UserData::Create();
    ui::SceneManager::Instance().Register("Test", [](ui::Scene&) {});
    ui::SceneManager::Instance().LoadNow("Test");
  }
  void TearDown() override {
    // The scenes go before the Scheduler because SoundManager, kept by the SceneManager, stops its
    // music watcher there when destroyed.
    ui::SceneManager::ResetInstance();
    Scheduler::ResetInstance();
    PlainPrefs::ResetInstance();
    ProtectedPrefs::ResetInstance();
  }
  ui::Scene& scene() { return *ui::SceneManager::Instance().active(); }
  void Frame() {
    Scheduler::Instance().Advance(1.0 / 60);
    ui::SceneManager::Instance().ApplyPending();
  }
  void RunFor(double seconds) {
    // Rounds to the nearest frame: 0.5 s runs 30 frames.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) Frame();
  }
  double Now() const { return Scheduler::Instance().realtime(); }

  TempDir dir{true};
  Random rng{7};
  ui::NullAudio* audio = nullptr;
  SoundManager* sound = nullptr;
  UserData* data = nullptr;
};

}  // namespace hokm::testing
