// hokm-server: the headless game server.
#include <malloc.h>

#include <atomic>
#include <csignal>
#include <cstdio>

#include "platform/runtime/log.h"
#include "server/command_line.h"
#include "server/config.h"
#include "server/game_server.h"

namespace {

std::atomic<bool> gStop{false};

void OnSignal(int) {
  gStop.store(true);
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  auto options = hokm::server::ParseCommandLine(argc, argv, exitCode);
  if (!options) return exitCode;
  hokm::server::ServerConfig config;
  std::string error;
  if (!hokm::server::ResolveConfig(*options, hokm::server::ProcessEnvironment(), config, error)) {
    std::fprintf(stderr, "hokm-server: %s\n", error.c_str());
    return 2;
  }
  hokm::server::GameServer server(std::move(config));
  if (!server.Start(error)) {
    std::fprintf(stderr, "hokm-server: cannot open the store: %s\n", error.c_str());
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  hokm::HoldLogLines(true);
  // Every request's savepoint journals into one block of memory that is freed when the request
  // ends; with the C library's default the freed top of the heap went back to the system after
  // most requests, and the next request paid page faults to map it again.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  server.Run(gStop);
  hokm::Log("Server Stopped");
  return 0;
}
