#pragma once
// build/bin/hokm-server as a child process of the test, on a loopback port and a store of the
// test's choosing, its output in a file of the test's temporary folder.
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "testing/child_process.h"

namespace hokm::server::testing {

class ChildServer {
 public:
  ~ChildServer() { Kill(SIGKILL); }

  bool Start(const std::vector<std::string>& args, const std::string& logPath) {
    std::vector<std::string> all = {HOKM_SERVER_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    hokm::testing::ChildStreams streams;
    streams.out = logPath;
    streams.appendOut = true;
    streams.errToOut = true;
    pid_ = hokm::testing::SpawnChild(std::move(all), streams);
    return pid_ > 0;
  }

  void Kill(int signal) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

}  // namespace hokm::server::testing
