/*
 * Keeps the single Theme of the process, built with its defaults on first use.
 */
#include "platform/ui/theme.h"

namespace hokm::ui {

Theme& Theme::Instance() {
  static Theme theme;
  return theme;
}

}  // namespace hokm::ui
