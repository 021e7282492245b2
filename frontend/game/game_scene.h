#pragma once

namespace hokm {

// Registers the scenes "Home" (for now the match settings screen) and "Game" (the table).
void RegisterGameScenes();

}  // namespace hokm
