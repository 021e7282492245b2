/*
 * Finds fonts and data files by trying folders in order and returning the first regular file. The
 * font folders are worked out afresh on each lookup, while data files use the list AddSearchFolder
 * fills, so FindFile finds nothing until a folder is added.
 */
#include "platform/ui/resources.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include <algorithm>

namespace hokm::ui {

Resources& Resources::Instance() {
  static Resources instance;
  return instance;
}

namespace {
std::vector<std::filesystem::path> FontFolderList() {
  std::vector<std::filesystem::path> folders;
  if (const char* env = std::getenv("HOKM_FONT_DIR"); env && *env) folders.emplace_back(env);
  if (char* base = SDL_GetBasePath()) {
    folders.push_back(std::filesystem::path(base) / "fonts");
    // SDL hands over ownership of the base path string, so it is freed once copied into the list.
    SDL_free(base);
  }
#ifdef HOKM_BUILD_FONT_DIR
  folders.emplace_back(HOKM_BUILD_FONT_DIR);
#endif
  return folders;
}
}  // namespace

std::optional<std::filesystem::path> Resources::FindFont(const std::string& fileName) const {
  const std::filesystem::path name(fileName);
  if (name.has_parent_path() || name.empty()) return std::nullopt;
  for (const auto& folder : FontFolderList()) {
    // With an error code, a folder that is missing or unreadable counts as no match instead of
    // throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(folder / name, ec)) return folder / name;
  }
  return std::nullopt;
}

std::string Resources::FontFolders() const {
  std::string list;
  for (const auto& folder : FontFolderList()) list += (list.empty() ? "" : ", ") + folder.string();
  return list;
}

void Resources::AddSearchFolder(const std::filesystem::path& folder) {
  if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end())
    folders_.push_back(folder);
}

std::optional<std::filesystem::path> Resources::FindFile(const std::string& relativePath) const {
  const std::filesystem::path rel(relativePath);
  // Only names below a search folder: no absolute paths, no climbing out with "..".
  if (rel.is_absolute()) return std::nullopt;
  // Whole parts are compared, so "a/../b" is refused but "a..b" passes.
  for (const auto& part : rel)
    if (part == "..") return std::nullopt;
  for (const auto& folder : folders_) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(folder / rel, ec)) return folder / rel;
  }
  return std::nullopt;
}

}  // namespace hokm::ui
