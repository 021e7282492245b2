/*
 * Starts a child with its streams redirected by a list of file actions, and reads files back as
 * text. The child carries out the actions in the order they were added. SpawnChild does not wait
 * for the child to end, so the caller must wait for the pid it gets.
 */
#include "testing/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace hokm::testing {
namespace {

// The pointers lead into `texts`, so the strings must stay alive and unchanged until the spawn.
// The closing null marks the end of the array.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

pid_t SpawnChild(std::vector<std::string> args, const ChildStreams& streams,
                 std::vector<std::string> env) {
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!streams.in.empty())
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, streams.in.c_str(), O_RDONLY, 0);
  if (!streams.out.empty()) {
    const int mode = O_WRONLY | O_CREAT | (streams.appendOut ? O_APPEND : O_TRUNC);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, streams.out.c_str(), mode, 0644);
  }
  if (streams.errToOut) {
    // Comes after standard output is redirected, so it copies the new target. Both then share one
    // file position and do not overwrite each other. `err` is ignored in this case.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  } else if (!streams.err.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, streams.err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  pid_t pid = -1;
  // argv[0] is used as a path without a PATH search, so `args` must not be empty. The call returns
  // an error number, not -1.
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(),
                                 env.empty() ? environ : envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

std::string ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace hokm::testing
