/*
 * Walks the string from character to character and pushes a piece as soon as the next character
 * would not fit.
 */
#include "platform/ui/text_events.h"

#include <SDL2/SDL.h>

#include "platform/ui/utf8.h"

namespace hokm::ui {

bool PushTextInput(std::string_view utf8) {
  // One byte is kept for the terminating zero. Twenty two-byte letters (40 bytes) go out as 30 and
  // 10 bytes, since a sixteenth letter would need 32.
  constexpr size_t kRoom = sizeof(SDL_TextInputEvent::text) - 1;
  size_t start = 0;
  while (start < utf8.size()) {
    size_t end = start;
    while (end < utf8.size()) {
      size_t next = end + 1;
      while (next < utf8.size() && IsContinuation(utf8[next])) ++next;
      if (next - start > kRoom) break;
      end = next;
    }
    if (end == start) return true;
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.timestamp = SDL_GetTicks();
    utf8.copy(event.text.text, end - start, start);
    // Pieces pushed before a refusal stay queued.
    if (SDL_PushEvent(&event) != 1) return false;
    start = end;
  }
  return true;
}

}  // namespace hokm::ui
