/*
 * Takes an exclusive flock on a file and ties it to a FileLock, whose destructor releases it by
 * closing the descriptor.
 */
#include "platform/store/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hokm::store {

std::unique_ptr<FileLock> FileLock::Acquire(const std::string& path, std::string* error) {
  // O_CLOEXEC keeps the descriptor out of programs started by exec, which would otherwise go on
  // holding the lock.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = "cannot open lock file " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since close may overwrite errno.
    const int why = errno;
    ::close(fd);
    if (error) {
      *error = why == EWOULDBLOCK ? "database is locked by another server (lock file " + path + ")"
                                  : "cannot lock " + path + ": " + std::strerror(why);
    }
    return nullptr;
  }
  return std::unique_ptr<FileLock>(new FileLock(fd));
}

FileLock::~FileLock() {
  ::close(fd_);
}

}  // namespace hokm::store
