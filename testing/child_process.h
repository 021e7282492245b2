#pragma once
// A program started by a test as a child process, its standard streams in files.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace hokm::testing {

// Where a child's standard streams go; an empty path leaves that stream as the test's own.
struct ChildStreams {
  std::string in, out, err;
  bool appendOut = false;  // add to `out` instead of starting it afresh
  bool errToOut = false;   // standard error goes where standard output goes
};

// Starts `args` (the first is the program's path) in the environment `env` (the test's own when
// empty, else "NAME=value" each); the child's pid, or -1 when it could not start.
pid_t SpawnChild(std::vector<std::string> args, const ChildStreams& streams,
                 std::vector<std::string> env = {});

// A whole file's text; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& file);

}  // namespace hokm::testing
