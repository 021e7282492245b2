/*
 * Feeds back presses, typed text and pointer events to the UI and checks the state they leave. The
 * field tests work on a bare InputField and move time by hand through the Scheduler singleton, so
 * they reset it before and after. The window test goes the whole way: it pushes SDL events, and
 * UiApp::Frame carries them to the scene's nodes and the focused field. The overflow tests measure
 * what a label would draw against its box, and the last test compares rendered fields with golden
 * pictures.
 */
#include <gtest/gtest.h>

#include "platform/runtime/frame_loop.h"
#include "platform/runtime/scheduler.h"
#include "platform/ui/back_stack.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "platform/ui/offscreen_canvas.h"
#include "platform/ui/scene.h"
#include "platform/ui/tests/ui_test_env.h"
#include "platform/ui/text_events.h"
#include "platform/ui/ui_app.h"
#include "platform/ui/window.h"

namespace hokm::ui {
namespace {

// The second argument of Push is the owner. Popping the panel by its id leaves dialog over screen:
// the first Back runs dialog, which pops itself, and the second reaches screen. Screen's callback
// does not pop itself; after RemoveOwned(1) nothing is left and the last Back returns false.
TEST(BackStackTest, TheTopEntryRunsAndEntriesGoWithTheirOwner) {
  BackStack::ResetInstance();
  BackStack& stack = BackStack::Instance();
  std::vector<std::string> log;
  stack.Push([&] { log.push_back("screen"); }, 1);
  // Declared ahead of the Push because the callback captures it by reference: the id is known only
  // once Push returns, and is read later, when Back runs the callback.
  uint64_t dialog = 0;
  dialog = stack.Push(
      [&] {
        log.push_back("dialog");
        stack.Pop(dialog);
      },
      1);
  const uint64_t panel = stack.Push([&] { log.push_back("panel"); }, 2);
  stack.Pop(panel);  // closed by its own button
  EXPECT_TRUE(stack.Back());
  EXPECT_TRUE(stack.Back());
  stack.RemoveOwned(1);
  EXPECT_FALSE(stack.Back());
  EXPECT_EQ(log, (std::vector<std::string>{"dialog", "screen"}));
}

class InputEditingTest : public ::testing::Test {
 protected:
  void SetUp() override { Scheduler::ResetInstance(); }
  void TearDown() override {
    // Unfocused first, while the scheduler that the field was focused under still exists.
    field.Unfocus();
    Scheduler::ResetInstance();
  }
  InputField field{"name", {400, 70}};
};

TEST_F(InputEditingTest, CaretSitsAtTheEndOfTheTextInEitherDirectionAndBlinks) {
  field.Focus();
  field.TypeText("Ali");
  // CaretX is measured from the middle of the field, so the edges of this 400-wide field lie at
  // -200 and 200 and the sign tells the side.
  const float latin = field.CaretX();
  EXPECT_LT(latin, 0);  // left to right from the left edge: a short word ends left of centre
  EXPECT_GT(latin, -200 + 12);
  field.SetText("علی");
  const float persian = field.CaretX();
  EXPECT_GT(persian, 0);  // right to left from the right edge: it ends right of centre
  EXPECT_LT(persian, 200 - 12);
  field.SetText("علی رضایی");
  EXPECT_LT(field.CaretX(), persian);  // longer Persian text ends further left

  EXPECT_TRUE(field.CaretVisible());
  // The extra 0.01 carries the clock just past the first toggle. The next full period then ends
  // 0.01 past the second one, so each Advance crosses exactly one toggle.
  Scheduler::Instance().Advance(InputField::kBlinkSeconds + 0.01);
  EXPECT_FALSE(field.CaretVisible());
  Scheduler::Instance().Advance(InputField::kBlinkSeconds);
  EXPECT_TRUE(field.CaretVisible());
  field.Unfocus();
  EXPECT_FALSE(field.CaretVisible());
}

TEST_F(InputEditingTest, CompositionShowsUntilTypedAndBackspaceLeavesItToTheInputMethod) {
  std::string changed;
  field.onValueChanged = [&](const std::string& t) { changed = t; };
  field.Focus();
  field.TypeText("نام ");
  // A composition is held apart from the text: text() keeps only what was committed until TypeText
  // replaces the composition and reports the whole new text through onValueChanged.
  field.SetComposition("سل", 2);
  EXPECT_EQ(field.text(), "نام ");
  EXPECT_EQ(field.composition(), "سل");
  field.Backspace();  // the input method's
  EXPECT_EQ(field.text(), "نام ");
  field.TypeText("سلام");  // committed
  EXPECT_EQ(field.text(), "نام سلام");
  EXPECT_EQ(field.composition(), "");
  EXPECT_EQ(changed, "نام سلام");
}

struct FitCase {
  const char* name;
  Overflow overflow;
  std::string text;
};

class OverflowTest : public ::testing::TestWithParam<FitCase> {};

// What each rule draws for a long nickname in a small box.
TEST_P(OverflowTest, LongTextFitsItsBox) {
  Label label("nick", GetParam().text, 30);
  label.size = {200, 50};
  label.overflow = GetParam().overflow;
  auto [shown, pixels] = label.Fitted(30);
  TextRenderer* renderer = TextRenderer::Instance();
  ASSERT_NE(renderer, nullptr);
  auto [w, h] = renderer->Measure(shown, {pixels, 0});
  EXPECT_LE(w, 200);
  if (GetParam().overflow == Overflow::kEllipsis) {
    EXPECT_EQ(pixels, 30);
    // The ellipsis takes three bytes in UTF-8, so cutting three bytes off the end removes it
    // exactly.
    EXPECT_EQ(shown.substr(shown.size() - 3), "…");
    // Searching backwards from position 0 can match only at the start, which makes this a
    // starts-with test.
    EXPECT_EQ(GetParam().text.rfind(shown.substr(0, shown.size() - 3), 0), 0u);  // a prefix
  } else {
    EXPECT_LT(pixels, 30);
    EXPECT_EQ(shown, GetParam().text);
  }
}

// The last argument names each instance after FitCase::name, so the names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, OverflowTest,
    ::testing::Values(FitCase{"EllipsisLatin", Overflow::kEllipsis, "TheLuckiestPlayerOfAll"},
                      FitCase{"EllipsisPersian", Overflow::kEllipsis,
                              "خوش‌شانس‌ترین بازیکن دنیا"},
                      FitCase{"Shrink", Overflow::kShrink, "TheLuckiestPlayer"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OverflowGrow, AWrappedLabelTakesTheHeightOfItsLines) {
  Label label("about", "یک دو سه چهار پنج شش هفت هشت نه ده یازده دوازده سیزده", 30);
  // The starting height of 10 is too small for the text, so a pass shows that Measure replaced it
  // with a whole number of lines.
  label.size = {200, 10};
  label.wrap = true;
  label.overflow = Overflow::kGrow;
  label.Measure();
  TextRenderer* renderer = TextRenderer::Instance();
  ASSERT_NE(renderer, nullptr);
  const int line = renderer->LineHeight(30);
  EXPECT_GE(label.size.y, 3 * line);
  EXPECT_EQ(static_cast<int>(label.size.y) % line, 0);
}

// SDL_PushEvent returns 1 only when the event was queued; 0 means a filter dropped it. The
// assertion returns from this helper alone, so a failure is recorded but the calling test goes on.
void Push(SDL_Event e) {
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Through the real window: losing focus in the middle of a drag ends it, cancelled.
TEST(WindowInputTest, FocusLossCancelsADragAndEditingEventsReachTheField) {
  std::string error;
  WindowOptions options;
  options.software = true;
  auto window = Window::Open(options, &error);
  ASSERT_NE(window, nullptr) << error;
  Scheduler::ResetInstance();
  SceneManager::ResetInstance();
  std::vector<std::string> log;
  // Set by the scene's builder below and owned by the scene's node tree, so it may be used only
  // while that scene is loaded.
  InputField* field = nullptr;
  SceneManager::Instance().Register("Home", [&](Scene& s) {
    Node* card = s.root().Make<Node>("card");
    card->position = {360, 640};
    card->size = {100, 140};
    card->raycastTarget = true;
    card->onDrag = [card](const PointerEvent& e) { card->position = e.position; };
    card->onEndDrag = [&](const PointerEvent& e) { log.push_back(e.cancelled ? "cancel" : "end"); };
    field = s.root().Make<InputField>("name", Vec2{300, 60});
    field->position = {360, 200};
  });
  SceneManager::Instance().LoadNow("Home");
  VirtualClock clock;
  UiApp app(*window, Scheduler::Instance(), clock);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  // In SDL's field order: type, timestamp, window, mouse, button, state, clicks, padding, x, y.
  // The press lands on the card's own position.
  e.button = {SDL_MOUSEBUTTONDOWN, 0, 0, 0, SDL_BUTTON_LEFT, SDL_PRESSED, 1, 0, 360, 640};
  Push(e);
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.x = 460;
  m.motion.y = 700;
  Push(m);
  // One frame takes both queued events, the press and a move of 100 by 60, so the drag is under
  // way before focus is lost.
  app.Frame();
  EXPECT_EQ(app.router().active(), 1u);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(focus);
  app.Frame();
  EXPECT_EQ(log, std::vector<std::string>{"cancel"});
  EXPECT_EQ(app.router().active(), 0u);

  field->Focus();
  SDL_Event edit{};
  edit.type = SDL_TEXTEDITING;
  std::snprintf(edit.edit.text, sizeof edit.edit.text, "%s", "سل");
  Push(edit);
  app.Frame();
  EXPECT_EQ(field->composition(), "سل");
  // Text from outside the keyboard (a page's field) longer than one event, Persian letters of
  // two bytes each and a four-byte emoji across the cuts: all of it, no character split.
  const std::string typed = "محمدرضا سلطان‌پور 😀 " + std::string(20, 'x') + "😀";
  // The pieces are all queued before the single Frame, which must therefore deliver every one of
  // them, in order.
  ASSERT_TRUE(PushTextInput(typed));
  app.Frame();
  EXPECT_EQ(field->text(), typed);
  // The field lets go of the focus before the scene that owns it is torn down.
  field->Unfocus();
  SceneManager::ResetInstance();
  Scheduler::ResetInstance();
}

}  // namespace
}  // namespace hokm::ui

namespace hokm::ui {
namespace {

// A focused field as it looks: the caret at the end of the text on the side the text runs
// to, the input method's unfinished letters underlined after it.
TEST(InputFieldLook, CaretAndCompositionInBothDirections) {
  struct Case {
    const char* golden;
    const char* typed;
    const char* composing;
  };
  for (const Case& c :
       {Case{"field_persian.png", "علی ", "رضا"}, Case{"field_latin.png", "Ali ", "Re"}}) {
    Scheduler::ResetInstance();
    OffscreenCanvas canvas(420, 90);
    Node root;
    root.pivot = {0, 0};
    auto* field = root.Make<InputField>("name", Vec2{400, 70});
    // The centre of the 420x90 canvas, which leaves a margin of 10 around the 400x70 field.
    field->position = {210, 45};
    field->Focus();
    field->TypeText(c.typed);
    field->SetComposition(c.composing, 0);
    auto result =
        CompareWithGolden(canvas.Render(root, {18, 92, 60, 255}), testing::GoldenPath(c.golden));
    EXPECT_TRUE(result.ok) << result.message;
    // Both root and the field die at the end of each pass, so the focus is given up before that.
    field->Unfocus();
  }
}

}  // namespace
}  // namespace hokm::ui
