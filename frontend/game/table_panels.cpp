/*
 * Builds the table's panels once, in the constructor, and afterwards mostly shows, hides and
 * refills them. Sync copies the game manager's state into the nodes, while the buttons call the
 * game manager and leave the visibility of their own panel to the flags that Sync reads. The
 * history is the exception: it has no flag in that state, so it is opened and closed directly on
 * its modal, and its rows are rebuilt when their number changes. OnGameover has to run when a
 * match ends, since it closes the history and restarts the clock of the winner's sparks.
 */
#include "frontend/game/table_panels.h"

#include "frontend/game/game_table.h"
#include "frontend/game/screen_parts.h"
#include "frontend/lang_switcher.h"
#include "frontend/sound_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/theme.h"

namespace hokm {
namespace {
constexpr ui::Color kGold{246, 200, 80, 255};
constexpr ui::Color kInk{40, 34, 28, 255};

// Callers pass an empty key for labels whose text is data, such as scores and the countdown, and
// fill them with SetText.
ui::Label* Text(ui::Node& parent, const std::string& key, float fontSize, float width,
                ui::Color color = kInk) {
  return KeyLabel(parent, key, fontSize, width, color);
}

// The width is fixed and the text wraps, so a longer translation makes the label higher instead of
// wider.
ui::Label* Paragraph(ui::Node& parent, const std::string& key, float fontSize, float width) {
  ui::Label* label = Text(parent, key, fontSize, width);
  label->wrap = true;
  label->overflow = ui::Overflow::kGrow;
  return label;
}

// The back and rating dialogs pass false for `sound`, so their buttons run the action without
// starting the button sound here.
ui::Button* Action(ui::Node& parent, const std::string& key, std::function<void()> action,
                   bool sound = true, ui::Vec2 size = {}) {
  auto* button = parent.Make<ui::Button>("button", "", size);
  button->label()->SetKey(key);
  // The closure owns the action and outlives this call, so whatever pointers the action captured
  // must live as long as the button. Without a sound manager the action still runs.
  button->onClick = [action = std::move(action), sound](const ui::PointerEvent&) {
    if (sound)
      if (SoundManager* s = SoundManager::Instance()) s->StartButtonSound();
    action();
  };
  return button;
}

// Title, text and a row of buttons.
Modal Dialog(ui::Node& root, const std::string& name, const std::string& title,
             const std::string& body, float height) {
  // The height is fixed by the caller and has to leave room for the buttons, which callers append
  // to the column under the title and the body.
  Modal m = MakeModal(root, name, {620, height});
  Text(*m.column, title, 42, 560, {150, 90, 20, 255});
  Paragraph(*m.column, body, 32, 540);
  return m;
}
}  // namespace

// The game manager and its random generator must exist by now, because the builders capture the
// one and bind the sparks to the other. Every node pointer is set here, which is why Sync uses
// them without null checks.
TablePanels::TablePanels(GameTable& table) : table_(table) {
  ui::Node& root = table.scene().root();
  BuildTrumpPanel(root);
  BuildBanner(root);
  BuildHistory(root);
  BuildGameover(root);
  BuildDialogs(root);
}

// No size is set here: Sync picks it with the position, since the height depends on whether the
// no-trump choices are offered.
void TablePanels::BuildTrumpPanel(ui::Node& root) {
  trumpPanel_ = root.Make<ui::Panel>("hokmPanel", 30);
  trumpPanel_->color = {20, 20, 24, 215};
  trumpPanel_->raycastTarget = true;
  trumpPanel_->active = false;
  auto* column = trumpPanel_->Make<ui::Column>("column");
  column->anchors = {ui::Anchor::kCenter, ui::Anchor::kCenter};
  column->spacing = 16;
  Text(*column, "game.choose_trump", 34, 560, {255, 255, 255, 255});
  auto* suits = column->Make<ui::Row>("suits");
  suits->spacing = 14;
  suits->followReadingDirection = false;  // the suits keep their order in both languages
  GameManager* gm = &table_.gm();
  for (int suit = 0; suit < 4; ++suit) {
    auto* button = suits->Make<ui::Button>("suit", "", ui::Vec2{124, 124});
    button->color = {255, 255, 255, 36};
    // Half of the side of 124, which makes the button round.
    button->radius = 62;
    auto* badge = button->Make<ArtImage>("badge", "badge/" + std::to_string(suit));
    badge->size = {108, 108};
    // The suit is captured by value, so each button keeps its own number, 0 to 3. These buttons do
    // not go through Action and start no button sound here.
    button->onClick = [gm, suit](const ui::PointerEvent&) { gm->HokmButton(suit); };
  }
  noTrumpCaption_ = Text(*column, "game.no_trump", 26, 560, {220, 220, 220, 255});
  auto* row = column->Make<ui::Row>("saras");
  row->spacing = 14;
  noTrumpRow_ = row;
  // The order is part of the contract with HokmButton: the index is added to 4, after the four
  // suits, so the keys send 4, 5 and 6 in turn.
  static const char* kKeys[] = {"game.saras", "game.naras", "game.taknaras"};
  for (int k = 0; k < 3; ++k) {
    auto* b = Action(*row, kKeys[k], [gm, k] { gm->HokmButton(4 + k); }, true, {176, 72});
    b->color = {200, 150, 50, 255};
  }
  // A child of the panel and not of the column, so the layout leaves it alone and Sync can pin it
  // to a corner.
  countdown_ = trumpPanel_->Make<ui::RadialFill>("imgprogress");
  countdown_->size = {72, 72};
  countdown_->color = kGold;
  countdownText_ = Text(*countdown_, "", 30, 72, {255, 255, 255, 255});
}

// Offsets count from the banner's centre with y growing downward: the title sits 42 above it and
// the score 26 below.
void TablePanels::BuildBanner(ui::Node& root) {
  banner_ = root.Make<ui::Panel>("result", 26);
  banner_->size = {520, 170};
  banner_->color = {24, 24, 30, 220};
  banner_->active = false;
  auto* title = Text(*banner_, "game.hand_over", 30, 480, {230, 230, 220, 255});
  title->position = {0, -42};
  bannerScore_ = Text(*banner_, "", 64, 480, kGold);
  bannerScore_->position = {0, 26};
}

void TablePanels::BuildHistory(ui::Node& root) {
  history_ = MakeModal(root, "history", {600, 700});
  Text(*history_.column, "game.history_title", 40, 540, {150, 90, 20, 255});
  // Three cells of 170 with two gaps of 10 take 530 of the 540 units of a row. FillHistory uses
  // the same widths and spacing, which keeps the numbers under their headings.
  auto* head = history_.column->Make<ui::Row>("head");
  head->spacing = 10;
  for (const char* key : {"game.history_points", "game.us", "game.them"})
    Text(*head, key, 28, 170, {110, 100, 90, 255});
  historyRows_ = history_.column->Make<ui::Column>("rows");
  historyRows_->spacing = 6;
  Action(*history_.column, "game.close", [this] { history_.Show(false); });
}

// Rebuilds the rows only when their count differs from the last one shown, so calling it on every
// Sync is cheap. The count starts at the largest size_t, so even an empty history is built the
// first time and gets its "empty" text.
void TablePanels::FillHistory() {
  const auto& rows = table_.gm().state.history;
  if (rows.size() == historyShown_) return;
  historyShown_ = rows.size();
  // The old rows are swept out before new ones are made, so the two sets do not share the column.
  for (const auto& child : historyRows_->children()) child->Destroy();
  historyRows_->Sweep();
  if (rows.empty()) Text(*historyRows_, "game.history_empty", 28, 540, {110, 100, 90, 255});
  for (const HistoryRow& r : rows) {
    auto* line = historyRows_->Make<ui::Panel>("row", 14);
    line->size = {540, 60};
    line->color = {0, 0, 0, 18};
    auto* cells = line->Make<ui::Row>("cells");
    cells->anchors = {ui::Anchor::kCenter, ui::Anchor::kCenter};
    cells->spacing = 10;
    // The order of the fields must match the heading: points, us, them.
    for (const std::string* text : {&r.txtdast, &r.txtscore, &r.txtanotherscore})
      Text(*cells, "", 32, 170)->SetText(*text);
  }
}

// Filled before it is shown, so the panel does not open with outdated rows.
void TablePanels::ShowHistory() {
  FillHistory();
  history_.Show(true);
}

void TablePanels::BuildGameover(ui::Node& root) {
  gameover_ = MakeModal(root, "gameover", {620, 620});
  GameManager* gm = &table_.gm();
  status_ = Text(*gameover_.column, "", 84, 560);
  Text(*gameover_.column, "game.final_score", 30, 560, {110, 100, 90, 255});
  finalScore_ = Text(*gameover_.column, "", 60, 560);
  auto* prizeRow = gameover_.column->Make<ui::Row>("winprizePanel");
  prizeRow->spacing = 12;
  prizeRow_ = prizeRow;
  Text(*prizeRow, "game.prize", 32, 160);
  prize_ = Text(*prizeRow, "", 40, 160, {190, 130, 20, 255});
  disconnected_ = Text(*gameover_.column, "game.disconnected", 28, 560, {190, 50, 50, 255});
  auto* buttons = gameover_.column->Make<ui::Row>("buttons");
  buttons->spacing = 20;
  Action(*buttons, "game.home", [gm] { gm->GotoHome(); });
  Action(*buttons, "game.rate", [gm] { gm->EnableRatePanel(); });
  loseVideo_ = Action(*gameover_.column, "game.video_offer",
                      [gm] { gm->EnableLoseShowVideoPanel(); }, true, {300, 72});
  // Hung on the dim layer instead of the column, because Sync places the bursts in coordinates of
  // the whole canvas.
  winSparks_ = gameover_.dim->Make<Sparks>(*table_.gm().rng);
  winSparks_->gravity = 500;
}

// The four dialogs only report the choice to the game manager. Sync shows or hides each one from
// its own flag in the table state.
void TablePanels::BuildDialogs(ui::Node& root) {
  GameManager* gm = &table_.gm();
  back_ = Dialog(root, "backPanel", "game.leave_title", "game.leave_body", 420);
  auto* row = back_.column->Make<ui::Row>("buttons");
  row->spacing = 20;
  Action(
      *row, "game.yes", [gm] { gm->BackPanelOK(); }, false);
  Action(
      *row, "game.no", [gm] { gm->DisableBackPanel(); }, false);

  rate_ = Dialog(root, "rateDialog", "game.rate_title", "game.rate_body", 460);
  Action(*rate_.column, "game.rate_ok", [gm] { gm->RateOk(); }, false, {320, 72});
  row = rate_.column->Make<ui::Row>("buttons");
  row->spacing = 20;
  Action(
      *row, "game.rate_skip", [gm] { gm->RateSkip(); }, false);
  Action(
      *row, "game.rate_never", [gm] { gm->RateCancel(); }, false);

  video_ = Dialog(root, "videoPanel", "game.video_title", "game.video_body", 420);
  row = video_.column->Make<ui::Row>("buttons");
  row->spacing = 20;
  Action(*row, "game.video_watch", [gm] { gm->ShowVideo(); });
  Action(*row, "game.video_no", [gm] { gm->DisableShowVideoPanel(); });

  videoLose_ = Dialog(root, "videoLosePanel", "game.video_title", "game.video_lose_body", 420);
  row = videoLose_.column->Make<ui::Row>("buttons");
  row->spacing = 20;
  Action(*row, "game.video_watch", [gm] { gm->ShowLoseVideo(); });
  Action(*row, "game.video_no", [gm] { gm->DisableLoseShowVideoPanel(); });
}

void TablePanels::Sync(double dt) {
  GameManager& gm = table_.gm();
  const TableState& s = gm.state;
  // Worked out anew on each call, so the trump panel and the banner follow the drop area when its
  // place on the canvas changes.
  const ui::Vec2 middle = table_.ToCanvas(table_.spots().dropArea);

  trumpPanel_->active = s.hokmPanel;
  if (s.hokmPanel) {
    noTrumpRow_->active = noTrumpCaption_->active = s.hokmPanelWithSaras;
    // Hiding the no-trump caption and row saves 120 units of height. The size must be set before
    // the countdown is placed, which reads it.
    trumpPanel_->size = {640.0f, s.hokmPanelWithSaras ? 360.0f : 240.0f};
    trumpPanel_->position = middle;
    countdown_->active = gm.hokmTimer.IsRunning();
    // The top right corner, 30 units in from both edges: (290, -150) on the 640 by 360 panel and
    // (290, -90) on the 240 high one.
    countdown_->position = {trumpPanel_->size.x / 2 - 30, -trumpPanel_->size.y / 2 + 30};
    countdown_->fillAmount = gm.hokmTimer.imgprogress;
    countdownText_->SetText(gm.hokmTimer.txttimer);
  }
  banner_->active = s.resultShown;
  banner_->position = middle;
  bannerScore_->SetText(s.resultText);
  if (history_.shown()) {
    // A hand that ends while the history is open appears at once, without reopening it.
    FillHistory();
    history_.Show(true);
  }

  const GameoverState& g = s.gameover;
  gameover_.Show(g.shown);
  if (g.shown) {
    // The status follows the language shown now, not the one the match ended in.
    status_->SetText(GameoverState::StatusText(g.win, IsFarsi()));
    status_->color = g.win ? ui::Color{40, 140, 70, 255} : ui::Color{190, 50, 50, 255};
    finalScore_->SetText(g.txtscore);
    prizeRow_->active = g.online && g.winprizePanel;
    prize_->SetText(g.txtcoinprize);
    disconnected_->active = g.online && g.txtdisconnected;
    loseVideo_->active = !g.win;
    // The clock runs only while the win effect is on. From 0 it fires on the first Sync, then
    // waits 0.45 seconds: with steps of 0.1 the next burst comes on the fifth. The overshoot is
    // dropped, so a slow frame gives one burst and not several.
    if (g.wineff && (sparkClock_ -= dt) <= 0) {
      sparkClock_ = 0.45;
      const ui::Vec2 canvas = ui::Viewport::Instance().canvas();
      // On a canvas of 1280 by 720 this gives x from 192 to 1088 and y from 108 to 324, clear of
      // the side edges and in the upper part.
      winSparks_->Burst({canvas.x * table_.gm().rng->Range(0.15f, 0.85f),
                         canvas.y * table_.gm().rng->Range(0.15f, 0.45f)},
                        40, 420, 26);
    }
    // Outside the test of the win effect, so sparks already in flight still burn out after it
    // ends.
    winSparks_->Step(dt);
  }
  back_.Show(s.backPanel);
  rate_.Show(s.rateDialog);
  video_.Show(s.videoPanel);
  videoLose_.Show(s.videoLosePanel);
}

void TablePanels::OnGameover() {
  history_.Show(false);
  sparkClock_ = 0;
}

// Closes one panel per call. Flagged dialogs go through the game manager, since hiding the modal
// alone would be undone by the next Sync. The rating dialog takes the "skip" way out, not "never".
// The trump panel, the leave dialog and the end screen are not handled, so with only those open
// the caller gets false.
bool TablePanels::CloseTopmost() {
  GameManager& gm = table_.gm();
  const TableState& s = gm.state;
  if (s.rateDialog) {
    gm.RateSkip();
  } else if (s.videoLosePanel) {
    gm.DisableLoseShowVideoPanel();
  } else if (s.videoPanel) {
    gm.DisableShowVideoPanel();
  } else if (history_.shown()) {
    history_.Show(false);
  } else {
    return false;
  }
  return true;
}

}  // namespace hokm
