#pragma once

namespace hokm::ui {

enum class Language { kEnglish, kPersian };

// The language the texts are shown in, as far as the UI layer needs it: which way "start"
// and "end" point, which text of a string-table key a label shows. The front end sets it from
// the stored choice before it raises the language-changed event; until then it is English.
Language CurrentLanguage();
void SetLanguage(Language language);
inline bool LanguageIsRtl() {
  return CurrentLanguage() == Language::kPersian;
}

}  // namespace hokm::ui
