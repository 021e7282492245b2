#include "platform/ui/resources.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>

namespace hokm::ui {

Resources& Resources::Instance() {
  static Resources instance;
  return instance;
}

std::optional<std::filesystem::path> Resources::FindFont(const std::string& family) const {
  if (!FcInit()) return std::nullopt;
  FcConfig* config = FcConfigGetCurrent();
  std::optional<std::filesystem::path> found;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
    // fontconfig always answers with something; only an exact family counts as found.
    FcChar8* value = nullptr;
    bool familyMatches = false;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
      if (strcasecmp(reinterpret_cast<const char*>(value), family.c_str()) == 0)
        familyMatches = true;
    FcChar8* file = nullptr;
    if (familyMatches && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
      found = std::filesystem::path(reinterpret_cast<const char*>(file));
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return found;
}

std::optional<std::pair<std::string, std::filesystem::path>> Resources::FindFirstFont(
    const std::vector<std::string>& families) const {
  for (const auto& family : families)
    if (auto file = FindFont(family)) return std::make_pair(family, *file);
  return std::nullopt;
}

void Resources::AddSearchFolder(const std::filesystem::path& folder) {
  if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end())
    folders_.push_back(folder);
}

std::optional<std::filesystem::path> Resources::FindFile(const std::string& relativePath) const {
  const std::filesystem::path rel(relativePath);
  // Only names below a search folder: no absolute paths, no climbing out with "..".
  if (rel.is_absolute()) return std::nullopt;
  for (const auto& part : rel)
    if (part == "..") return std::nullopt;
  for (const auto& folder : folders_) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(folder / rel, ec)) return folder / rel;
  }
  return std::nullopt;
}

}  // namespace hokm::ui
