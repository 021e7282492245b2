/*
 * Keeps the program's one current language; setting it notifies nobody, so callers raise the event
 * themselves.
 */
#include "platform/ui/language.h"

namespace hokm::ui {
namespace {
Language& Current() {
  static Language language = Language::kEnglish;
  return language;
}
}  // namespace

Language CurrentLanguage() {
  return Current();
}

void SetLanguage(Language language) {
  Current() = language;
}

}  // namespace hokm::ui
