// Display names as other players see them: what is refused and what is kept.
#include "protocol/display_name.h"

#include <gtest/gtest.h>

namespace hokm::protocol {
namespace {

// One name with its verdict. The trimmed text is compared only for kOk and kTooShort; in the other
// rows it is left empty and means nothing.
struct Case {
  const char* label;
  std::string name;
  DisplayNameCheck expected;
  std::string trimmed;
};

TEST(DisplayNameTest, RefusesNamesThatCouldPoseAsAnother) {
  // White space is trimmed before characters are judged: a tab or line feed at the ends is
  // dropped, yet the same character between letters is refused. The zero-width non-joiner is kept
  // because Persian spelling needs it, while the zero-width space is refused. The nul row passes
  // its length of 8, since building the string from a plain literal would stop after "Ali". Three
  // letters are too short and four are enough, counted after trimming, so "  Ali  " fails with 3
  // although it holds 7 characters.
  const Case cases[] = {
      {"latin", "Reza", DisplayNameCheck::kOk, "Reza"},
      {"persian", "سارا", DisplayNameCheck::kOk, "سارا"},
      {"persian with zero-width non-joiner", "می\u200cخواهم", DisplayNameCheck::kOk,
       "می\u200cخواهم"},
      {"digits and punctuation", "Ali_1990 (R.)", DisplayNameCheck::kOk, "Ali_1990 (R.)"},
      {"inner spaces", "Ali  Reza", DisplayNameCheck::kOk, "Ali  Reza"},
      {"surrounding white space", " \t\u00a0Nima\u3000\n", DisplayNameCheck::kOk, "Nima"},
      {"right-to-left override", "Reza\u202e", DisplayNameCheck::kForbiddenCharacter, ""},
      {"left-to-right embedding", "\u202aReza", DisplayNameCheck::kForbiddenCharacter, ""},
      {"pop directional formatting", "Re\u202cza", DisplayNameCheck::kForbiddenCharacter, ""},
      {"first strong isolate", "\u2068Reza\u2069", DisplayNameCheck::kForbiddenCharacter, ""},
      {"right-to-left mark", "Reza\u200f", DisplayNameCheck::kForbiddenCharacter, ""},
      {"arabic letter mark", "\u061cسارا", DisplayNameCheck::kForbiddenCharacter, ""},
      {"zero-width space", "Re\u200bza", DisplayNameCheck::kForbiddenCharacter, ""},
      {"byte order mark", "Reza\ufeff", DisplayNameCheck::kForbiddenCharacter, ""},
      {"tag character", "Reza\U000E0041", DisplayNameCheck::kForbiddenCharacter, ""},
      {"inner tab", "Ali\tReza", DisplayNameCheck::kForbiddenCharacter, ""},
      {"inner line feed", "Ali\nReza", DisplayNameCheck::kForbiddenCharacter, ""},
      {"nul", std::string("Ali\0Reza", 8), DisplayNameCheck::kForbiddenCharacter, ""},
      {"delete", "Ali\x7fReza", DisplayNameCheck::kForbiddenCharacter, ""},
      {"c1 control", "Ali\u0085\u0086Reza", DisplayNameCheck::kForbiddenCharacter, ""},
      {"line separator inside", "Ali\u2028Reza", DisplayNameCheck::kForbiddenCharacter, ""},
      {"broken utf-8", "Re\xC3za", DisplayNameCheck::kBrokenText, ""},
      {"three letters padded", "  Ali  ", DisplayNameCheck::kTooShort, "Ali"},
      {"empty", "", DisplayNameCheck::kTooShort, ""},
      {"only spaces", "     ", DisplayNameCheck::kTooShort, ""},
      {"longest", std::string(kDisplayNameMaxLength, 'a'), DisplayNameCheck::kOk,
       std::string(kDisplayNameMaxLength, 'a')},
      {"one too long", std::string(kDisplayNameMaxLength + 1, 'a'), DisplayNameCheck::kTooLong, ""},
      {"far too long", std::string(9000, 'a'), DisplayNameCheck::kTooLong, ""},
  };
  for (const Case& c : cases) {
    // A starting value that no row expects. It shows up if the call leaves the output unwritten,
    // which matters for the empty and all-space rows, where an empty result is required.
    std::string trimmed = "untouched";
    EXPECT_EQ(CheckDisplayName(c.name, &trimmed), c.expected) << c.label;
    // A name that is too short still reports its trimmed text; for the other refusals the test
    // makes no claim about the output.
    if (c.expected == DisplayNameCheck::kOk || c.expected == DisplayNameCheck::kTooShort) {
      EXPECT_EQ(trimmed, c.trimmed) << c.label;
    }
  }
}

TEST(DisplayNameTest, CountsCharactersNotBytes) {
  // 24 Persian letters are 48 bytes, and four-byte characters count once each.
  std::string persian;
  // Fills the name to exactly the limit, so the next check goes over it by a single letter. A byte
  // count would already refuse this one at 48.
  for (size_t i = 0; i < kDisplayNameMaxLength; ++i) persian += "ش";
  EXPECT_EQ(CheckDisplayName(persian), DisplayNameCheck::kOk);
  EXPECT_EQ(CheckDisplayName(persian + "ش"), DisplayNameCheck::kTooLong);
  // Four characters in 16 bytes sit exactly on the lower limit, so counting any of them as less
  // than one would give kTooShort. The trimmed output is optional and left out here.
  EXPECT_EQ(CheckDisplayName("\U0001F0A1\U0001F0B1\U0001F0C1\U0001F0D1"), DisplayNameCheck::kOk);
}

}  // namespace
}  // namespace hokm::protocol
