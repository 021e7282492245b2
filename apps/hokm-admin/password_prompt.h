#pragma once
#include <optional>
#include <string>

namespace hokm::admin {

// Asks for a secret on the terminal without echoing it; when standard input is not a terminal
// (a script), reads one line of it instead. Nothing at the end of input.
std::optional<std::string> ReadSecret(const std::string& prompt);

}  // namespace hokm::admin
