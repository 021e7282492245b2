#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hokm::ui {

// The one place the client finds fonts and files: fonts by family name through fontconfig
// (a browser build would answer from bundled files), data files from a list of folders.
class Resources {
 public:
  static Resources& Instance();

  // The file of the font whose family is exactly `family` (case-insensitive); nothing when
  // fontconfig only offers a substitute of another family.
  std::optional<std::filesystem::path> FindFont(const std::string& family) const;
  // The first family of `families` that is installed, with its file.
  std::optional<std::pair<std::string, std::filesystem::path>> FindFirstFont(
      const std::vector<std::string>& families) const;

  // Data files (generated sounds, images) are looked up in these folders, first match wins.
  void AddSearchFolder(const std::filesystem::path& folder);
  std::optional<std::filesystem::path> FindFile(const std::string& relativePath) const;

 private:
  std::vector<std::filesystem::path> folders_;
};

}  // namespace hokm::ui
