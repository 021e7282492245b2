#pragma once
#include <string>
#include <unordered_map>

#include "platform/ui/language.h"

namespace hokm::ui {

// The texts of the screens by key, each in Persian and in English. A screen names its texts
// by key (Label::SetKey) and never picks a language itself: the label shows the text of the
// current language and switches by itself on the language-changed event.
class Strings {
 public:
  static Strings& Instance();

  // Adds or replaces a key.
  void Add(const std::string& key, std::string fa, std::string en);
  bool Has(const std::string& key) const { return texts_.count(key) > 0; }
  // The text of `key` in `language`; an unknown key comes back as itself, so a missing text
  // shows on screen (and in the log, once) instead of an empty label.
  const std::string& Get(const std::string& key, Language language) const;
  const std::string& Get(const std::string& key) const { return Get(key, CurrentLanguage()); }

 private:
  struct Pair {
    std::string fa, en;
  };
  std::unordered_map<std::string, Pair> texts_;
};

}  // namespace hokm::ui
