#pragma once
// The display-name rules of protocol/display_name.h as the server applies them.
#include <string>

#include "protocol/display_name.h"

namespace hokm::server {

// Trims `name` and says whether it may be kept. An empty name means "not chosen yet", which an
// account being made may have (`emptyAllowed`) and a change may not.
inline bool NormalizeDisplayName(std::string& name, bool emptyAllowed) {
  std::string trimmed;
  const protocol::DisplayNameCheck check = protocol::CheckDisplayName(name, &trimmed);
  if (check == protocol::DisplayNameCheck::kOk ||
      (emptyAllowed && trimmed.empty() && check == protocol::DisplayNameCheck::kTooShort)) {
    name = std::move(trimmed);
    return true;
  }
  return false;
}

}  // namespace hokm::server
