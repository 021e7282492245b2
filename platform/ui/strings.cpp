/*
 * Keeps a Persian and an English text under each key, and gives back the key itself when it has no
 * entry.
 */
#include "platform/ui/strings.h"

#include <set>

#include "platform/runtime/log.h"

namespace hokm::ui {

Strings& Strings::Instance() {
  static Strings instance;
  return instance;
}

void Strings::Add(const std::string& key, std::string fa, std::string en) {
  texts_[key] = {std::move(fa), std::move(en)};
}

const std::string& Strings::Get(const std::string& key, Language language) const {
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    static std::set<std::string> reported;
    // The insert succeeds only once per key, so a missing text asked for repeatedly is logged
    // once.
    if (reported.insert(key).second) Log("No text for key: " + key);
    return key;
  }
  return language == Language::kPersian ? it->second.fa : it->second.en;
}

}  // namespace hokm::ui
