#pragma once
#include <filesystem>

namespace hokm::ui::testing {

// Where the reference images of this folder's screenshot tests live.
inline std::filesystem::path GoldenPath(const char* name) {
  return std::filesystem::path(HOKM_UI_GOLDEN_DIR) / name;
}

}  // namespace hokm::ui::testing
