/*
 * Builds the wire server with Go when its binary is stale, runs it as a child process and stops it
 * when the shared object is destroyed. Start runs from the constructor: it finds Go, then calls
 * Build, then Launch, each needing the one before. Build and Launch record their own failures
 * through SetState, so Start adds only the missing toolchain and the success. The child's standard
 * input and output pipes carry the control: one line on its output announces the address, and
 * closing its input asks it to stop.
 */
#include "testing/mongo_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

extern char** environ;

namespace hokm::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The first build downloads and compiles FerretDB; later ones hit the build cache.
constexpr auto kBuildDeadline = std::chrono::minutes(10);
constexpr auto kStartDeadline = std::chrono::seconds(60);

// Returns an empty string when no executable is found. A non-empty HOKM_GO is final: if it can't
// be executed, PATH is not searched. Otherwise the PATH folders are tried in order, then the usual
// install folder.
std::string FindGo() {
  if (const char* go = std::getenv("HOKM_GO"); go && *go) {
    return access(go, X_OK) == 0 ? go : "";
  }
  if (const char* path = std::getenv("PATH")) {
    std::string dirs = path;
    for (size_t start = 0; start <= dirs.size();) {
      size_t end = dirs.find(':', start);
      if (end == std::string::npos) end = dirs.size();
      fs::path candidate = fs::path(dirs.substr(start, end - start)) / "go";
      // An empty PATH entry yields just "go", which has no parent path and is skipped, so the
      // current folder is not searched by accident.
      if (!candidate.parent_path().empty() && access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
      start = end + 1;
    }
  }
  return access("/usr/local/go/bin/go", X_OK) == 0 ? "/usr/local/go/bin/go" : "";
}

// Failures that mean "this machine has no usable Go or cannot reach the module proxy", as
// opposed to a broken build that must fail the tests.
bool MeansUnavailable(const std::string& output) {
  for (const char* sign :
       {"dial tcp", "no such host", "proxyconnect", "connection refused", "i/o timeout",
        "GOPROXY=off", "module lookup disabled", "TLS handshake timeout", "network is unreachable",
        "requires go >=", "toolchain not available", "temporary failure in name resolution"}) {
    if (output.find(sign) != std::string::npos) return true;
  }
  return false;
}

// The result borrows the strings' own buffers and ends with the null that execve expects. The
// vector passed in must outlive it and stay unchanged.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Reads from fd into `out` until EOF or the deadline; false on the deadline.
bool ReadAll(int fd, std::string& out, Clock::time_point deadline) {
  char buffer[4096];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the top, where the deadline is checked again.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return true;
    out.append(buffer, static_cast<size_t>(n));
  }
}

// True if the binary is at least as new as all three listed files. A missing binary or source file
// counts as stale, and edits to other files in the folder go unnoticed.
bool TimeNewer(const fs::path& binary, const fs::path& sourceDir) {
  std::error_code ec;
  auto built = fs::last_write_time(binary, ec);
  if (ec) return false;
  for (const char* name : {"main.go", "go.mod", "go.sum"}) {
    auto changed = fs::last_write_time(sourceDir / name, ec);
    if (ec || changed > built) return false;
  }
  return true;
}

// Each try uses a new socket, and a refused one is followed by a 20 ms pause until the deadline.
bool AcceptsConnections(int port, Clock::time_point deadline) {
  while (Clock::now() < deadline) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    if (ok) return true;
    poll(nullptr, 0, 20);  // wait for the listener, not a fixed sleep for the test
  }
  return false;
}

// Runs `go build -o output .` in the source folder; its output goes to `log`.
bool GoBuild(const std::string& go, const fs::path& source, const std::string& output,
             std::string* log) {
  std::vector<std::string> args = {go, "build", "-o", output, "."};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    // An inherited GOFLAGS is dropped, so that the value added below is the only one the build
    // sees.
    if (std::strncmp(*e, "GOFLAGS=", 8) != 0) env.emplace_back(*e);
  }
  env.emplace_back("GOFLAGS=-mod=mod -buildvcs=false");
  auto argv = Pointers(args);
  auto envp = Pointers(env);
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    *log = "pipe failed";
    return false;
  }
  pid_t pid = fork();
  if (pid == 0) {
    // Output and errors share one pipe, so the log holds both in the order they were written.
    dup2(out[1], 1);
    dup2(out[1], 2);
    if (chdir(source.c_str()) != 0) _exit(127);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The parent must give up its write end, or ReadAll would never see end of file after the build
  // exits.
  close(out[1]);
  bool finished = pid > 0 && ReadAll(out[0], *log, Clock::now() + kBuildDeadline);
  close(out[0]);
  if (pid <= 0) return false;
  // Past the deadline the build may still be running, and without the kill the waitpid below would
  // block until it ended.
  if (!finished) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  return finished && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

MongoServer& MongoServer::Shared() {
  static MongoServer server;
  return server;
}

MongoServer::MongoServer() {
  Start();
}
MongoServer::~MongoServer() {
  Stop();
}

// Only the unavailable state is printed here, since skipped tests could otherwise pass unnoticed.
// A failure is left for the tests to report from the message.
void MongoServer::SetState(State state, std::string message) {
  state_ = state;
  message_ = std::move(message);
  if (state == State::kUnavailable) {
    std::fprintf(
        stderr, "\n*** MongoDB-wire test server UNAVAILABLE, MongoDB tests are SKIPPED ***\n%s\n\n",
        message_.c_str());
  }
}

void MongoServer::Start() {
  std::string go = FindGo();
  if (go.empty()) {
    SetState(State::kUnavailable, "No Go toolchain found (PATH, /usr/local/go/bin, HOKM_GO).");
    return;
  }
  if (Build(go) && Launch()) SetState(State::kRunning, {});
}

bool MongoServer::Build(const std::string& go) {
  fs::path source = HOKM_MONGO_WIRE_SOURCE_DIR;
  fs::path binary = HOKM_MONGO_WIRE_BINARY;
  std::error_code ec;
  fs::create_directories(binary.parent_path(), ec);
  // Test processes run in parallel; one builds while the others wait for its result.
  std::string lockPath = binary.string() + ".lock";
  int lock = open(lockPath.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
  // The lock is tied to the open descriptor, so the close at the end of Build releases it, as
  // would the death of this process.
  if (lock >= 0) flock(lock, LOCK_EX);
  // Checked only once the lock is held: a process that waited then finds the new binary and skips
  // its own build.
  bool ok = TimeNewer(binary, source);
  if (!ok) {
    // Go writes to a name unique to this process, and the rename then replaces the binary in one
    // step. A failed or killed build thus leaves the previous binary untouched.
    std::string temp = binary.string() + ".tmp" + std::to_string(getpid());
    std::string output;
    ok = GoBuild(go, source, temp, &output);
    if (ok) fs::rename(temp, binary, ec);
    ok = ok && !ec;
    if (!ok) {
      fs::remove(temp, ec);
      std::string message = "go build of " + source.string() + " failed:\n" + output;
      SetState(MeansUnavailable(output) ? State::kUnavailable : State::kFailed, message);
    }
  }
  if (lock >= 0) close(lock);
  return ok;
}

bool MongoServer::Launch() {
  char dir[] = "/tmp/hokm-mongo-XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    SetState(State::kFailed, "cannot create a data folder");
    return false;
  }
  // Stored before the later steps can fail, so that Stop removes the folder even after a failed
  // launch.
  dataDir_ = dir;
  std::vector<std::string> args = {HOKM_MONGO_WIRE_BINARY, "-port", "0", "-data", dataDir_};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.emplace_back("FERRETDB_TELEMETRY=disable");
  auto argv = Pointers(args);
  auto envp = Pointers(env);
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
    SetState(State::kFailed, "pipe failed");
    return false;
  }
  pid_ = fork();
  if (pid_ == 0) {
    // Standard input stays open while this process lives: the server stops when it closes.
    dup2(in[0], 0);
    dup2(out[1], 1);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(in[0]);
  // Only the child now holds the write end. If it dies early, or fork failed, the loop below reads
  // end of file instead of waiting out the deadline.
  close(out[1]);
  stdinFd_ = in[1];

  auto deadline = Clock::now() + kStartDeadline;
  std::string line;
  char c;
  while (line.find('\n') == std::string::npos && Clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    // One byte at a time is enough for a single short line and stops exactly at its newline.
    if (read(out[0], &c, 1) != 1) break;
    line += c;
  }
  close(out[0]);
  if (line.rfind("READY mongodb://127.0.0.1:", 0) != 0) {
    SetState(State::kFailed, "mongo-wire did not start: " + line);
    return false;
  }
  uri_ = line.substr(6, line.find('\n') - 6);
  int port = std::atoi(uri_.c_str() + std::strlen("mongodb://127.0.0.1:"));
  if (!AcceptsConnections(port, deadline)) {
    SetState(State::kFailed, "mongo-wire does not accept connections at " + uri_);
    return false;
  }
  return true;
}

// Closing standard input asks the child to exit. It gets 10 seconds before SIGKILL, and is reaped
// either way. The data folder goes last, when the child can no longer write to it. Members still
// at their initial values are skipped, so this also works after a partial start.
void MongoServer::Stop() {
  if (stdinFd_ >= 0) close(stdinFd_);
  stdinFd_ = -1;
  if (pid_ > 0) {
    auto deadline = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      poll(nullptr, 0, 10);
    }
    pid_ = -1;
  }
  if (!dataDir_.empty()) {
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }
}

}  // namespace hokm::testing
