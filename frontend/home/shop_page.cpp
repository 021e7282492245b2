/*
 * Builds one shop page for either fields or backs, then repaints it from the arguments of Show.
 * The constructor creates the frame and arrows, BuildPreview adds the picture for the page's kind,
 * and PlaceControls sets the tick and lock over it. Ownership, selection and position are not
 * stored here, so the caller must call Show again after any of them changes. Presses go straight
 * out through the Actions callbacks.
 */
#include "frontend/home/shop_page.h"

#include <cmath>

#include "frontend/art/table_art.h"
#include "frontend/home/home_widgets.h"
#include "platform/ui/box.h"
#include "platform/ui/language.h"
#include "platform/ui/theme.h"
#include "platform/ui/viewport.h"

namespace hokm {
namespace {
constexpr ui::Vec2 kPreview{420, 420};
}  // namespace

// The pixel size is part of the name, so the art matches the screen's density. For style 2 and 360
// units at 1.5 pixels per unit, the result is "emblem/2/540".
std::string EmblemArt(int style, float units) {
  const int pixels =
      static_cast<int>(std::lround(units * ui::Viewport::Instance().pixelsPerUnit()));
  return "emblem/" + std::to_string(style) + "/" + std::to_string(pixels);
}

namespace {

// A padlock of panels: the shackle above, the body with its keyhole below.
ui::Node* MakeLock(ui::Node& parent) {
  auto* lock = parent.Make<ui::Panel>("lock", 20);
  lock->size = kPreview;
  lock->color = {0, 0, 0, 120};
  auto* shackle = lock->Make<ui::Panel>("shackle", 30);
  shackle->size = {64, 76};
  shackle->position = {0, -34};
  shackle->color = {210, 210, 214, 255};
  // The dark hole inside the lighter shackle leaves a bar 14 units wide on each side, (64 - 36) /
  // 2.
  auto* hole = shackle->Make<ui::Panel>("hole", 18);
  hole->size = {36, 56};
  hole->position = {0, 6};
  hole->color = {60, 60, 60, 255};
  // Made after the shackle so that it lies over it. The body starts at y -16 and the shackle ends
  // at y 4, so 20 units overlap and the lock looks closed.
  auto* body = lock->Make<ui::Panel>("body", 12);
  body->size = {96, 76};
  body->position = {0, 22};
  body->color = {236, 190, 70, 255};
  auto* keyhole = body->Make<ui::Panel>("keyhole", 8);
  keyhole->size = {16, 26};
  keyhole->color = {90, 60, 20, 255};
  return lock;
}
}  // namespace

ShopPage::ShopPage(ui::Node& root, Kind kind, Actions actions) : kind_(kind) {
  auto* page = root.Make<ui::Image>(kind == Kind::kField ? "fieldCanvas" : "backCanvas");
  page->anchors = ui::Anchors::Fill();
  page->color = {10, 30, 22, 255};
  // Makes the page take touches, so they don't reach what lies behind it.
  page->raycastTarget = true;
  page->active = false;
  canvas = page;
  auto* column = page->Make<ui::Column>("column");
  column->anchors = {ui::Anchor::kCenter, ui::Anchor::kCenter, {}, true};
  column->spacing = 22;
  home::Text(*column, kind == Kind::kField ? "shop.fields" : "shop.backs", 52, 600, home::kGold);
  auto* row = column->Make<ui::Row>("browse");
  row->spacing = 18;
  // Each arrow in a holder of its own, so a hidden one keeps its room and the preview stays.
  auto arrow = [&](const char* glyph, std::function<void()> action) {
    auto* holder = row->Make<ui::Node>("arrow");
    holder->size = {96, 96};
    ui::Button* button = home::Action(*holder, "", std::move(action), {96, 96});
    button->label()->SetText(glyph);
    return button;
  };
  // Leads to the previous item and is made before the preview, so it stands where reading begins.
  // Despite its name, that is the left side in English, and Show swaps the glyphs to match.
  rightArrow = arrow("›", actions.right);
  BuildPreview(*row);
  leftArrow = arrow("‹", actions.left);
  for (ui::Button* arrow : {rightArrow, leftArrow}) {
    arrow->radius = 48;
    arrow->label()->fontSize = 56;
  }
  name = home::Text(*column, "", 44, 600, home::kWhite);
  auto* price = column->Make<ui::Panel>("pricePanel", 30);
  price->size = {300, 72};
  price->color = {0, 0, 0, 90};
  pricePanel = price;
  auto* priceRow = price->Make<ui::Row>("row");
  priceRow->anchors = {ui::Anchor::kCenter, ui::Anchor::kCenter};
  priceText = home::CoinAmount(*priceRow, 44, home::kWhite);
  priceText->size.x = 150;
  selectButton = home::Action(*column, "shop.buy", actions.select, {360, 92}, false);
  selectButton->color = {214, 160, 48, 255};
  backButton = home::Action(*column, "menu.back", actions.back, {260, 76});
  backButton->color = {255, 255, 255, 40};
}

void ShopPage::BuildPreview(ui::Node& parent) {
  auto* holder = parent.Make<ui::Node>("preview");
  holder->size = kPreview;
  preview = holder;
  // Only the pointers of this page's kind are set; the others stay null, and Show tests for that.
  if (kind_ == Kind::kField) {
    felt_ = holder->Make<ui::Panel>("felt", 36);
    felt_->size = kPreview;
    emblem_ = felt_->Make<ArtImage>("emblem");
    emblem_->size = {360, 360};
    auto* card = felt_->Make<ArtImage>("card", art::ArtBook::Face(0, 0, 12, 160));
    card->size = {120, 168};
    card->rotation = -8;
  } else {
    // The two backs mirror each other around the centre: the first at (-50, -10) turned by -8, the
    // second at (50, 10) turned by 8. Their art is filled in by Show.
    for (int k = 0; k < 2; ++k) {
      backs_[k] = holder->Make<ArtImage>("back");
      backs_[k]->size = {230, 322};
      backs_[k]->position = {k ? 50.0f : -50.0f, k ? 10.0f : -10.0f};
      backs_[k]->rotation = k ? 8.0f : -8.0f;
    }
  }
  lock = MakeLock(*holder);
  auto* mark = holder->Make<ui::Panel>("tick", 36);
  mark->size = {72, 72};
  mark->color = {40, 160, 80, 255};
  auto* check = mark->Make<ui::Label>("check", "✓", 52);
  check->size = {72, 72};
  check->color = home::kWhite;
  tick = mark;
  // Needs the preview, tick and lock to exist, so it comes last.
  PlaceControls();
}

void ShopPage::PlaceControls() {
  // The tick sits on the preview's top corner, the lock covers it.
  tick->position = {preview->size.x / 2 - 30, -preview->size.y / 2 + 30};
  lock->position = {0, 0};
  lock->size = preview->size;
}

void ShopPage::Show(int index, int count, int style, const std::string& nameKey, int price,
                    bool owned, bool selected) {
  if (felt_) {
    felt_->color = art::FieldColor(style);
    emblem_->art = EmblemArt(style, emblem_->size.x);
  }
  // Both entries are null on a field page, so the loop does nothing there. The width is rounded to
  // pixels as in EmblemArt: 230 units at 1.5 become 345.
  for (ArtImage* back : backs_)
    if (back)
      back->art = art::ArtBook::Back(
          style,
          static_cast<int>(std::lround(back->size.x * ui::Viewport::Instance().pixelsPerUnit())));
  name->SetKey(nameKey);
  // The previous item lies where reading begins: on the right in Persian.
  rightArrow->label()->SetText(ui::LanguageIsRtl() ? "›" : "‹");
  leftArrow->label()->SetText(ui::LanguageIsRtl() ? "‹" : "›");
  // The ends don't wrap around. With four items, index 0 hides this arrow and index 3 hides the
  // other, since 3 + 1 is not below 4.
  rightArrow->active = index > 0;
  leftArrow->active = index + 1 < count;
  lock->active = !owned;
  pricePanel->active = !owned;
  priceText->SetText(std::to_string(price));
  // An owned item keeps the select label even while it is the selection; only the tick tells the
  // two apart.
  selectButton->label()->SetKey(owned ? "shop.select" : "shop.buy");
  tick->active = selected;
}

}  // namespace hokm
