#pragma once
#include <functional>
#include <string_view>

namespace hokm {

// One line per diagnostic, fixed texts, no levels. Standard output by default; tests and tools
// may redirect the lines to a sink of their own.
void Log(std::string_view line);

// Lines written to standard output are flushed one by one unless held: a server that logs
// thousands of lines a second holds them and flushes once per pass of its loop (FlushLog), so
// a line costs no system call of its own.
void HoldLogLines(bool hold);
void FlushLog();

using LogSink = std::function<void(std::string_view)>;
// Replaces the sink; an empty sink restores standard output. Returns the previous sink.
LogSink SetLogSink(LogSink sink);

}  // namespace hokm
