/*
 * Small helpers the table's screens share: one makes a label, the other picks how to change
 * scenes.
 */
#include "frontend/game/screen_parts.h"

#include "frontend/fade_manager.h"

namespace hokm {

ui::Label* KeyLabel(ui::Node& parent, const std::string& key, float fontSize, float width,
                    ui::Color color) {
  auto* label = parent.Make<ui::Label>("text", "", fontSize);
  // Without a key the label stays blank until its text is set.
  if (!key.empty()) label->SetKey(key);
  label->size = {width, fontSize * 1.5f};
  label->color = color;
  return label;
}

void GoToScene(const std::string& scene) {
  if (FadeManager* fader = FadeManager::Instance())
    fader->FadeToScene(scene);
  else
    ui::SceneManager::Instance().LoadScene(scene);
}

}  // namespace hokm
