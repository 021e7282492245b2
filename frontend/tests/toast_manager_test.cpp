/*
 * Checks which toasts appear, for how long and in which colour. Each test hands its requests to
 * ShowToast before any frame runs, so the first takes the screen and the others meet a busy one.
 * Watch then steps the frames and turns the panel's state into a list of Shown records, which the
 * tests compare.
 */
#include "frontend/toast_manager.h"

#include "frontend/tests/frontend_fixture.h"

namespace hokm::testing {
namespace {

// What appeared on screen: each toast with the time it came and went.
struct Shown {
  std::string text;
  // The start is the manager's own startTime; the end is the time of the frame that noticed it,
  // and -1 until then.
  double from, to;
  ui::Color color;
};

class ToastTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    toasts = scene().Add<ToastManager>(scene(), 1.5);
  }
  // Runs frames and records every toast that shows.
  void Watch(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      Frame();
      const bool on = toasts->toastObject->active;
      // The next queued toast is enabled in the same call that hides the last, so the panel is
      // never seen inactive between them. A new startTime is what tells them apart.
      const bool changed = !shown.empty() && shown.back().from != toasts->startTime;
      if (!shown.empty() && shown.back().to < 0 && (!on || changed)) shown.back().to = Now();
      if (on && (shown.empty() || changed))
        shown.push_back({toasts->text->text, toasts->startTime, -1, toasts->text->color});
    }
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& s : shown) texts.push_back(s.text);
    return texts;
  }
  ToastManager* toasts = nullptr;
  std::vector<Shown> shown;
};

TEST_F(ToastTest, RepeatsAreDroppedAgainstTheScreenOrTheHeadOfTheQueue) {
  struct Case {
    std::vector<std::string> asked;
    std::vector<std::string> seen;
  };
  // In A, B, A the second A is compared with B, the head of the queue, and not with the A on
  // screen, so it is kept.
  for (const Case& c : {Case{{"A", "A", "A"}, {"A"}}, Case{{"A", "B", "B"}, {"A", "B"}},
                        Case{{"A", "B", "A"}, {"A", "B", "A"}}}) {
    shown.clear();
    for (const auto& text : c.asked) toasts->ShowToast(text, 0, 1);
    Watch(6);
    EXPECT_EQ(Texts(), c.seen);
  }
}

TEST_F(ToastTest, AQueuedToastStaysForTheDesignTimeNotItsOwnSeconds) {
  toasts->ShowToast("first", 0, 2);
  toasts->ShowToast("second", 0, 5);
  Watch(8);
  ASSERT_EQ(Texts(), (std::vector<std::string>{"first", "second"}));
  EXPECT_NEAR(shown[0].to - shown[0].from, 2, 0.05);
  EXPECT_NEAR(shown[1].to - shown[1].from, 1.5, 0.05);
  EXPECT_DOUBLE_EQ(toasts->showTime, toasts->baseShowTime);
}

TEST_F(ToastTest, ColourTravelsWithItsTextAndStateThreeKeepsTheColour) {
  toasts->ShowToast("A", 2, 1);
  toasts->ShowToast("A", 0, 1);  // dropped: the same as the toast on screen
  toasts->ShowToast("B", 1, 1);
  toasts->ShowToast("C", 3, 1);
  toasts->ShowToast("D", 0, 1);
  // A stays 1 s and the three queued toasts 1.5 s each, 5.5 s in all, so 6 s shows every one.
  Watch(6);
  ASSERT_EQ(Texts(), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(shown[0].color, toasts->redColor);
  EXPECT_EQ(shown[1].color, toasts->greenColor);
  EXPECT_EQ(shown[2].color, toasts->greenColor);  // state 3: unchanged from B
  EXPECT_EQ(shown[3].color, toasts->blackColor);
}

TEST_F(ToastTest, FirstManagerAliveIsTheInstanceAndARemovedOneLeavesNoTimer) {
  EXPECT_EQ(ToastManager::Instance(), toasts);
  auto* second = scene().Add<ToastManager>(scene());
  EXPECT_EQ(ToastManager::Instance(), toasts);
  toasts->ShowToast("A", 0, 1);
  toasts->ShowToast("B", 0, 1);
  scene().Remove(toasts);
  EXPECT_EQ(ToastManager::Instance(), nullptr);
  // The removed manager's timer would otherwise wake into freed memory and show "B".
  EXPECT_EQ(Scheduler::Instance().RoutineCount(), 0u);
  // Runs well past the 1 s of A, when a timer left behind would fire.
  RunFor(3);
  (void)second;
}

}  // namespace
}  // namespace hokm::testing
