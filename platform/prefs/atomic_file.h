#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace hokm {

// Replaces `file` with `contents` through a temporary file renamed into place, so a reader
// (or a crash) sees either the old or the new contents, never a torn mix. Creates the folder.
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& contents);
// The whole file, or nothing when it does not exist or cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

}  // namespace hokm
