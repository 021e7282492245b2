#pragma once
// Text that reaches the game from outside SDL's own keyboard handling (in a browser: what the
// page's field took from the phone's keyboard or an input method) goes in as SDL text events,
// so a focused InputField takes it exactly like typed keys.
#include <string_view>

namespace hokm::ui {

// Queues `utf8` as text events for the next frame, cut at whole characters into pieces that fit
// an event (31 bytes). A character broken beyond an event's size ends the text there. False when
// SDL refused an event.
bool PushTextInput(std::string_view utf8);

}  // namespace hokm::ui
