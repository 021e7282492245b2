#pragma once
// A SQLite file system for tests that passes everything to the real one, except that writes to
// write-ahead logs fail with an I/O error while `failLogWrites` is set: a commit then fails the
// way it does on a full or broken disk. While `poison` is set, reading a block that holds that
// text fails too (a bad sector under one document), and nothing is read through the memory map.
// Installed as the default for the life of the guard, so stores opened meanwhile use it.
#include <sqlite3.h>

#include <atomic>

#include "platform/store/tests/test_vfs.h"

namespace hokm::store::testing {

class FailingLogWrites {
 public:
  FailingLogWrites() : override_("failing-log-writes", sizeof(File), this, Open) {}
  FailingLogWrites(const FailingLogWrites&) = delete;
  FailingLogWrites& operator=(const FailingLogWrites&) = delete;

  std::atomic<bool> failLogWrites{false};
  std::atomic<const char*> poison{nullptr};

 private:
  struct File {
    LayeredFile layer;  // the real file follows this struct
    FailingLogWrites* owner;
    bool log;
  };
  static File* Of(sqlite3_file* file) { return reinterpret_cast<File*>(file); }

  static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* out, int flags,
                  int* outFlags) {
    auto* owner = static_cast<FailingLogWrites*>(vfs->pAppData);
    File* file = Of(out);
    const int rc = owner->override_.OpenBeneath(name, out, sizeof(File), flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    file->owner = owner;
    file->log = (flags & SQLITE_OPEN_WAL) != 0;
    if (owner->methods_.xRead == nullptr) owner->Wrap();
    file->layer.base.pMethods = &owner->methods_;
    return SQLITE_OK;
  }

  // Made on the first open, which is the store's own on the test's thread.
  void Wrap() {
    ForwardToRealFile(methods_);
    methods_.xClose = CloseLayered;
    methods_.xRead = [](sqlite3_file* f, void* data, int amount, sqlite3_int64 at) {
      sqlite3_file* real = Of(f)->layer.real;
      const int read = real->pMethods->xRead(real, data, amount, at);
      const char* poison = Of(f)->owner->poison;
      if (read == SQLITE_OK && poison != nullptr &&
          memmem(data, static_cast<size_t>(amount), poison, std::strlen(poison)) != nullptr) {
        return SQLITE_IOERR_READ;
      }
      return read;
    };
    const auto fetch = methods_.xFetch;
    methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int amount, void** out) {
      if (Of(f)->owner->poison != nullptr) {
        *out = nullptr;  // read it through xRead instead
        return SQLITE_OK;
      }
      return Of(f)->owner->realFetch_(f, at, amount, out);
    };
    realFetch_ = fetch;
    methods_.xWrite = [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 at) {
      if (Of(f)->log && Of(f)->owner->failLogWrites) return SQLITE_IOERR_WRITE;
      sqlite3_file* real = Of(f)->layer.real;
      return real->pMethods->xWrite(real, data, amount, at);
    };
  }

  DefaultVfsOverride override_;
  sqlite3_io_methods methods_{};
  int (*realFetch_)(sqlite3_file*, sqlite3_int64, int, void**) = nullptr;
};

}  // namespace hokm::store::testing
