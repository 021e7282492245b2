#include <gtest/gtest.h>

#include "platform/ui/label.h"
#include "platform/ui/offscreen_canvas.h"
#include "platform/ui/tests/ui_test_env.h"
#include "platform/ui/text_layout.h"

namespace hokm::ui {
namespace {

constexpr Color kBackground{245, 240, 228, 255};

struct ShotCase {
  const char* golden;
  std::string text;
  TextDirection direction = TextDirection::kAuto;
  int height = 72;  // taller canvases hold wrapped paragraphs
  TextAlign align = TextAlign::kCenter;
  Overflow overflow = Overflow::kOverflow;
  int width = 560;
};

// A label filling a small canvas, as it would sit on a panel.
SDL_Surface* RenderLine(OffscreenCanvas& canvas, const ShotCase& c, float fontSize = 34) {
  Node root;
  Label* label = root.Make<Label>("line", c.text, fontSize);
  label->size = {float(canvas.surface()->w), float(canvas.surface()->h)};
  label->pivot = {0, 0};
  label->color = {20, 20, 20, 255};
  label->direction = c.direction;
  label->align = c.align;
  label->overflow = c.overflow;
  label->wrap = c.height > 72;
  return canvas.Render(root, kBackground);
}

class TextScreenshotTest : public ::testing::TestWithParam<ShotCase> {};

TEST_P(TextScreenshotTest, MatchesReference) {
  OffscreenCanvas canvas(GetParam().width, GetParam().height);
  auto result =
      CompareWithGolden(RenderLine(canvas, GetParam()), testing::GoldenPath(GetParam().golden));
  EXPECT_TRUE(result.ok) << result.message;
}

constexpr TextDirection kRtl = TextDirection::kRightToLeft;

INSTANTIATE_TEST_SUITE_P(
    Lines, TextScreenshotTest,
    ::testing::Values(
        ShotCase{"label_persian.png", "سلام، به بازی حکم خوش آمدید"},
        ShotCase{"label_mixed.png", "ورودی لیگ: 50 سکه، جایزه: 150 سکه"},
        ShotCase{"label_suits.png", "Hokm ♠ ♥ ♦ ♣ حکم"},
        // A Persian sentence opening with a Latin word: the word sits at the right.
        ShotCase{"label_latin_first.png", "Hokm نسخه‌ی جدید بازی است", kRtl},
        // Brackets, the middle dot, guillemets and the percent sign in a Persian run: no
        // empty boxes, each beside what it belongs to.
        ShotCase{"label_punctuation.png", "حکم [۱۰] · (50% تخفیف) «بازی»"},
        // The second line opens with a Latin word and still reads from the right, aligned at
        // the paragraph's start.
        ShotCase{"paragraph_wrapped.png",
                 "این بازی را با دوستان خود در Hokm 2024 بازی کنید و جایزه بگیرید", kRtl, 200,
                 TextAlign::kStart, Overflow::kOverflow, 420},
        // A nickname too long for its box: cut with an ellipsis, or set smaller.
        ShotCase{"nickname_ellipsis.png", "بازیکن_بسیار_خوش_شانس_شماره_یک", kRtl, 72,
                 TextAlign::kStart, Overflow::kEllipsis, 300},
        ShotCase{"nickname_shrink.png", "A very lucky player number one", TextDirection::kAuto, 72,
                 TextAlign::kCenter, Overflow::kShrink, 300}),
    [](const auto& info) {
      std::string n = info.param.golden;
      return n.substr(0, n.find('.'));
    });

// The comparison must not let a line through whose letters stand in the wrong order: the
// same words drawn left to right (unjoined order) are rejected against the reference.
TEST(GoldenCompare, RejectsPersianInTheWrongOrder) {
  if (std::getenv("HOKM_UPDATE_GOLDEN")) GTEST_SKIP() << "references being rewritten";
  OffscreenCanvas canvas(560, 72);
  const std::u32string words = Utf8ToUtf32("ورودی لیگ: 50 سکه، جایزه: 150 سکه");
  std::u32string reversed(words.rbegin(), words.rend());
  auto result = CompareWithGolden(RenderLine(canvas, {"", Utf32ToUtf8(reversed)}),
                                  testing::GoldenPath("label_mixed.png"));
  EXPECT_FALSE(result.ok) << result.message;
}

TEST(Label, WrapsLongTextIntoSeveralLines) {
  TextRenderer* text = TextRenderer::Instance();
  ASSERT_NE(text, nullptr);
  auto [w1, h1] = text->Measure("یک دو سه چهار پنج شش هفت هشت نه ده", {30, 0});
  auto [w2, h2] = text->Measure("یک دو سه چهار پنج شش هفت هشت نه ده", {30, w1 / 2});
  EXPECT_LE(w2, w1 / 2);
  EXPECT_GE(h2, 2 * h1);
}

}  // namespace
}  // namespace hokm::ui
