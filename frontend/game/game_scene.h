#pragma once

namespace hokm {

// Registers the scenes "Home" (the offline home menu) and "Game" (the table).
void RegisterGameScenes();

}  // namespace hokm
