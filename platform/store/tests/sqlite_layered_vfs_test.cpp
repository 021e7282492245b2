#include "platform/store/sqlite_layered_vfs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "testing/temp_dir.h"

namespace hokm::store {
namespace {

class Db {
 public:
  Db(const std::string& path, const char* vfs) {
    sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
  }
  ~Db() { sqlite3_close(db_); }
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  bool Exec(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  std::string Error() const { return sqlite3_errmsg(db_); }
  std::int64_t Number(const std::string& sql) {
    return First(sql, std::int64_t{-1},
                 [](sqlite3_stmt* row) { return sqlite3_column_int64(row, 0); });
  }
  std::string Text(const std::string& sql) {
    return First(sql, std::string(), [](sqlite3_stmt* row) {
      return std::string(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)));
    });
  }

 private:
  // The first row's value, as `read` takes it; `none` without a row.
  template <typename T, typename Read>
  T First(const std::string& sql, T none, Read read) {
    sqlite3_stmt* statement = nullptr;
    T value = std::move(none);
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      value = read(statement);
    }
    sqlite3_finalize(statement);
    return value;
  }

  sqlite3* db_ = nullptr;
};

// A log the store's way: never copied back by a commit, commits not synced.
constexpr const char* kStoreLog =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0; ";

// The point of the layer: a commit of many pages is one write to the log, not two per page, and
// another connection (through the plain file system) reads it as soon as the commit returns.
TEST(BatchedLogTest, ACommitReachesTheLogInOneWrite) {
  hokm::testing::TempDir dir;
  const std::string path = (dir.path() / "one.db").string();
  Db db(path, BatchedLogVfs());
  ASSERT_TRUE(db.Exec(kStoreLog)) << db.Error();
  ASSERT_TRUE(db.Exec("CREATE TABLE t(id INTEGER PRIMARY KEY, pad BLOB)"));
  const long long before = BatchedLogWrites();
  ASSERT_TRUE(
      db.Exec("BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n "
              "WHERE i<20) INSERT INTO t SELECT i, zeroblob(3000) FROM n; COMMIT"))
      << db.Error();
  // 20 pages and more (about 90 KiB of log) in one write; without the layer over 40.
  EXPECT_EQ(BatchedLogWrites() - before, 1);
  Db other(path, nullptr);
  EXPECT_EQ(other.Number("SELECT count(*) FROM t"), 20);
}

// Runs the statements in a child process that then dies without closing anything, the way a
// killed server does; false if one of them failed.
bool RunThenDie(const std::string& path, const std::vector<std::string>& statements) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    auto* db = new Db(path, BatchedLogVfs());  // never closed
    bool done = db->Exec(
        std::string(kStoreLog) +
        // A page cache of ten pages: transactions spill pages to the log before they commit.
        "PRAGMA cache_size=10; "
        "CREATE TABLE t(id INTEGER PRIMARY KEY, v INTEGER, pad BLOB); "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<200) "
        "INSERT INTO t SELECT i, i, zeroblob(2000) FROM n");
    for (const std::string& sql : statements) done = done && db->Exec(sql);
    _exit(done ? 0 : 1);
  }
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Transactions that spill pages before they commit, rewrite pages they already spilled, roll back
// to a savepoint, roll back entirely, and a log that starts over: every committed change is in
// the log file in a form SQLite's own recovery accepts when the process dies right after it.
TEST(BatchedLogTest, AwkwardTransactionsSurviveAKilledProcess) {
  const std::string kRewrite =
      "BEGIN; UPDATE t SET v=v+1; UPDATE t SET v=v+1 WHERE id%2=0; SAVEPOINT s; "
      "UPDATE t SET v=v+1000; ROLLBACK TO s; RELEASE s; COMMIT";
  const std::string kRolledBack = "BEGIN; UPDATE t SET v=-1; ROLLBACK";
  const std::string kRestart = "PRAGMA wal_checkpoint(RESTART)";
  const std::string kSmall = "UPDATE t SET v=v+1 WHERE id=1";
  struct Case {
    std::vector<std::string> statements;
    std::int64_t addedToSum;  // to the sum of 1..200 the table starts with
  };
  const Case cases[] = {
      {{kRewrite}, 200 + 100},
      {{kRewrite, kRolledBack}, 200 + 100},
      {{kRolledBack, kSmall}, 1},
      {{kRestart, "UPDATE t SET v=v+10 WHERE id<=50"}, 500},
      {{kRewrite, kRolledBack, kRestart, kSmall, kSmall, kRewrite}, 300 + 2 + 300},
  };
  for (const Case& c : cases) {
    hokm::testing::TempDir dir;
    const std::string path = (dir.path() / "awkward.db").string();
    ASSERT_TRUE(RunThenDie(path, c.statements)) << c.statements.front();
    Db db(path, nullptr);
    EXPECT_EQ(db.Text("PRAGMA integrity_check"), "ok") << c.statements.back();
    EXPECT_EQ(db.Number("SELECT count(*) FROM t"), 200);
    EXPECT_EQ(db.Number("SELECT sum(v) FROM t"), 200 * 201 / 2 + c.addedToSum)
        << c.statements.size() << " statements ending " << c.statements.back();
  }
}

}  // namespace
}  // namespace hokm::store
