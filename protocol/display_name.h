#pragma once
// The rules for display names, the names other players see in friend lists, messages, searches
// and leaderboards. The server refuses any other name; a client can check a name with the same
// function before it sends it.
//
// A name is trimmed of surrounding white space first. What is left must be well-formed UTF-8 of
// kDisplayNameMinLength to kDisplayNameMaxLength characters (code points) without control
// characters, line or paragraph separators, or invisible format characters: the bidirectional
// embeddings, overrides, isolates and marks would let a name be drawn as another player's name,
// and zero-width characters would let two names look alike. The zero-width non-joiner and
// joiner stay allowed, since Persian words are written with them.
#include <cstddef>
#include <string>
#include <string_view>

namespace hokm::protocol {

inline constexpr size_t kDisplayNameMinLength = 4;
inline constexpr size_t kDisplayNameMaxLength = 24;

enum class DisplayNameCheck {
  kOk,
  kBrokenText,  // not well-formed UTF-8
  kTooShort,
  kTooLong,
  kForbiddenCharacter,
};

// Checks `name`; `trimmed` receives it without its surrounding white space (left alone when the
// text is not well-formed UTF-8).
DisplayNameCheck CheckDisplayName(std::string_view name, std::string* trimmed = nullptr);

}  // namespace hokm::protocol
