#pragma once
#include <string>
#include <vector>

#include "platform/ui/font_chain.h"
#include "platform/ui/geometry.h"

namespace hokm::ui {

// The look every screen shares: colours, corner radii, sizes, type sizes and the font chain.
// Widgets take their defaults from it when they are made, so a screen names only what is its
// own; a change here (before the screens are built) restyles them all.
struct Theme {
  static Theme& Instance();

  Color felt{18, 92, 60, 255};  // the table and the screens' backdrop
  Color panel{250, 246, 236, 255};
  Color panelText{30, 30, 30, 255};
  Color button{52, 120, 86, 255};
  Color buttonText{255, 255, 255, 255};
  Color field{250, 250, 250, 255};
  Color fieldText{30, 30, 30, 255};
  Color placeholder{140, 140, 140, 255};
  Color accent{240, 190, 60, 255};
  Color dim{0, 0, 0, 255};  // behind modal dialogs

  float panelRadius = 28, buttonRadius = 18, fieldRadius = 12;
  Vec2 buttonSize{210, 76};
  float titleSize = 60, bodySize = 34, buttonTextSize = 30, smallSize = 28;
  float spacing = 12;  // between the parts of a row or column
  float margin = 24;   // from the screen's edges

  // Font files tried glyph by glyph (see FontChain); read once, when text is first drawn.
  std::vector<std::string> fonts = kFontChainFiles;
};

}  // namespace hokm::ui
