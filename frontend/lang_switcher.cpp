/*
 * Keeps the language choice in one stored flag that is read afresh on each query, and lets labels
 * follow it through langEv.
 */
#include "frontend/lang_switcher.h"

#include "platform/prefs/prefs.h"
#include "platform/ui/event.h"
#include "platform/ui/language.h"

namespace hokm {

bool IsFarsi() {
  return ProtectedPrefs::Instance().GetBool("farsi", false);
}

void SetFarsi(bool farsi) {
  // Stored first, because ApplyStoredLanguage and the event's listeners read the flag back.
  ProtectedPrefs::Instance().SetBool("farsi", farsi);
  ApplyStoredLanguage();
  ui::langEv.Invoke();
}

void ApplyStoredLanguage() {
  ui::SetLanguage(IsFarsi() ? ui::Language::kPersian : ui::Language::kEnglish);
}

LangSwitcher::LangSwitcher(ui::Label& label, std::string engStr)
    : faStr(label.text), engStr(std::move(engStr)), label_(label), life_(label.life()) {
  listener_ = ui::langEv.Add([this] { UpdateLang(); });
  UpdateLang();
}

LangSwitcher::~LangSwitcher() {
  ui::langEv.Remove(listener_);
}

void LangSwitcher::UpdateLang() {
  // The label may be destroyed before this object, and the reference must not be used after that.
  if (life_.expired()) return;
  label_.text = IsFarsi() ? faStr : engStr;
}

}  // namespace hokm
