// hokm-slow-proxy: puts a chosen delay each way between a program and a TCP server on
// loopback, such as hokm-server and the MongoDB-wire test server, to see how the program behaves
// with a database far away. Prints "READY PORT" once it accepts connections; runs until it is
// interrupted (SIGINT or SIGTERM).
#include <csignal>

#include <CLI/CLI.hpp>
#include <cstdio>

#include <pthread.h>

#include "tools/slow_proxy/slow_proxy.h"

int main(int argc, char** argv) {
  CLI::App app("hokm-slow-proxy: a TCP proxy on 127.0.0.1 that delays every byte each way",
               "hokm-slow-proxy");
  int target = 0;
  int port = 0;
  double delayMs = 0;
  app.add_option("--target", target, "Port on 127.0.0.1 to forward to")->required();
  app.add_option("--port", port, "Port to listen on (0: any free one)");
  app.add_option("--delay-ms", delayMs, "Delay added each way, in milliseconds (fractions allowed)")
      ->check(CLI::Range(0.0, 60000.0));
  CLI11_PARSE(app, argc, argv);
  if (target <= 0 || target > 65535 || port < 0 || port > 65535) {
    std::fprintf(stderr, "hokm-slow-proxy: ports must be between 1 and 65535\n");
    return 2;
  }
  hokm::tools::SlowProxy proxy(static_cast<uint16_t>(target),
                               std::chrono::microseconds(static_cast<int64_t>(delayMs * 1000)),
                               static_cast<uint16_t>(port));
  if (!proxy.ok()) {
    std::fprintf(stderr, "hokm-slow-proxy: %s\n", proxy.error().c_str());
    return 1;
  }
  std::printf("READY %u\n", proxy.port());
  std::fflush(stdout);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  int signal = 0;
  sigwait(&stop, &signal);
  return 0;
}
