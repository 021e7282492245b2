/*
 * Checks that a long list lives on a handful of recycled rows, and that a flick carries it on and
 * dies down. Time moves only when a test advances the Scheduler, which makes finger speeds and
 * glides exact. Rows come from two callbacks, one that makes a node and one that binds it to an
 * index, and the fixture counts the calls to both.
 */
#include <gtest/gtest.h>

#include "platform/runtime/scheduler.h"
#include "platform/ui/fling.h"
#include "platform/ui/label.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/scroll_list.h"

namespace hokm::ui {
namespace {

class ListTest : public ::testing::Test {
 protected:
  void SetUp() override { Scheduler::ResetInstance(); }
  void TearDown() override { Scheduler::ResetInstance(); }
  ScrollList* MakeList(int rows) {
    auto* list = root.Make<ScrollList>("list", Vec2{300, 600});
    list->pivot = {0, 0};
    list->SetRows(
        rows, 60,
        [this] {
          ++made;
          auto row = std::make_unique<Label>("row", "", 24);
          row->size = {280, 56};
          return row;
        },
        [this](Node& row, int index) {
          // The cast holds because the callback above makes nothing but Labels.
          ++binds;
          static_cast<Label&>(row).text = std::to_string(index);
        });
    return list;
  }
  // The indexes the live rows show, top to bottom.
  std::vector<std::string> Shown(ScrollList& list) {
    root.Layout();
    std::vector<std::pair<float, std::string>> rows;
    for (const auto& c : list.content()->children())
      if (c->active) rows.push_back({c->position.y, static_cast<Label&>(*c).text});
    // Recycled nodes need not stand in row order among the children, so they are sorted by height
    // on screen.
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> out;
    for (auto& [y, t] : rows) out.push_back(t);
    return out;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Scheduler::Instance().Advance(1.0 / 60);
  }
  Node root;
  int made = 0, binds = 0;
};

TEST_F(ListTest, OnlyTheRowsInViewExistAndScrollingRebindsThem) {
  ScrollList* list = MakeList(1000);
  EXPECT_EQ(Shown(*list).front(), "0");
  EXPECT_EQ(list->RowNodes(), 11u);  // 600 / 60 in view, plus one coming in
  EXPECT_EQ(made, 11);
  // Offset 30030 cuts row 500 in half, and the view ends at 30630, inside row 510: eleven rows
  // show at once, which needs every node.
  list->ScrollTo(60 * 500 + 30);
  auto shown = Shown(*list);
  EXPECT_EQ(shown.front(), "500");
  EXPECT_EQ(shown.back(), "510");
  list->ScrollTo(1e9);  // clamped to the end
  EXPECT_FLOAT_EQ(list->offset(), 1000 * 60 - 600);
  EXPECT_EQ(Shown(*list).back(), "999");
  EXPECT_EQ(made, 11);  // nodes are recycled, never made again
  const int before = binds;
  Shown(*list);
  EXPECT_EQ(binds, before);  // a still list binds nothing
  list->SetRowCount(3);      // the data shrank
  // Three rows take 180 of the 600 units, so the offset must return to 0 and the spare nodes must
  // be inactive.
  EXPECT_EQ(Shown(*list), (std::vector<std::string>{"0", "1", "2"}));
}

TEST_F(ListTest, AFlickGlidesSlowsDownAndStops) {
  ScrollList* list = MakeList(1000);
  PointerRouter router([this] { return std::vector<Node*>{&root}; });
  router.Down(0, {150, 500});
  for (int i = 1; i <= 6; ++i) {  // 40 units a frame upwards: 2400 units/s
    // Time advances before each move, so every sample is 40 units and 1/60 s after the last.
    Frames(1);
    router.Move(0, {150, 500.0f - 40 * i});
  }
  router.Up(0, {150, 260});
  const float released = list->offset();
  // The finger went from 500 to 260, and the list followed it one to one.
  EXPECT_NEAR(released, 240, 1e-3);
  ASSERT_TRUE(list->gliding());
  Frames(6);
  const float early = list->offset() - released;
  Frames(6);
  const float later = list->offset() - released - early;
  EXPECT_GT(early, 0);
  EXPECT_LT(later, early);  // slowing down
  Frames(300);
  EXPECT_FALSE(list->gliding());
  // The glide covers about v / friction = 2400 / 4 units.
  EXPECT_NEAR(list->offset() - released, 600, 60);

  // A finger that rests before it lifts does not fling.
  router.Down(0, {150, 300});
  Frames(1);
  router.Move(0, {150, 200});
  // Ten frames, a sixth of a second, pass without movement, so the earlier move no longer counts
  // as speed.
  Frames(10);
  router.Up(0, {150, 200});
  EXPECT_FALSE(list->gliding());
}

TEST(FlingTest, TheGlideDoesNotDependOnTheFrameRate) {
  auto distance = [](double dt) {
    Fling f;
    f.Begin(0, 0);
    f.Track(0.05, 100);
    f.Release(0.05);  // 2000 units/s
    float total = 0;
    // The cap only keeps a glide that never stops from hanging the test.
    for (int i = 0; i < 100000 && f.gliding(); ++i) total += f.Step(dt);
    return total;
  };
  EXPECT_NEAR(distance(1.0 / 30), distance(1.0 / 120), 5);
  // 100 units in 0.05 s is 2000 units/s, and dividing by the friction of 4 gives 500 units.
  EXPECT_NEAR(distance(1.0 / 60), 2000 / 4.0f, 10);
}

}  // namespace
}  // namespace hokm::ui
