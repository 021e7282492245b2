/*
 * Fills the shared string table with four button captions, each key holding Persian and English
 * text.
 */
#include "frontend/common_texts.h"

#include "platform/ui/strings.h"

namespace hokm {

void RegisterCommonTexts() {
  ui::Strings& s = ui::Strings::Instance();
  s.Add("common.ok", "باشه", "OK");
  s.Add("common.next", "بعدی", "Next");
  s.Add("common.start", "شروع", "Start");
  s.Add("common.back", "قبلی", "Back");
}

}  // namespace hokm
