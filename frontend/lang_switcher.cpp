#include "frontend/lang_switcher.h"

#include "platform/prefs/prefs.h"
#include "platform/ui/event.h"

namespace hokm {

bool IsFarsi() {
  return ProtectedPrefs::Instance().GetBool("farsi", false);
}

void SetFarsi(bool farsi) {
  ProtectedPrefs::Instance().SetBool("farsi", farsi);
  ui::langEv.Invoke();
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
  if (life_.expired()) return;
  label_.text = IsFarsi() ? faStr : engStr;
}

}  // namespace hokm
