#pragma once
#include <functional>
#include <string>

#include "frontend/modal.h"
#include "platform/ui/box.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace hokm::home {

inline constexpr ui::Color kGold{246, 200, 80, 255};
inline constexpr ui::Color kInk{40, 34, 28, 255};
inline constexpr ui::Color kWhite{255, 255, 255, 255};

// A label of the string table (or a fixed text when `key` is empty), one line high.
ui::Label* Text(ui::Node& parent, const std::string& key, float fontSize, float width,
                ui::Color color = kInk);
// A button labelled by key; `sound` plays the button sound before the action.
ui::Button* Action(ui::Node& parent, const std::string& key, std::function<void()> action,
                   ui::Vec2 size = {}, bool sound = true);
// A gold coin with the balance beside it; returns the label of the number.
ui::Label* CoinAmount(ui::Node& parent, float height, ui::Color textColor);

}  // namespace hokm::home
