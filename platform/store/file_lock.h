#pragma once
#include <memory>
#include <string>

namespace hokm::store {

// An advisory lock on a file of its own, held for the owner's lifetime and let go by the system
// when the process ends, however it ends. Two holders never coexist, in one process or two.
class FileLock {
 public:
  // Creates `path` when missing and locks it without waiting. On failure returns null and puts
  // the reason in `error`: in use by another holder, or the file cannot be made.
  static std::unique_ptr<FileLock> Acquire(const std::string& path, std::string* error);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace hokm::store
