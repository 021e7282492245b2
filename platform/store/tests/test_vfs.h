#pragma once
// What the tests' SQLite file systems share: each lays itself over the default one and is the
// default for its lifetime, so that stores opened meanwhile use it. Its files start with a
// LayeredFile head, and the real file follows the layer's own head.
#include <sqlite3.h>

#include <cstddef>
#include <cstring>

#include "platform/store/sqlite_layered_vfs.h"

namespace hokm::store::testing {

class DefaultVfsOverride {
 public:
  using Open = int (*)(sqlite3_vfs*, sqlite3_filename, sqlite3_file*, int, int*);

  // `headBytes` is the size of the layer's own file head; `owner` becomes the file system's
  // pAppData.
  DefaultVfsOverride(const char* name, int headBytes, void* owner, Open open)
      : real_(sqlite3_vfs_find(nullptr)), vfs_(*real_) {
    vfs_.zName = name;
    vfs_.szOsFile = headBytes + real_->szOsFile;
    vfs_.pAppData = owner;
    vfs_.xOpen = open;
    sqlite3_vfs_register(&vfs_, /*makeDflt=*/1);
  }
  ~DefaultVfsOverride() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  DefaultVfsOverride(const DefaultVfsOverride&) = delete;
  DefaultVfsOverride& operator=(const DefaultVfsOverride&) = delete;

  // Clears the layer's file head of `headBytes` and opens the real file behind it.
  int OpenBeneath(sqlite3_filename name, sqlite3_file* head, std::size_t headBytes, int flags,
                  int* outFlags) {
    std::memset(head, 0, headBytes);
    LayeredFile* layer = AsLayered(head);
    layer->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(head) + headBytes);
    return real_->xOpen(real_, name, layer->real, flags, outFlags);
  }
  sqlite3_vfs* real() const { return real_; }
  sqlite3_vfs& vfs() { return vfs_; }

 private:
  sqlite3_vfs* real_;
  sqlite3_vfs vfs_;
};

// A layer's xClose: closes the real file beneath.
inline int CloseLayered(sqlite3_file* file) {
  sqlite3_file* real = AsLayered(file)->real;
  const int closed = real->pMethods->xClose(real);
  file->pMethods = nullptr;
  return closed;
}

}  // namespace hokm::store::testing
