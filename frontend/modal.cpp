#include "frontend/modal.h"

#include "platform/ui/theme.h"

namespace hokm {

void Modal::Show(bool shown) const {
  dim->active = shown;
  if (!shown) return;
  // Measured now, so a panel opened before the first frame is as tall as its content too.
  column->Layout();
  panel->size.y = column->size.y + 80;
}

Modal MakeModal(ui::Node& root, const std::string& name, ui::Vec2 size) {
  Modal m;
  m.dim = root.Make<ui::Image>(name);
  m.dim->anchors = ui::Anchors::Fill();
  m.dim->color = {0, 0, 0, 150};
  m.dim->raycastTarget = true;
  m.dim->active = false;
  m.panel = m.dim->Make<ui::Panel>("panel", ui::Theme::Instance().panelRadius);
  m.panel->size = size;
  m.panel->anchors = {ui::Anchor::kCenter, ui::Anchor::kCenter};
  m.panel->color = ui::Theme::Instance().panel;
  m.panel->raycastTarget = true;
  m.column = m.panel->Make<ui::Column>("column");
  m.column->anchors = {ui::Anchor::kCenter, ui::Anchor::kCenter};
  m.column->spacing = 18;
  return m;
}

}  // namespace hokm
