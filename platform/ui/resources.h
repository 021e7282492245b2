#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hokm::ui {

// The one place the client finds fonts and files. Fonts are the program's own bundled files,
// looked up by file name in: $HOKM_FONT_DIR, the "fonts" folder beside the executable (where
// the build puts them, and where a package or a browser build's file system has them), and
// the build's own font folder. Data files come from a list of folders.
class Resources {
 public:
  static Resources& Instance();

  // The bundled font file `fileName` (no folders in the name); nothing when it is in none of
  // the font folders.
  std::optional<std::filesystem::path> FindFont(const std::string& fileName) const;
  // The font folders in search order, for messages.
  std::string FontFolders() const;

  // Data files (generated sounds, images) are looked up in these folders, first match wins.
  void AddSearchFolder(const std::filesystem::path& folder);
  std::optional<std::filesystem::path> FindFile(const std::string& relativePath) const;

 private:
  std::vector<std::filesystem::path> folders_;
};

}  // namespace hokm::ui
