/*
 * Drives a PointerRouter with scripted Down, Move, Up and CancelAll calls and checks which node
 * callbacks run and in what order. The fixture gives the router one root, and each test builds its
 * own nodes under it. Handlers append to a shared log that is compared as a whole, so a missing,
 * extra or misplaced event fails the test. The last test skips the router and checks the geometry
 * under it: rotated nodes and the camera's mapping from screen to world.
 */
#include "platform/ui/pointer_router.h"

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/camera.h"
#include "platform/ui/scroll_list.h"

namespace hokm::ui {
namespace {

class PointerRouterTest : public ::testing::Test {
 protected:
  // The callback hands out the address of root, so nodes that a test adds after construction are
  // still found.
  PointerRouterTest() : router([this] { return std::vector<Node*>{&root}; }) {}

  // The node is centred on `at`: a 50 by 50 box at (100, 100) covers 75 to 125 both ways. A later
  // box lies above an earlier one of the same parent.
  Node* Box(Node& parent, const char* name, Vec2 at, Vec2 size) {
    Node* n = parent.Make<Node>(name);
    n->position = at;
    n->size = size;
    n->raycastTarget = true;
    return n;
  }
  void Record(Node* n) {
    std::string name = n->name();
    n->onPointerDown = [this, name](const PointerEvent&) { log.push_back(name + ".down"); };
    n->onPointerUp = [this, name](const PointerEvent&) { log.push_back(name + ".up"); };
    n->onClick = [this, name](const PointerEvent&) { log.push_back(name + ".click"); };
  }

  Node root;
  PointerRouter router;
  std::vector<std::string> log;
};

TEST_F(PointerRouterTest, TapClicksTheTopmostNodeOnly) {
  Node* back = Box(root, "back", {100, 100}, {200, 200});
  Node* front = Box(root, "front", {100, 100}, {50, 50});
  Record(back);
  Record(front);
  router.Down(0, {100, 100});
  router.Up(0, {102, 101});
  EXPECT_EQ(log, (std::vector<std::string>{"front.down", "front.up", "front.click"}));
  log.clear();
  // Released elsewhere: no click.
  router.Down(0, {100, 100});
  // (180, 180) is outside front (75 to 125) but inside back (0 to 200), so this also shows that
  // the release is not handed to the node under the pointer.
  router.Up(0, {180, 180});
  EXPECT_EQ(log, (std::vector<std::string>{"front.down", "front.up"}));
}

TEST_F(PointerRouterTest, DragRunsBeginDragDropEndInOrderAndNoClick) {
  Node* slot = Box(root, "slot", {400, 400}, {200, 200});
  Node* card = Box(root, "card", {100, 100}, {60, 90});
  Record(card);
  card->onBeginDrag = [&](const PointerEvent&) { log.push_back("card.begin"); };
  card->onDrag = [&](const PointerEvent& e) {
    card->position = e.position;  // the card follows the pointer and ends up over the slot
    log.push_back("card.drag");
  };
  card->onEndDrag = [&](const PointerEvent&) { log.push_back("card.end"); };
  slot->onDrop = [&](const PointerEvent&) { log.push_back("slot.drop"); };

  router.Down(0, {100, 100});
  router.Move(0, {104, 103});  // below the threshold: still a tap
  // The move that crosses the threshold gives both the begin and a first drag, hence two drags in
  // the log for two long moves.
  router.Move(0, {250, 250});
  router.Move(0, {400, 400});
  // By now the card lies over the slot and was added after it, yet the slot must get the drop: the
  // search for a drop target has to pass over the dragged node.
  router.Up(0, {400, 400});
  EXPECT_EQ(log, (std::vector<std::string>{"card.down", "card.begin", "card.drag", "card.drag",
                                           "slot.drop", "card.end", "card.up"}));
}

// A dragged card belongs to its finger: a second finger that lands on it gets nothing from it,
// and losing the window ends the drag without a drop or a tap.
TEST_F(PointerRouterTest, DraggedNodeIsCapturedAndCancellingEndsEveryPointer) {
  Node* slot = Box(root, "slot", {400, 400}, {200, 200});
  Node* card = Box(root, "card", {100, 100}, {60, 90});
  Node* other = Box(root, "other", {600, 100}, {60, 90});
  Record(card);
  Record(other);
  card->onDrag = [&](const PointerEvent& e) { card->position = e.position; };
  card->onEndDrag = [&](const PointerEvent& e) {
    log.push_back(e.cancelled ? "card.cancelled" : "card.end");
  };
  slot->onDrop = [&](const PointerEvent&) { log.push_back("slot.drop"); };
  router.Down(1, {100, 100});
  router.Move(1, {300, 300});
  router.Move(1, {400, 400});
  ASSERT_EQ(router.Dragged(1), card);
  router.Down(2, {400, 400});  // onto the dragged card
  router.Move(2, {500, 500});
  router.Up(2, {500, 500});
  EXPECT_EQ(router.Dragged(1), card);
  EXPECT_EQ(card->position, (Vec2{400, 400}));
  // This finger presses without dragging, so cancelling gives its node an up but no click, while
  // the dragging finger's node gets a cancelled end and then an up.
  router.Down(3, {600, 100});  // another card is free to take
  router.CancelAll();          // focus lost
  EXPECT_EQ(router.active(), 0u);
  router.Up(1, {400, 400});  // the finger's own late up changes nothing
  EXPECT_EQ(log, (std::vector<std::string>{"card.down", "other.down", "card.cancelled", "card.up",
                                           "other.up"}));
}

TEST_F(PointerRouterTest, APointerDownAgainWithoutUpStartsOverCleanly) {
  Node* card = Box(root, "card", {100, 100}, {60, 90});
  Record(card);
  card->onDrag = [&](const PointerEvent&) {};
  card->onEndDrag = [&](const PointerEvent& e) { log.push_back(e.cancelled ? "cancel" : "end"); };
  router.Down(0, {100, 100});
  router.Move(0, {200, 200});
  // The second down must first close the old press, with a cancelled end and an up, before it
  // opens a new one. The tap that follows still clicks, so nothing of the old drag is carried
  // over.
  router.Down(0, {100, 100});  // the up was lost
  router.Up(0, {100, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"card.down", "cancel", "card.up", "card.down", "card.up",
                                           "card.click"}));
}

TEST_F(PointerRouterTest, DragOnAButtonInAListScrollsTheList) {
  auto* list = root.Make<ScrollList>("list", Vec2{300, 200});
  list->position = {150, 100};
  bool clicked = false;
  for (int i = 0; i < 10; ++i) {
    auto item = std::make_unique<Button>("item", "", Vec2{280, 60});
    item->onClick = [&](const PointerEvent&) { clicked = true; };
    list->AddItem(std::move(item));
  }
  // The list covers 0 to 200 in height, so the press lands on a button inside it. The drag must
  // pass to the list and cost the button its click.
  router.Down(0, {150, 150});
  router.Move(0, {150, 100});
  router.Move(0, {150, 50});
  router.Up(0, {150, 50});
  EXPECT_FALSE(clicked);
  // The pointer travels from 150 up to 50, and all 100 count, including the part spent crossing
  // the threshold.
  EXPECT_FLOAT_EQ(list->offset(), 100);
  list->ScrollTo(1e6);  // clamped at the end of the content
  // Ten items of 60 with gaps of 8 make 672 of content; less the 200 in view, the largest offset
  // is 472.
  EXPECT_FLOAT_EQ(list->offset(), 10 * 68 - 8 - 200);
}

TEST_F(PointerRouterTest, DisabledButtonSwallowsTheTap) {
  Node* back = Box(root, "back", {100, 100}, {300, 300});
  Record(back);
  auto* button = root.Make<Button>("ok", "OK", Vec2{100, 50});
  button->position = {100, 100};
  button->interactable = false;
  bool clicked = false;
  button->onClick = [&](const PointerEvent&) { clicked = true; };
  router.Down(0, {100, 100});
  router.Up(0, {100, 100});
  EXPECT_FALSE(clicked);
  // The box behind also covers the point, so an empty log means the disabled button still takes
  // the hit instead of letting it through.
  EXPECT_TRUE(log.empty());
}

TEST_F(PointerRouterTest, HitsRotatedNodesAndCardsInTheCameraWorld) {
  Node* bar = Box(root, "bar", {300, 300}, {200, 20});
  bar->rotation = 90;  // now tall and thin
  // Turned about its centre, the bar covers 290 to 310 across and 200 to 400 down. Without the
  // turn both answers would be reversed.
  EXPECT_TRUE(bar->Contains({300, 390}));
  EXPECT_FALSE(bar->Contains({390, 300}));

  auto* world = root.Make<WorldLayer>();
  world->camera.orthographicSize = 6.4f;  // 100 pixels per unit on a 1280 high canvas
  Node* card = Box(*world, "card", {1, 2}, {1, 1.5f});
  // The centre is (360, 640): 100 pixels right is x = 1, and 200 pixels up is y = 2, since world y
  // grows upwards.
  EXPECT_EQ(HitTest(root, {460, 440}), card);  // world (1, 2) is right of and above centre
  // This is world (1, -2), the point that would hit the card if y were not flipped.
  EXPECT_EQ(HitTest(root, {460, 840}), nullptr);
  Vec2 w = world->camera.ScreenToWorld({460, 440});
  EXPECT_NEAR(w.x, 1, 1e-4);
  EXPECT_NEAR(w.y, 2, 1e-4);
}

}  // namespace
}  // namespace hokm::ui
