#pragma once
// SQLite file systems layered on another one: a layer handles the calls it cares about and
// passes every other call to the file system (and file) beneath it.
#include <sqlite3.h>

namespace hokm::store {

// The head of every file a layer opens: SQLite's handle, then the file beneath it.
struct LayeredFile {
  sqlite3_file base;
  sqlite3_file* real;
};

inline LayeredFile* AsLayered(sqlite3_file* file) {
  return reinterpret_cast<LayeredFile*>(file);
}

// Fills every method with one that passes the call to the file beneath. Methods the file
// beneath lacks (an older method version) answer as SQLite's own defaults do.
void ForwardToRealFile(sqlite3_io_methods& methods);

// The name of the file system the store opens its database with: the default one beneath, as
// it is when a file is opened, except that the pages a commit appends to the write-ahead log
// reach the log file in one write instead of two writes per page. Registered on first use; never
// the default itself.
const char* BatchedLogVfs();

// How many writes went to log files through that file system since the process started, for
// tests that check the batching happens.
long long BatchedLogWrites();

}  // namespace hokm::store
