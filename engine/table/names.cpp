/*
 * Builds the list of distinct names for computer seats from the embedded text, passing parsed
 * lines and built-in names through one duplicate check.
 */
#include "engine/table/names.h"

#include <algorithm>

#include "engine/table/names_resource.h"

namespace hokm {
namespace {
constexpr const char* kFallback[] = {"علی", "رضا", "مریم", "سارا"};

std::string_view Trim(std::string_view s) {
  const char* ws = " \t\r\n\v\f";
  const auto b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}
}  // namespace

std::vector<std::string> ParseNames(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (c != '"') clean.push_back(c);
  std::vector<std::string> names;
  auto add = [&](std::string_view name) {
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
      names.emplace_back(name);
  };
  std::string_view rest = clean;
  while (!rest.empty()) {
    const auto nl = rest.find('\n');
    add(Trim(rest.substr(0, nl)));
    // The last line may lack a newline: substr then takes the whole remainder, and without this
    // break npos + 1 would wrap to 0 and loop forever.
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  for (const char* f : kFallback) {
    // At most two names exist here, so four fallbacks suffice even if both repeat.
    if (names.size() >= 3) break;
    add(f);
  }
  return names;
}

std::vector<std::string> LoadNames() {
  return ParseNames(kNamesResource);
}

}  // namespace hokm
