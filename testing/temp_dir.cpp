/*
 * Test helpers that change process-wide state in their constructors and put it back in their
 * destructors: a temporary folder with an optional environment variable, and a log sink. Nested
 * objects must end in reverse order, or an older value is restored too early.
 */
#include "testing/temp_dir.h"

#include <cstdlib>
#include <random>

namespace hokm::testing {

TempDir::TempDir(bool asDataDir) : asDataDir_(asDataDir) {
  std::random_device rd;
  for (;;) {
    auto candidate = std::filesystem::temp_directory_path() /
                     ("hokm-test-" + std::to_string(rd()) + std::to_string(rd()));
    // Returns false if the folder already exists, so a name clash draws new random numbers instead
    // of sharing a folder.
    if (std::filesystem::create_directories(candidate)) {
      path_ = candidate;
      break;
    }
  }
  if (asDataDir_) {
    if (const char* old = std::getenv("HOKM_DATA_DIR")) {
      // Tells a variable that was set but empty from one that was unset, which the destructor must
      // remove.
      hadDataDir_ = true;
      previousDataDir_ = old;
    }
    setenv("HOKM_DATA_DIR", path_.c_str(), 1);
  }
}

TempDir::~TempDir() {
  if (asDataDir_) {
    if (hadDataDir_) setenv("HOKM_DATA_DIR", previousDataDir_.c_str(), 1);
    else unsetenv("HOKM_DATA_DIR");
  }
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

LogCapture::LogCapture() {
  previous_ = SetLogSink([this](std::string_view line) { lines_.emplace_back(line); });
}
LogCapture::~LogCapture() { SetLogSink(std::move(previous_)); }

bool LogCapture::Contains(std::string_view needle) const {
  for (auto& line : lines_)
    if (line.find(needle) != std::string::npos) return true;
  return false;
}

}  // namespace hokm::testing
