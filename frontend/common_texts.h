#pragma once

namespace hokm {

// Adds the texts every screen shares (buttons of dialogs, the tutorial) to the string table.
// Screens add their own keys next to their code, named "<screen>.<text>".
void RegisterCommonTexts();

}  // namespace hokm
