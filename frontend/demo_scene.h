#pragma once

namespace hokm {

// Registers the scene "Demo": the UI layer at work (Persian and mixed text, buttons, toasts,
// the message box, the language switch, a name field, a music toggle, a scrolling list, a
// countdown ring, and cards on the table camera that can be dragged and shaken).
void RegisterDemoScene();

}  // namespace hokm
