/*
 * Reads one line from standard input, turning terminal echo off around the read and putting the
 * saved settings back even when the read fails.
 */
#include "apps/hokm-admin/password_prompt.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace hokm::admin {

std::optional<std::string> ReadSecret(const std::string& prompt) {
  std::string line;
  if (!::isatty(STDIN_FILENO)) {
    if (!std::getline(std::cin, line)) return std::nullopt;
    return line;
  }
  // Prompts go to standard error so that standard output carries only results.
  std::fprintf(stderr, "%s", prompt.c_str());
  std::fflush(stderr);
  termios saved{};
  ::tcgetattr(STDIN_FILENO, &saved);
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  const bool read = static_cast<bool>(std::getline(std::cin, line));
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  std::fprintf(stderr, "\n");
  if (!read) return std::nullopt;
  return line;
}

}  // namespace hokm::admin
