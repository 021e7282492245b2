#pragma once
#include <optional>

#include "server/config.h"

namespace hokm::server {

// Reads hokm-server's command line. On --help or a usage error it prints the text (help to
// standard output, errors to standard error) and returns nothing with the exit status to use.
std::optional<CommandLineOptions> ParseCommandLine(int argc, const char* const* argv,
                                                   int& exitCode);

}  // namespace hokm::server
