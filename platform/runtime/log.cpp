/*
 * Hands each line to the installed sink or, without one, to standard output, flushed at once
 * unless held.
 */
#include "platform/runtime/log.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace hokm {
namespace {
// Built on first use, so logging during static initialisation finds it ready.
LogSink& Sink() {
  static LogSink sink;
  return sink;
}
// Workers log too.
std::atomic<bool> held{false};
}  // namespace

void HoldLogLines(bool hold) {
  held = hold;
  // Releasing the hold pushes out lines still buffered.
  if (!hold) FlushLog();
}

void FlushLog() {
  std::fflush(stdout);
}

void Log(std::string_view line) {
  if (auto& sink = Sink()) {
    sink(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  if (!held) std::fflush(stdout);
}

LogSink SetLogSink(LogSink sink) {
  LogSink previous = std::move(Sink());
  Sink() = std::move(sink);
  return previous;
}

}  // namespace hokm
