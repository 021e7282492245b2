/*
 * Draws what lies over the table: score header, four profile cards, trump picture, video button
 * and sparks. The constructor builds the nodes once, and Sync then copies the controller's state
 * into them every frame, converting world places to canvas units so that they follow a new screen
 * fit. Buttons call the controller or, for the history, onHistory. Sparks are started from outside
 * by seat or team and moved on by Sync.
 */
#include "frontend/game/table_hud.h"

#include "frontend/game/game_table.h"
#include "frontend/game/screen_parts.h"
#include "frontend/sound_manager.h"
#include "platform/ui/box.h"
#include "platform/ui/theme.h"

namespace hokm {
namespace {
// Without the safe area's top inset, which Sync adds.
constexpr float kHeaderHeight = 112;
constexpr ui::Color kGold{246, 200, 80, 255};
constexpr ui::Color kShade{0, 0, 0, 120};

ui::Label* MakeLabel(ui::Node& parent, const std::string& key, float fontSize, ui::Vec2 size,
                     ui::Color color = {255, 255, 255, 255}) {
  ui::Label* label = KeyLabel(parent, key, fontSize, size.x, color);
  label->size = size;
  label->overflow = ui::Overflow::kShrink;
  return label;
}

ui::Button* IconButton(ui::Node& parent, const std::string& glyph, std::function<void()> action) {
  auto* button = parent.Make<ui::Button>("icon", glyph, ui::Vec2{76, 76}, 38);
  button->color = {255, 255, 255, 40};
  button->radius = 38;
  button->onClick = [action = std::move(action)](const ui::PointerEvent&) {
    if (SoundManager* s = SoundManager::Instance()) s->StartButtonSound();
    action();
  };
  return button;
}
}  // namespace

// Nodes made later are drawn above earlier ones, so the header covers the trump picture and the
// sparks fly over what is built here.
TableHud::TableHud(GameTable& table) : table_(table) {
  ui::Node& root = table.scene().root();
  for (auto& p : profiles_) p = BuildProfile(root);
  BuildTrumpPicture(root);
  BuildHeader(root);
  // Uses the table's generator when it has one, so a seeded match seeds its sparks as well.
  sparks_ = root.Make<Sparks>(table.gm().rng ? *table.gm().rng : Random::Instance());
  sparks_->gravity = 400;
}

void TableHud::BuildHeader(ui::Node& root) {
  header_ = root.Make<ui::Panel>("header", 0);
  header_->color = {0, 0, 0, 90};
  header_->anchors = {ui::Anchor::kStretch, ui::Anchor::kStart, {}, false};
  header_->pivot = {0.5f, 0};
  auto* row = header_->Make<ui::Row>("scores");
  // Held to the header's lower edge, so the boxes stay clear of the safe area that makes the bar
  // taller.
  row->anchors = {ui::Anchor::kCenter, ui::Anchor::kEnd, {.bottom = 14}};
  row->spacing = 14;
  // Returns the panel, which SparkleScore needs as its target, and hands the value label back
  // through the pointer.
  auto box = [&](const std::string& caption, ui::Label** value, ui::Color tint) {
    auto* panel = row->Make<ui::Panel>("box", 18);
    panel->size = {160, 84};
    panel->color = tint;
    auto* title = MakeLabel(*panel, caption, 22, {150, 30}, {230, 230, 220, 255});
    title->position = {0, -22};
    *value = MakeLabel(*panel, "", 40, {150, 46}, kGold);
    (*value)->position = {0, 14};
    return panel;
  };
  scoreBoxes_[0] = box("game.us", &scores_[0], {30, 120, 80, 200});
  box("game.hands", &hands_, {0, 0, 0, 110});
  scoreBoxes_[1] = box("game.them", &scores_[1], {150, 50, 60, 200});
  auto* menu = IconButton(*header_, "☰", [this] { table_.gm().EnableBackPanel(); });
  menu->anchors = {ui::Anchor::kStart, ui::Anchor::kEnd, {.bottom = 18, .left = 14}};
  // onHistory is tested at the click, because it is set only after the HUD is built.
  historyButton_ = IconButton(*header_, "☷", [this] {
    if (onHistory) onHistory();
  });
  historyButton_->anchors = {ui::Anchor::kEnd, ui::Anchor::kEnd, {.bottom = 18, .right = 14}};
  // The video offer sits beside the player's own profile card.
  videoButton_ = IconButton(root, "▶", [this] { table_.gm().EnableShowVideoPanel(); });
  videoButton_->color = {214, 160, 48, 220};
}

ProfileView TableHud::BuildProfile(ui::Node& root) {
  ProfileView v;
  v.root = root.Make<ui::Node>("profile");
  v.root->size = {150, 170};
  auto* card = v.root->Make<ui::Panel>("card", 22);
  card->size = {150, 170};
  card->color = kShade;
  // The circles share one centre and shrink as they stack: 116, 112, 104, 96. So the marker shows
  // 2 units around the timer, the timer 4 around the ring and the ring 4 around the avatar.
  v.marker = v.root->Make<ui::Panel>("imgnobat", 58);
  v.marker->size = {116, 116};
  v.marker->position = {0, -18};
  v.marker->color = kGold;
  v.timer = v.root->Make<ui::RadialFill>("timer");
  v.timer->size = {112, 112};
  v.timer->position = {0, -18};
  v.timer->color = {120, 230, 120, 255};
  auto* ring = v.root->Make<ui::Panel>("ring", 52);
  ring->size = {104, 104};
  ring->position = {0, -18};
  ring->color = {255, 255, 255, 230};
  v.avatar = v.root->Make<ArtImage>("avatar", "avatar/0");
  v.avatar->size = {96, 96};
  v.avatar->position = {0, -18};
  v.crown = v.root->Make<ArtImage>("imgtaj", "crown");
  v.crown->size = {56, 56};
  v.crown->position = {44, -72};
  v.crown->rotation = 18;
  v.name = v.root->Make<ui::Label>("txtname", "", 24);
  v.name->size = {140, 34};
  v.name->position = {0, 60};
  v.name->overflow = ui::Overflow::kEllipsis;
  return v;
}

void TableHud::BuildTrumpPicture(ui::Node& root) {
  trump_ = root.Make<ui::Node>("hokmImage");
  trump_->size = {96, 96};
  trumpDisc_ = trump_->Make<ui::Panel>("disc", 48);
  trumpDisc_->size = {96, 96};
  trumpDisc_->color = kGold;
  trumpText_ = MakeLabel(*trumpDisc_, "", 26, {88, 40}, {60, 30, 10, 255});
  trumpBadge_ = trump_->Make<ArtImage>("badge", "badge/0");
  trumpBadge_->size = {96, 96};
}

void TableHud::Sync(double dt) {
  GameManager& gm = table_.gm();
  const TableState& s = gm.state;
  const ui::Insets safe = ui::Viewport::Instance().safeArea();
  header_->size = {ui::Viewport::Instance().canvas().x, kHeaderHeight + safe.top};
  scores_[0]->SetText(s.header.txtmyscore);
  scores_[1]->SetText(s.header.txtanotherscore);
  hands_->SetText(s.header.txtdastcount);
  videoButton_->active = s.videoButton && !s.gameover.shown;
  // The card reaches 75 units from its centre and the button 38 from its own, so an offset of 130
  // leaves a gap of 17.
  videoButton_->position = table_.ToCanvas(table_.spots().profiles[0]) + ui::Vec2{130, 40};
  const float pulse = table_.pulse.scale;
  for (int seat = 0; seat < 4; ++seat) {
    const ProfileState& p = s.profiles[seat];
    ProfileView& v = profiles_[seat];
    v.root->position = table_.ToCanvas(table_.spots().profiles[seat]);
    v.avatar->art = "avatar/" + std::to_string(p.avatar);
    v.crown->active = p.imgtaj;
    v.marker->active = p.imgnobat;
    v.marker->scale = {pulse, pulse};
    v.timer->active = p.timerRunning;
    v.timer->fillAmount = p.Ring();
    v.timer->color = p.Ring() > 0.35f ? ui::Color{120, 230, 120, 255} : ui::Color{240, 80, 70, 255};
    // Only seat 0 falls back to a key. The tests against the current key and text avoid setting
    // the label again every frame, and a real name replaces the key even if the words are equal.
    if (seat == 0 && p.txtname.empty()) {
      if (v.name->key() != "game.you") v.name->SetKey("game.you");
    } else if (v.name->text != p.txtname || !v.name->key().empty())
      v.name->SetText(p.txtname);
  }
  trump_->active = s.hokmImage && s.hokmImageChoice >= 0;
  if (trump_->active) {
    const int choice = s.hokmImageChoice;
    trump_->position = table_.ToCanvas(table_.trumpPicture.pose);
    trump_->scale = {table_.trumpPicture.scale, table_.trumpPicture.scale};
    // Choices 0 to 3 have a badge, 4 to 6 a written name: choice 5 takes kKeys[1], "game.naras".
    // The array ends there, so a choice must not exceed 6.
    trumpBadge_->active = choice < 4;
    trumpDisc_->active = choice >= 4;
    if (choice < 4) {
      trumpBadge_->art = "badge/" + std::to_string(choice);
    } else {
      static const char* kKeys[] = {"game.saras", "game.naras", "game.taknaras"};
      if (trumpText_->key() != kKeys[choice - 4]) trumpText_->SetKey(kKeys[choice - 4]);
    }
  }
  sparks_->Step(dt);
}

void TableHud::SparkleCrown(int seat) {
  if (seat < 0 || seat > 3) return;
  // The offset is the crown's own position in BuildProfile; the two have to match.
  const ui::Vec2 at = table_.ToCanvas(table_.spots().profiles[seat]) + ui::Vec2{44, -72};
  sparks_->Burst(at, 36, 320, 22);
}

void TableHud::SparkleScore(int team) {
  if (team < 1 || team > 2) return;
  // Teams count from 1: team 1 is the "Us" box, team 2 the "Them" box.
  const ui::Node* box = scoreBoxes_[team - 1];
  sparks_->Burst(box->WorldTransform().Apply({0, 0}), 48, 380, 24);
}

}  // namespace hokm
