#include "platform/ui/text_layout.h"

#include <gtest/gtest.h>

#include "platform/ui/resources.h"
#include "platform/ui/text_renderer.h"

namespace hokm::ui {
namespace {

struct Expected {
  std::string text;
  bool rtl;
  int font;
};

struct LayoutCase {
  const char* name;
  std::string line;
  TextDirection direction;
  bool paragraphRtl;
  std::vector<Expected> visual;  // left to right on screen
};

class LayoutLineTest : public ::testing::TestWithParam<LayoutCase> {};

// One line through the real font chain: bidi levels, then fonts glyph by glyph.
TEST_P(LayoutLineTest, RunsComeInVisualOrderWithTheirFonts) {
  const LayoutCase& c = GetParam();
  TextRenderer* renderer = TextRenderer::Instance();
  ASSERT_NE(renderer, nullptr) << TextRenderer::StartError();
  const Paragraph paragraph(Utf8ToUtf32(c.line), c.direction);
  EXPECT_EQ(paragraph.rtl(), c.paragraphRtl);
  const auto fonts = renderer->fonts().Choose(paragraph.text(), paragraph.levels());
  auto runs = paragraph.Runs(0, paragraph.text().size(), fonts);
  std::string seen;
  for (const auto& r : runs)
    seen += "[" + Utf32ToUtf8(r.text) + " level " + std::to_string(r.level) + " font " +
            std::to_string(r.font) + "] ";
  ASSERT_EQ(runs.size(), c.visual.size()) << seen;
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(Utf32ToUtf8(runs[i].text), c.visual[i].text) << "run " << i;
    EXPECT_EQ(runs[i].rtl(), c.visual[i].rtl) << "run " << i;
    EXPECT_EQ(runs[i].font, c.visual[i].font) << "run " << i;
  }
}

constexpr int P = FontChain::kPersian, L = FontChain::kLatin;
constexpr TextDirection kAuto = TextDirection::kAuto, kRtl = TextDirection::kRightToLeft;

INSTANTIATE_TEST_SUITE_P(
    Lines, LayoutLineTest,
    ::testing::Values(
        LayoutCase{"English", "Hokm 7", kAuto, false, {{"Hokm 7", false, L}}},
        // The number stays left to right inside the Persian sentence, which reads from the
        // right: the first word is rightmost.
        LayoutCase{"PersianWithNumber",
                   "ورودی 50 سکه",
                   kAuto,
                   true,
                   {{" سکه", true, P}, {"50", false, L}, {"ورودی ", true, P}}},
        LayoutCase{"EnglishThenPersian",
                   "Hokm ♠ حکم",
                   kAuto,
                   false,
                   {{"Hokm ♠ ", false, L}, {"حکم", true, P}}},
        // A Persian sentence that opens with a Latin word, in a right-to-left label: the
        // Latin word is where the sentence starts, on the right.
        LayoutCase{"LatinFirstInAPersianLabel",
                   "Hokm نسخه‌ی جدید است",
                   kRtl,
                   true,
                   {{" نسخه‌ی جدید است", true, P}, {"Hokm", false, L}}},
        // The percent sign stays beside its number: one run when the number opens the
        // sentence; after Persian letters the number is an Arabic number and the sign follows
        // it in reading order, on its left.
        LayoutCase{"PercentOpeningAPersianSentence",
                   "50% تخفیف",
                   kAuto,
                   true,
                   {{" تخفیف", true, P}, {"50%", false, L}}},
        LayoutCase{"PercentAfterPersian",
                   "تخفیف 50%",
                   kAuto,
                   true,
                   {{"%", true, L}, {"50", false, L}, {"تخفیف ", true, P}}},
        // Same level, two fonts: the suit needs the Latin font, and sits left of the word.
        LayoutCase{"SuitAfterPersian", "حکم ♥", kAuto, true, {{"♥", true, L}, {"حکم ", true, P}}},
        LayoutCase{"ZeroWidthNonJoinerStaysPersian",
                   "می‌روم",
                   kAuto,
                   true,
                   {{"می‌روم", true, P}}}),
    [](const auto& info) { return info.param.name; });

// Every character of these lines has a glyph in the font chosen for it: no empty boxes.
TEST(FontChainTest, EveryCharacterFindsAFontThatHasIt) {
  TextRenderer* renderer = TextRenderer::Instance();
  ASSERT_NE(renderer, nullptr) << TextRenderer::StartError();
  for (const char* line : {"حکم [۱۰] · (50%) «بازی» — ♠♥♦♣ ← →", "Hokm · [v2] © ✓"}) {
    const std::u32string text = Utf8ToUtf32(line);
    const Paragraph p(text, TextDirection::kAuto);
    const auto fonts = renderer->fonts().Choose(text, p.levels());
    for (size_t i = 0; i < text.size(); ++i)
      EXPECT_TRUE(renderer->fonts().HasGlyph(fonts[i], text[i]))
          << line << ": U+" << std::hex << static_cast<uint32_t>(text[i]);
  }
}

// A wrapped Persian paragraph keeps its direction on a line that opens with a Latin word.
TEST(ParagraphTest, DirectionIsThePargraphsOnEveryLine) {
  const Paragraph p(Utf8ToUtf32("این نسخه Hokm 2024 است"), TextDirection::kAuto);
  ASSERT_TRUE(p.rtl());
  const std::vector<int> fonts(p.text().size(), 0);
  const size_t second = p.text().find(U'H');
  auto runs = p.Runs(second, p.text().size(), fonts);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(Utf32ToUtf8(runs[0].text), " است");  // leftmost: the end of the sentence
  EXPECT_EQ(Utf32ToUtf8(runs[1].text), "Hokm 2024");
}

TEST(Utf32, RoundTripsPersianAndSymbols) {
  const std::string text = "سکه ♠ coin ۵۰";
  EXPECT_EQ(Utf32ToUtf8(Utf8ToUtf32(text)), text);
  EXPECT_EQ(Utf8ToUtf32("س♠a").size(), 3u);
}

TEST(FontLookup, FindsTheBundledFilesOnlyAndTheRendererStarts) {
  for (const auto& name : kFontChainFiles)
    EXPECT_TRUE(Resources::Instance().FindFont(name).has_value()) << name;
  EXPECT_FALSE(Resources::Instance().FindFont("NoSuchFont.ttf").has_value());
  EXPECT_FALSE(Resources::Instance().FindFont("../fonts/DejaVuSans.ttf").has_value());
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
