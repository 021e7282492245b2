#include "platform/store/sqlite_layered_vfs.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace hokm::store {
namespace {

sqlite3_file* Real(sqlite3_file* file) {
  return AsLayered(file)->real;
}
const sqlite3_io_methods& RealMethods(sqlite3_file* file) {
  return *Real(file)->pMethods;
}

// Method M of the file beneath, called with the same arguments.
template <auto M, typename = decltype(M)>
struct Forward;
template <auto M, typename R, typename... A>
struct Forward<M, R (*sqlite3_io_methods::*)(sqlite3_file*, A...)> {
  static R Call(sqlite3_file* f, A... a) { return (RealMethods(f).*M)(Real(f), a...); }
};

}  // namespace

void ForwardToRealFile(sqlite3_io_methods& m) {
  using M = sqlite3_io_methods;
  m.iVersion = 3;
  m.xClose = Forward<&M::xClose>::Call;
  m.xRead = Forward<&M::xRead>::Call;
  m.xWrite = Forward<&M::xWrite>::Call;
  m.xTruncate = Forward<&M::xTruncate>::Call;
  m.xSync = Forward<&M::xSync>::Call;
  m.xFileSize = Forward<&M::xFileSize>::Call;
  m.xLock = Forward<&M::xLock>::Call;
  m.xUnlock = Forward<&M::xUnlock>::Call;
  m.xCheckReservedLock = Forward<&M::xCheckReservedLock>::Call;
  m.xFileControl = Forward<&M::xFileControl>::Call;
  m.xSectorSize = Forward<&M::xSectorSize>::Call;
  m.xDeviceCharacteristics = Forward<&M::xDeviceCharacteristics>::Call;
  m.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    const sqlite3_io_methods& real = RealMethods(f);
    if (real.iVersion < 2 || real.xShmMap == nullptr) return SQLITE_IOERR_SHMMAP;
    return real.xShmMap(Real(f), region, size, extend, out);
  };
  m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
    const sqlite3_io_methods& real = RealMethods(f);
    if (real.iVersion < 2 || real.xShmLock == nullptr) return SQLITE_IOERR_SHMLOCK;
    return real.xShmLock(Real(f), offset, n, flags);
  };
  m.xShmBarrier = [](sqlite3_file* f) {
    const sqlite3_io_methods& real = RealMethods(f);
    if (real.iVersion >= 2 && real.xShmBarrier != nullptr) real.xShmBarrier(Real(f));
  };
  m.xShmUnmap = [](sqlite3_file* f, int remove) {
    const sqlite3_io_methods& real = RealMethods(f);
    if (real.iVersion < 2 || real.xShmUnmap == nullptr) return SQLITE_OK;
    return real.xShmUnmap(Real(f), remove);
  };
  // Without a mapping SQLite reads the page instead.
  m.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    const sqlite3_io_methods& real = RealMethods(f);
    if (real.iVersion < 3 || real.xFetch == nullptr) {
      *out = nullptr;
      return SQLITE_OK;
    }
    return real.xFetch(Real(f), at, n, out);
  };
  m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
    const sqlite3_io_methods& real = RealMethods(f);
    if (real.iVersion < 3 || real.xUnfetch == nullptr) return SQLITE_OK;
    return real.xUnfetch(Real(f), at, p);
  };
}

namespace {

std::atomic<long long> logWrites{0};

// A commit appends each page to the log as two writes, a 24-byte frame header and the page,
// each straddling the file's 4 KiB blocks. Thousands of such writes a second cost a system call
// each, and a write that covers only part of a block can make the kernel read that block back
// from disk first, stalling the commit behind whatever the disk is busy with. So the frames of a
// transaction are gathered here and written together when its commit frame comes: one call
// (or a few, for a long transaction) that ends on a block boundary.
//
// Only frames that do not commit are held back. Whatever SQLite writes after gathered frames
// and out of sequence, and any other call on the log (a read, a sync, a size), first writes out
// what is gathered, so nothing a commit needs is ever still here when the commit returns, and
// the file reads as SQLite wrote it.
class LogBatch {
 public:
  int Write(sqlite3_file* real, const std::uint8_t* data, int amount, sqlite3_int64 at) {
    const bool follows = at == lastEnd_;
    const Expect expected = expect_;
    lastEnd_ = at + amount;
    expect_ = Expect::kNothing;
    if (!bytes_.empty() && at != start_ + static_cast<sqlite3_int64>(bytes_.size())) {
      if (int rc = WriteOut(real); rc != SQLITE_OK) return rc;
    }
    if (amount == kFrameHeaderBytes) {
      // Bytes 4-7 of a frame header: the database's size in pages for a commit frame, else 0.
      const bool commits = (data[4] | data[5] | data[6] | data[7]) != 0;
      if (!commits) return Hold(real, data, amount, at, Expect::kPage);
      // A commit frame's header is held only when it continues the log, its page being sure to
      // follow; SQLite also rewrites the headers of earlier frames, with nothing after them.
      if (follows) return Hold(real, data, amount, at, Expect::kCommitPage);
    } else if (follows && expected == Expect::kPage) {
      return Hold(real, data, amount, at, Expect::kNothing);
    } else if (follows && expected == Expect::kCommitPage) {
      if (int rc = Hold(real, data, amount, at, Expect::kNothing); rc != SQLITE_OK) return rc;
      PadToBlockEnd();
      return WriteOut(real);
    }
    if (bytes_.empty()) return WriteThrough(real, data, amount, at);
    Append(data, amount, at);
    return WriteOut(real);
  }

  // Before any other call on the log: what is held is written, and the next write starts afresh.
  int Flush(sqlite3_file* real) {
    lastEnd_ = -1;
    expect_ = Expect::kNothing;
    return WriteOut(real);
  }

 private:
  enum class Expect { kNothing, kPage, kCommitPage };
  static constexpr int kFrameHeaderBytes = 24;
  static constexpr std::size_t kMaxBytes = 2 << 20;
  static constexpr sqlite3_int64 kBlock = 4096;

  int Hold(sqlite3_file* real, const std::uint8_t* data, int amount, sqlite3_int64 at,
           Expect next) {
    if (bytes_.size() + amount > kMaxBytes) {
      if (int rc = WriteOut(real); rc != SQLITE_OK) return rc;
    }
    Append(data, amount, at);
    expect_ = next;
    return SQLITE_OK;
  }

  void Append(const std::uint8_t* data, int amount, sqlite3_int64 at) {
    if (bytes_.empty()) start_ = at;
    bytes_.insert(bytes_.end(), data, data + amount);
  }

  // A commit's write would end inside a block, and the kernel may have to read the rest of that
  // block from disk before it can take the write; after the last frame of a commit the log holds
  // nothing SQLite reads (at most frames of a generation or a transaction that is over, which
  // its checksums already rule out), so the write goes on to the block's end with zeros.
  void PadToBlockEnd() {
    const sqlite3_int64 end = start_ + static_cast<sqlite3_int64>(bytes_.size());
    bytes_.resize(bytes_.size() + static_cast<std::size_t>((kBlock - end % kBlock) % kBlock), 0);
  }

  int WriteOut(sqlite3_file* real) {
    if (bytes_.empty()) return SQLITE_OK;
    const int rc = WriteThrough(real, bytes_.data(), static_cast<int>(bytes_.size()), start_);
    // A failed write fails the transaction; SQLite writes its frames again if it retries.
    bytes_.clear();
    return rc;
  }

  // The file beneath may take only so much per call (SQLite's own writes at most 128 KiB less a
  // byte at a time); longer runs go in pieces that end on a block boundary, so no block is left
  // partly written between two of them.
  static int WriteThrough(sqlite3_file* real, const std::uint8_t* data, int amount,
                          sqlite3_int64 at) {
    constexpr sqlite3_int64 kPiece = 128 << 10;
    while (amount > 0) {
      sqlite3_int64 end = at + amount;
      if (amount >= kPiece) end = (at + kPiece - 1) / kBlock * kBlock;
      const int piece = static_cast<int>(end - at);
      logWrites.fetch_add(1, std::memory_order_relaxed);
      if (int rc = real->pMethods->xWrite(real, data, piece, at); rc != SQLITE_OK) return rc;
      data += piece;
      amount -= piece;
      at = end;
    }
    return SQLITE_OK;
  }

  std::vector<std::uint8_t> bytes_;
  sqlite3_int64 start_ = 0;
  sqlite3_int64 lastEnd_ = -1;
  Expect expect_ = Expect::kNothing;
};

struct BatchedFile {
  LayeredFile layer;
  LogBatch* batch;  // log files only
};

BatchedFile* AsBatched(sqlite3_file* file) {
  return reinterpret_cast<BatchedFile*>(file);
}

// For calls on a log other than a write: what is gathered goes first.
int FlushFirst(sqlite3_file* file) {
  LogBatch* batch = AsBatched(file)->batch;
  return batch ? batch->Flush(Real(file)) : SQLITE_OK;
}

template <auto M, typename = decltype(M)>
struct FlushThen;
template <auto M, typename... A>
struct FlushThen<M, int (*sqlite3_io_methods::*)(sqlite3_file*, A...)> {
  static int Call(sqlite3_file* f, A... a) {
    if (int rc = FlushFirst(f); rc != SQLITE_OK) return rc;
    return Forward<M>::Call(f, a...);
  }
};

sqlite3_io_methods MakeBatchedMethods() {
  sqlite3_io_methods m{};
  ForwardToRealFile(m);
  m.xClose = [](sqlite3_file* f) {
    BatchedFile* file = AsBatched(f);
    const int flushed = FlushFirst(f);
    const int closed = RealMethods(f).xClose(Real(f));
    delete file->batch;
    sqlite3_free(file->layer.real);
    file->batch = nullptr;
    file->layer.real = nullptr;
    f->pMethods = nullptr;
    return flushed != SQLITE_OK ? flushed : closed;
  };
  m.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    if (LogBatch* batch = AsBatched(f)->batch) {
      return batch->Write(Real(f), static_cast<const std::uint8_t*>(p), n, o);
    }
    return RealMethods(f).xWrite(Real(f), p, n, o);
  };
  using M = sqlite3_io_methods;
  m.xRead = FlushThen<&M::xRead>::Call;
  m.xTruncate = FlushThen<&M::xTruncate>::Call;
  m.xSync = FlushThen<&M::xSync>::Call;
  m.xFileSize = FlushThen<&M::xFileSize>::Call;
  m.xFileControl = FlushThen<&M::xFileControl>::Call;
  return m;
}

const sqlite3_io_methods kBatchedMethods = MakeBatchedMethods();

// The file system beneath is whichever is the default when a file is opened (a test may have
// layered one of its own there); every call that is not about a file goes to it as well.
sqlite3_vfs* Beneath() {
  return sqlite3_vfs_find(nullptr);
}

int OpenBatched(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* out, int flags, int* outFlags) {
  sqlite3_vfs* beneath = Beneath();
  BatchedFile* file = AsBatched(out);
  std::memset(file, 0, sizeof(BatchedFile));
  auto* real = static_cast<sqlite3_file*>(sqlite3_malloc(beneath->szOsFile));
  if (real == nullptr) return SQLITE_NOMEM;
  std::memset(real, 0, beneath->szOsFile);
  const int rc = beneath->xOpen(beneath, name, real, flags, outFlags);
  if (rc != SQLITE_OK) {
    if (real->pMethods != nullptr) real->pMethods->xClose(real);
    sqlite3_free(real);
    return rc;
  }
  file->layer.real = real;
  if (flags & SQLITE_OPEN_WAL) file->batch = new (std::nothrow) LogBatch;
  file->layer.base.pMethods = &kBatchedMethods;
  return SQLITE_OK;
}

sqlite3_vfs MakeBatchedVfs() {
  sqlite3_vfs v{};
  v.iVersion = 2;  // no system-call overrides: those are for SQLite's own tests
  v.szOsFile = sizeof(BatchedFile);
  v.mxPathname = Beneath()->mxPathname;
  v.zName = "hokm-batched-log";
  v.xOpen = OpenBatched;
  v.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
    return Beneath()->xDelete(Beneath(), name, syncDir);
  };
  v.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
    return Beneath()->xAccess(Beneath(), name, flags, out);
  };
  v.xFullPathname = [](sqlite3_vfs*, const char* name, int size, char* out) {
    return Beneath()->xFullPathname(Beneath(), name, size, out);
  };
  v.xDlOpen = [](sqlite3_vfs*, const char* name) { return Beneath()->xDlOpen(Beneath(), name); };
  v.xDlError = [](sqlite3_vfs*, int size, char* out) { Beneath()->xDlError(Beneath(), size, out); };
  v.xDlSym = [](sqlite3_vfs*, void* library, const char* symbol) {
    return Beneath()->xDlSym(Beneath(), library, symbol);
  };
  v.xDlClose = [](sqlite3_vfs*, void* library) { Beneath()->xDlClose(Beneath(), library); };
  v.xRandomness = [](sqlite3_vfs*, int size, char* out) {
    return Beneath()->xRandomness(Beneath(), size, out);
  };
  v.xSleep = [](sqlite3_vfs*, int micros) { return Beneath()->xSleep(Beneath(), micros); };
  v.xCurrentTime = [](sqlite3_vfs*, double* out) {
    return Beneath()->xCurrentTime(Beneath(), out);
  };
  v.xGetLastError = [](sqlite3_vfs*, int size, char* out) {
    return Beneath()->xGetLastError(Beneath(), size, out);
  };
  v.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* out) {
    sqlite3_vfs* beneath = Beneath();
    if (beneath->iVersion >= 2 && beneath->xCurrentTimeInt64 != nullptr) {
      return beneath->xCurrentTimeInt64(beneath, out);
    }
    double days = 0;
    const int rc = beneath->xCurrentTime(beneath, &days);
    *out = static_cast<sqlite3_int64>(days * 86400000.0);
    return rc;
  };
  return v;
}

}  // namespace

const char* BatchedLogVfs() {
  static sqlite3_vfs vfs = MakeBatchedVfs();
  static std::once_flag once;
  std::call_once(once, [] { sqlite3_vfs_register(&vfs, /*makeDflt=*/0); });
  return vfs.zName;
}

long long BatchedLogWrites() {
  return logWrites.load(std::memory_order_relaxed);
}

}  // namespace hokm::store
