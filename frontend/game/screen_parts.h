#pragma once
#include <string>

#include "platform/ui/label.h"

namespace hokm {

// A label of the string table's `key` (none: a fixed text set later), `fontSize` high in a box
// `width` wide and one and a half lines tall.
ui::Label* KeyLabel(ui::Node& parent, const std::string& key, float fontSize, float width,
                    ui::Color color = {255, 255, 255, 255});
// Fades to `scene` when the scene has a fader, else loads it at the end of the frame.
void GoToScene(const std::string& scene);

}  // namespace hokm
