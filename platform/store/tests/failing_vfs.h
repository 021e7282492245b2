#pragma once
// A SQLite file system for tests that passes everything to the real one, except that writes to
// write-ahead logs fail with an I/O error while `failLogWrites` is set: a commit then fails the
// way it does on a full or broken disk. Installed as the default for the life of the guard, so
// stores opened meanwhile use it.
#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace hokm::store::testing {

class FailingLogWrites {
 public:
  FailingLogWrites() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "failing-log-writes";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = Open;
    sqlite3_vfs_register(&vfs_, /*makeDflt=*/1);
  }
  ~FailingLogWrites() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  FailingLogWrites(const FailingLogWrites&) = delete;
  FailingLogWrites& operator=(const FailingLogWrites&) = delete;

  std::atomic<bool> failLogWrites{false};

 private:
  struct File {
    sqlite3_file base;
    FailingLogWrites* owner;
    bool log;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static File* Of(sqlite3_file* file) { return reinterpret_cast<File*>(file); }

  static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* out, int flags,
                  int* outFlags) {
    auto* owner = static_cast<FailingLogWrites*>(vfs->pAppData);
    File* file = Of(out);
    std::memset(file, 0, sizeof(File));
    const int rc = owner->real_->xOpen(owner->real_, name, file->real(), flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    file->owner = owner;
    file->log = (flags & SQLITE_OPEN_WAL) != 0;
    if (owner->methods_.xRead == nullptr) owner->Wrap(*file->real()->pMethods);
    file->base.pMethods = &owner->methods_;
    return SQLITE_OK;
  }

  // Copied on the first open, which is the store's own on the test's thread.
  void Wrap(const sqlite3_io_methods& real) {
    methods_ = real;
    methods_.xClose = [](sqlite3_file* f) {
      const int closed = Of(f)->real()->pMethods->xClose(Of(f)->real());
      f->pMethods = nullptr;
      return closed;
    };
    methods_.xWrite = [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 at) {
      if (Of(f)->log && Of(f)->owner->failLogWrites) return SQLITE_IOERR_WRITE;
      return Of(f)->real()->pMethods->xWrite(Of(f)->real(), data, amount, at);
    };
    Forward(methods_);
  }

  // Every other method goes straight to the real file.
  static void Forward(sqlite3_io_methods& m) {
    m.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
      return Of(f)->real()->pMethods->xRead(Of(f)->real(), p, n, o);
    };
    m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
      return Of(f)->real()->pMethods->xTruncate(Of(f)->real(), size);
    };
    m.xSync = [](sqlite3_file* f, int flags) {
      return Of(f)->real()->pMethods->xSync(Of(f)->real(), flags);
    };
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
      return Of(f)->real()->pMethods->xFileSize(Of(f)->real(), size);
    };
    m.xLock = [](sqlite3_file* f, int l) {
      return Of(f)->real()->pMethods->xLock(Of(f)->real(), l);
    };
    m.xUnlock = [](sqlite3_file* f, int l) {
      return Of(f)->real()->pMethods->xUnlock(Of(f)->real(), l);
    };
    m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
      return Of(f)->real()->pMethods->xCheckReservedLock(Of(f)->real(), out);
    };
    m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return Of(f)->real()->pMethods->xFileControl(Of(f)->real(), op, arg);
    };
    m.xSectorSize = [](sqlite3_file* f) {
      return Of(f)->real()->pMethods->xSectorSize(Of(f)->real());
    };
    m.xDeviceCharacteristics = [](sqlite3_file* f) {
      return Of(f)->real()->pMethods->xDeviceCharacteristics(Of(f)->real());
    };
    m.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
      return Of(f)->real()->pMethods->xShmMap(Of(f)->real(), region, size, extend, out);
    };
    m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
      return Of(f)->real()->pMethods->xShmLock(Of(f)->real(), offset, n, flags);
    };
    m.xShmBarrier = [](sqlite3_file* f) { Of(f)->real()->pMethods->xShmBarrier(Of(f)->real()); };
    m.xShmUnmap = [](sqlite3_file* f, int remove) {
      return Of(f)->real()->pMethods->xShmUnmap(Of(f)->real(), remove);
    };
    m.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
      return Of(f)->real()->pMethods->xFetch(Of(f)->real(), at, n, out);
    };
    m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
      return Of(f)->real()->pMethods->xUnfetch(Of(f)->real(), at, p);
    };
  }

  sqlite3_vfs* real_;
  sqlite3_vfs vfs_;
  // The real files all share one set of methods (the unix file system's), copied on open.
  sqlite3_io_methods methods_{};
};

}  // namespace hokm::store::testing
