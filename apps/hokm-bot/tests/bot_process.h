#pragma once
// build/bin/hokm-bot as a child process of the test: its report from standard output, its
// diagnostics in a file, its exit status.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/child_process.h"

namespace hokm::bot::testing {

class BotProcess {
 public:
  BotProcess(const std::vector<std::string>& args, const std::filesystem::path& folder)
      : out_(folder / ("bot" + std::to_string(++runs_) + ".out")),
        err_(folder / ("bot" + std::to_string(runs_) + ".err")) {
    std::vector<std::string> all = {HOKM_BOT_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    pid_ = hokm::testing::SpawnChild(std::move(all), {.out = out_.string(), .err = err_.string()});
  }
  ~BotProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // The exit status, or nothing when the bot has not ended within `seconds`.
  std::optional<int> Wait(double seconds = 60) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (pid_ > 0) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status_;
  }
  std::string Output() const { return hokm::testing::ReadWholeFile(out_); }
  std::string Diagnostics() const { return hokm::testing::ReadWholeFile(err_); }

 private:
  std::filesystem::path out_, err_;
  pid_t pid_ = -1;
  std::optional<int> status_;
  static inline int runs_ = 0;
};

}  // namespace hokm::bot::testing
