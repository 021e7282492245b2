/*
 * Makes the small building blocks of the home screens: labels, buttons and the coin balance, each
 * created under a given parent that holds it in the tree. The returned pointer lets the caller set
 * the text later.
 */
#include "frontend/home/home_widgets.h"

#include "frontend/sound_manager.h"
#include "platform/ui/theme.h"

namespace hokm::home {

ui::Label* Text(ui::Node& parent, const std::string& key, float fontSize, float width,
                ui::Color color) {
  auto* label = parent.Make<ui::Label>("text", "", fontSize);
  if (!key.empty()) label->SetKey(key);
  // One line of text with some air: a font size of 32 gives a height of 48. Longer translations
  // shrink to fit the width.
  label->size = {width, fontSize * 1.5f};
  label->color = color;
  label->overflow = ui::Overflow::kShrink;
  return label;
}

ui::Button* Action(ui::Node& parent, const std::string& key, std::function<void()> action,
                   ui::Vec2 size, bool sound) {
  auto* button = parent.Make<ui::Button>("button", "", size);
  if (!key.empty()) button->label()->SetKey(key);
  // The sound starts before the action, and a missing sound manager does not stop the action.
  button->onClick = [action = std::move(action), sound](const ui::PointerEvent&) {
    if (sound)
      if (SoundManager* s = SoundManager::Instance()) s->StartButtonSound();
    action();
  };
  return button;
}

ui::Label* CoinAmount(ui::Node& parent, float height, ui::Color textColor) {
  auto* row = parent.Make<ui::Row>("coins");
  // All measures scale with the height: 40 gives a gap of 10, a font size of 36 and a number box
  // of 144 by 48.
  row->spacing = height * 0.25f;
  row->followReadingDirection = false;  // the coin stays before the number in both languages
  auto* coin = row->Make<ui::Panel>("coin", height / 2);
  coin->size = {height, height};
  coin->color = kGold;
  // The radius is half of the 0.64 side, so the inner disc is round like the coin.
  auto* inner = coin->Make<ui::Panel>("rim", height * 0.32f);
  inner->size = {height * 0.64f, height * 0.64f};
  inner->color = {226, 166, 40, 255};
  auto* number = row->Make<ui::Label>("amount", "0", height * 0.9f);
  number->size = {height * 3.6f, height * 1.2f};
  number->align = ui::TextAlign::kLeft;
  number->color = textColor;
  number->overflow = ui::Overflow::kShrink;
  return number;
}

}  // namespace hokm::home
