#pragma once
#include <sys/types.h>
#include <string>

namespace hokm::testing {

// The MongoDB-wire test server of tools/mongo-wire for this test process: built with `go build`
// on first use (the Go build cache and an up-to-date check keep later starts fast), started on
// a free loopback port with a fresh data folder, and stopped when the process exits.
//
//   auto& mongo = MongoServer::Shared();
//   if (mongo.state() == MongoServer::State::kUnavailable) GTEST_SKIP() << mongo.message();
//   ASSERT_EQ(mongo.state(), MongoServer::State::kRunning) << mongo.message();
class MongoServer {
 public:
  enum class State {
    kRunning,
    kUnavailable,  // no Go toolchain or no module proxy: the only reasons to skip
    kFailed,       // anything else: a real failure the test must report
  };

  static MongoServer& Shared();
  ~MongoServer();
  MongoServer(const MongoServer&) = delete;
  MongoServer& operator=(const MongoServer&) = delete;

  State state() const { return state_; }
  const std::string& message() const { return message_; }
  // "mongodb://127.0.0.1:PORT/" while running.
  const std::string& uri() const { return uri_; }

 private:
  MongoServer();
  void Start();
  bool Build(const std::string& go);
  bool Launch();
  void Stop();
  void SetState(State state, std::string message);

  State state_ = State::kFailed;
  std::string message_;
  std::string uri_;
  std::string dataDir_;
  pid_t pid_ = -1;
  int stdinFd_ = -1;
};

}  // namespace hokm::testing
