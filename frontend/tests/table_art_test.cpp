#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frontend/art/table_art.h"
#include "platform/ui/offscreen_canvas.h"

namespace hokm::testing {
namespace {

// Each item the shop can sell is a picture of its own: painted at the size asked, and no two
// styles of one kind alike.
TEST(TableArt, EveryStyleIsPaintedAndDiffersFromTheOthers) {
  struct Kind {
    const char* what;
    int count;
    std::string (*name)(int);
    int width, height;
  };
  const Kind kinds[] = {
      {"back", art::kBackStyles, [](int i) { return art::ArtBook::Back(i, 120); }, 120, 168},
      {"face", art::kFaceStyles, [](int i) { return art::ArtBook::Face(i, 2, 12, 120); }, 120, 168},
      {"field", art::kFieldStyles, [](int i) { return "emblem/" + std::to_string(i) + "/200"; },
       200, 200},
      {"avatar", art::kAvatarCount, [](int i) { return "avatar/" + std::to_string(i); }, 160, 160},
  };
  art::ArtBook& book = art::ArtBook::Instance();
  for (const Kind& kind : kinds)
    for (int i = 0; i < kind.count; ++i) {
      SDL_Surface* a = book.Get(kind.name(i));
      ASSERT_NE(a, nullptr) << kind.what << " " << i;
      EXPECT_EQ(a->w, kind.width);
      EXPECT_EQ(a->h, kind.height);
      for (int j = 0; j < i; ++j)
        EXPECT_GT(ui::ImageMismatch(book.Get(kind.name(j)), a, 24), 0.05)
            << kind.what << " " << j << " and " << i << " look alike";
    }
  EXPECT_EQ(book.Get("nothing/such"), nullptr);
}

// No face of a style is painted like another: each differs from the ace of spades.
TEST(TableArt, EveryFaceDiffersFromTheAceOfSpades) {
  std::set<std::string> seen;
  art::ArtBook& book = art::ArtBook::Instance();
  SDL_Surface* aceOfSpades = book.Get(art::ArtBook::Face(0, 1, 12, 96));
  for (int suit = 0; suit < 4; ++suit)
    for (int number = 0; number < 13; ++number) {
      if (suit == 1 && number == 12) continue;
      EXPECT_GT(
          ui::ImageMismatch(aceOfSpades, book.Get(art::ArtBook::Face(0, suit, number, 96)), 24),
          0.02)
          << suit << "/" << number;
    }
  EXPECT_STREQ(art::RankText(12), "A");
  EXPECT_STREQ(art::RankText(8), "10");
  EXPECT_STREQ(art::RankText(13), "?");
}

}  // namespace
}  // namespace hokm::testing
