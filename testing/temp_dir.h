#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/log.h"

namespace hokm::testing {

// A fresh folder under the system's temp folder, removed with the object. With
// `asDataDir` it also becomes HOKM_DATA_DIR for as long as it lives.
class TempDir {
 public:
  explicit TempDir(bool asDataDir = false);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool asDataDir_;
  std::string previousDataDir_;
  bool hadDataDir_ = false;
};

// Collects the log lines written while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  const std::vector<std::string>& lines() const { return lines_; }
  bool Contains(std::string_view needle) const;

 private:
  std::vector<std::string> lines_;
  LogSink previous_;
};

}  // namespace hokm::testing
