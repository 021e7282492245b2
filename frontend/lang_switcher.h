#pragma once
#include <cstdint>
#include <string>

#include "platform/ui/label.h"
#include "platform/ui/scene.h"

namespace hokm {

// The protected key "farsi" (default false): Persian texts when set, English otherwise. Read
// at the moment a text is shown.
bool IsFarsi();
// Stores the choice, tells the UI layer and raises the language-changed event.
void SetFarsi(bool farsi);
// Tells the UI layer the stored choice (at start-up), without raising the event.
void ApplyStoredLanguage();

// Keeps a fixed label in the current language: its design text is the Persian one, `engStr`
// the English one. Follows the language-changed event until destroyed.
class LangSwitcher : public ui::SceneObject {
 public:
  LangSwitcher(ui::Label& label, std::string engStr);
  ~LangSwitcher() override;
  void UpdateLang();

  std::string faStr;
  std::string engStr;

 private:
  ui::Label& label_;
  std::weak_ptr<ui::NodeLife> life_;
  uint64_t listener_;
};

}  // namespace hokm
