#include "platform/ui/text_layout.h"

#include <gtest/gtest.h>

#include "platform/ui/resources.h"
#include "platform/ui/text_renderer.h"

namespace hokm::ui {
namespace {

struct Expected {
  std::string text;
  bool rtl;
  FontKind font;
};

struct LayoutCase {
  const char* name;
  std::string line;
  bool paragraphRtl;
  std::vector<Expected> visual;  // left to right on screen
};

class LayoutLineTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutLineTest, RunsComeInVisualOrderWithTheirFonts) {
  const LayoutCase& c = GetParam();
  bool rtl = false;
  auto runs = LayoutLine(Utf8ToUtf32(c.line), &rtl);
  EXPECT_EQ(rtl, c.paragraphRtl);
  ASSERT_EQ(runs.size(), c.visual.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(Utf32ToUtf8(runs[i].text), c.visual[i].text) << "run " << i;
    EXPECT_EQ(runs[i].rtl(), c.visual[i].rtl) << "run " << i;
    EXPECT_EQ(runs[i].font, c.visual[i].font) << "run " << i;
  }
}

constexpr FontKind P = FontKind::kPersian, L = FontKind::kLatin;

INSTANTIATE_TEST_SUITE_P(
    Lines, LayoutLineTest,
    ::testing::Values(
        LayoutCase{"English", "Hokm 7", false, {{"Hokm 7", false, L}}},
        // The number stays left to right inside the Persian sentence, which reads from the
        // right: the first word is rightmost.
        LayoutCase{"PersianWithNumber",
                   "ورودی 50 سکه",
                   true,
                   {{" سکه", true, P}, {"50", false, L}, {"ورودی ", true, P}}},
        LayoutCase{
            "EnglishThenPersian", "Hokm ♠ حکم", false, {{"Hokm ♠ ", false, L}, {"حکم", true, P}}},
        // Same level, two fonts: the suit needs DejaVu, and sits left of the word it follows.
        LayoutCase{"SuitAfterPersian", "حکم ♥", true, {{"♥", true, L}, {"حکم ", true, P}}},
        LayoutCase{
            "ZeroWidthNonJoinerStaysPersian", "می‌روم", true, {{"می‌روم", true, P}}}),
    [](const auto& info) { return info.param.name; });

TEST(Utf32, RoundTripsPersianAndSymbols) {
  const std::string text = "سکه ♠ coin ۵۰";
  EXPECT_EQ(Utf32ToUtf8(Utf8ToUtf32(text)), text);
  EXPECT_EQ(Utf8ToUtf32("س♠a").size(), 3u);
}

TEST(FontLookup, FindsExactFamiliesOnlyAndTheRendererStarts) {
  EXPECT_TRUE(Resources::Instance().FindFont("DejaVu Sans").has_value());
  // fontconfig would offer a substitute; a missing family must read as missing.
  EXPECT_FALSE(Resources::Instance().FindFont("No Such Family Hokm").has_value());
  EXPECT_NE(TextRenderer::Instance(), nullptr) << TextRenderer::StartError();
}

TEST(Resources, FindFileStaysInsideItsFolders) {
  Resources r;
  r.AddSearchFolder(HOKM_UI_GOLDEN_DIR);
  EXPECT_FALSE(r.FindFile("../CMakeLists.txt").has_value());
  EXPECT_FALSE(r.FindFile("/etc/passwd").has_value());
  EXPECT_FALSE(r.FindFile("missing.png").has_value());
}

}  // namespace
}  // namespace hokm::ui
