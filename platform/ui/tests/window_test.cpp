/*
 * Runs one window, one scene and one UiApp through a chain of frames, with input queued as SDL
 * events before each call to Frame. A call to Frame drains the queue, and the test then reads the
 * results from the Input singleton, the click counter and the field's text. The steps build on
 * each other: a click, then typing into the focused field, then a press and release queued
 * together.
 */
#include "platform/ui/window.h"

#include <gtest/gtest.h>

#include "platform/runtime/frame_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scene.h"
#include "platform/ui/ui_app.h"

namespace hokm::ui {
namespace {

// ASSERT_EQ returns from this helper alone, so a refused event fails the test but does not stop
// its body. SDL copies the event into its queue, which lets callers change and push the same
// variable again.
void Push(SDL_Event e) {
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PushMouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  Push(e);
}

// The real window on SDL's dummy driver with the software renderer: events go in through
// SDL's queue and come out as clicks, the back key, typed text and touches.
TEST(WindowTest, EventsReachTheSceneThroughTheFrame) {
  WindowOptions options;
  options.software = true;
  std::string error;
  auto window = Window::Open(options, &error);
  ASSERT_NE(window, nullptr) << error;
  Scheduler::ResetInstance();
  SceneManager::ResetInstance();
  int clicks = 0;
  InputField* field = nullptr;
  // The builder lambda fills `field`, so the pointer stays null until the scene has been built.
  SceneManager::Instance().Register("Home", [&](Scene& s) {
    auto* button = s.root().Make<Button>("ok", "باشه", Vec2{200, 80});
    button->position = {360, 640};
    button->onClick = [&](const PointerEvent&) { ++clicks; };
    field = s.root().Make<InputField>("name", Vec2{300, 60});
    field->position = {360, 300};
  });
  SceneManager::Instance().LoadNow("Home");
  VirtualClock clock;
  UiApp app(*window, Scheduler::Instance(), clock);

  PushMouse(SDL_MOUSEBUTTONDOWN, 360, 640);
  app.Frame();
  ASSERT_EQ(Input::Instance().frame().touches.size(), 1u);
  EXPECT_EQ(Input::Instance().frame().touches[0].phase, TouchPhase::kBegan);
  // The release is 2 pixels right of the press and 1 below it, and must still count as a click.
  PushMouse(SDL_MOUSEBUTTONUP, 362, 641);
  app.Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Input::Instance().frame().touches[0].phase, TouchPhase::kEnded);

  field->Focus();
  // Text, backspace and escape all wait in the queue for one frame, so their order matters: the
  // backspace has to find the typed word already in the field.
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "سلام");
  Push(text);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_BACKSPACE;
  Push(key);
  key.key.keysym.sym = SDLK_ESCAPE;
  Push(key);
  clock.Advance(1.0 / 60);
  app.Frame();
  // Backspace takes a whole letter, not a byte: 8 bytes of UTF-8 become 6.
  EXPECT_EQ(field->text(), "سلا");
  EXPECT_TRUE(Input::Instance().BackPressed());
  EXPECT_TRUE(Input::Instance().frame().touches.empty());

  // A tap within one frame still reports its end, one frame later.
  PushMouse(SDL_MOUSEBUTTONDOWN, 100, 100);
  PushMouse(SDL_MOUSEBUTTONUP, 100, 100);
  app.Frame();
  ASSERT_EQ(Input::Instance().frame().touches.size(), 1u);
  EXPECT_EQ(Input::Instance().frame().touches[0].phase, TouchPhase::kBegan);
  app.Frame();
  ASSERT_EQ(Input::Instance().frame().touches.size(), 1u);
  EXPECT_EQ(Input::Instance().frame().touches[0].phase, TouchPhase::kEnded);
  app.Frame();
  EXPECT_TRUE(Input::Instance().frame().touches.empty());
  SceneManager::ResetInstance();
  Scheduler::ResetInstance();
}

}  // namespace
}  // namespace hokm::ui
