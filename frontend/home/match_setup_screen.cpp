/*
 * Builds the widget tree once, wires its buttons to a GsettingCntrl, and copies the controller's
 * state back into the widgets on each scheduler update. The stepper buttons change only the
 * controller and leave their labels and enabled states to Refresh. Starting goes through the
 * controller and its fadeToGame hook, while resuming skips the controller, but both fill
 * GameLaunch::Next() through PrepareLaunch before they ask for the "Game" scene. Both also share
 * the starting_ flag, so the first press wins.
 */
#include "frontend/home/match_setup_screen.h"

#include "engine/save/data_base_handler.h"
#include "frontend/art/table_art.h"
#include "frontend/fade_manager.h"
#include "frontend/game/game_table.h"
#include "frontend/game/screen_parts.h"
#include "frontend/game/table_sprites.h"
#include "frontend/lang_switcher.h"
#include "frontend/sound_manager.h"
#include "frontend/user_data.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/back_stack.h"
#include "platform/ui/box.h"
#include "platform/ui/event.h"
#include "platform/ui/theme.h"
#include "platform/ui/tween.h"
#include "platform/ui/viewport.h"

namespace hokm {
namespace {
constexpr ui::Color kGold{246, 200, 80, 255};

// Stays silent when no SoundManager is alive, so the screen works without one.
void ButtonSound() {
  if (SoundManager* s = SoundManager::Instance()) s->StartButtonSound();
}

ui::Label* Caption(ui::Node& parent, const std::string& key, float size, float width,
                   ui::Color color = {255, 255, 255, 255}) {
  return KeyLabel(parent, key, size, width, color);
}

// The radius is half the 84-unit side, which makes the button a circle. The action takes no event
// because a step doesn't depend on where the press landed.
ui::Button* Step(ui::Node& row, const char* glyph, std::function<void()> action) {
  auto* button = row.Make<ui::Button>("step", glyph, ui::Vec2{84, 84}, 44);
  button->radius = 42;
  button->onClick = [action = std::move(action)](const ui::PointerEvent&) { action(); };
  return button;
}

bool HasSavedMatch() {
  DataBaseHandler db(PlainPrefs::Instance());
  return db.HasResume();
}
}  // namespace

MatchSetupScreen::MatchSetupScreen(ui::Scene& scene) {
  // The controller reaches preferences, sound, scene changes and language events through these
  // callbacks, so it needs no knowledge of this screen.
  GsettingHooks hooks;
  hooks.readFarsi = [] { return IsFarsi(); };
  hooks.buttonSound = ButtonSound;
  hooks.discardSavedGame = [] { DataBaseHandler(PlainPrefs::Instance()).SetResumeOff(); };
  // The launch data must be complete before the scene change is requested, because the next scene
  // is set up from it. The hook reads choice_ when it runs, not when it is created, so it picks up
  // the values held at that moment.
  hooks.fadeToGame = [this] {
    PrepareLaunch(GameLaunch::Next(), choice_);
    GoToScene("Game");
  };
  // The id returned by Add is what the next hook hands to Remove, so the two must keep using the
  // same event.
  hooks.addLangListener = [](std::function<void()> fn) { return ui::langEv.Add(std::move(fn)); };
  hooks.removeLangListener = [](uint64_t id) { ui::langEv.Remove(id); };
  // choice_ is declared before cntrl_ in the class, so it is constructed first and destroyed last,
  // and the controller can't outlive the choice it was given.
  cntrl_ = std::make_unique<GsettingCntrl>(choice_, std::move(hooks));
  Build(scene);
  // Without session data the expression is false and the screen opens without the variants. Build
  // has to come first, because the toggle and the labels filled below are created there.
  cntrl_->Show(UserData::Instance() && UserData::Instance()->isGameWithSaras);
  saras_->SetIsOn(cntrl_->withnaras, false);
  Refresh();
  // Polling replaces change notifications: whatever alters the controller shows at the next
  // update. The callback captures this and is registered under the scene's owner.
  Scheduler::Instance().AddUpdate([this](double) { Refresh(); }, scene.owner());
}

MatchSetupScreen::~MatchSetupScreen() = default;

void MatchSetupScreen::PrepareLaunch(GameLaunch& launch, const MatchChoice& choice) {
  UserData* data = UserData::Instance();
  TableSettings s;
  s.gameDifficulty = choice.gameDifficulty;
  s.dastCount = choice.dastCount;
  s.isGameWithSaras = choice.isGameWithSaras;
  s.farsi = IsFarsi();
  s.avatarCount = art::kAvatarCount;
  // The difficulty and variant choice are written back to the session, while speed, field, back
  // and names are read from it. With no session those settings keep the defaults of TableSettings.
  if (data) {
    data->gameDifficulty = choice.gameDifficulty;
    data->isGameWithSaras = choice.isGameWithSaras;
    s.isFast = data->isFast;
    s.currentField = data->currentField;
    s.currentBack = data->currentBack;
    s.uname = data->username;
    // An empty list is not copied, so the default names in TableSettings survive.
    if (!data->allnames.empty()) s.allnames = data->allnames;
  }
  // Starting from a fresh GameLaunch drops whatever an earlier launch left in the shared object.
  // The settings must therefore be assigned after this reset.
  launch = GameLaunch{};
  launch.settings = s;
}

void MatchSetupScreen::Build(ui::Scene& scene) {
  scene.background = art::FieldColor(UserData::Instance() ? UserData::Instance()->currentField : 0);
  ui::Node& root = scene.root();
  auto* top = root.Make<ui::Column>("screen");
  top->anchors = {ui::Anchor::kCenter, ui::Anchor::kCenter, {}, true};
  top->spacing = 14;
  auto* title = Caption(*top, "home.title", 110, 600, kGold);
  Caption(*top, "home.subtitle", 34, 600, {230, 240, 230, 255});
  // A fan of the four aces and the king of hearts, as a greeting.
  auto* fan = top->Make<ui::Node>("fan");
  fan->size = {600, 240};
  fan_ = fan;
  const int faces[][2] = {{1, 12}, {0, 12}, {0, 11}, {2, 12}, {3, 12}};
  // Offsets count from the middle card, i = 2, which stands upright at x 0, y 10. Card 0 gets x
  // -148, y 34 and rotation -18, and card 4 mirrors it at x 148 and rotation 18, so the outer
  // cards hang lower and lean outwards.
  for (int i = 0; i < 5; ++i) {
    auto* card = fan->Make<ArtImage>("card", art::ArtBook::Face(0, faces[i][0], faces[i][1], 160));
    card->size = {150, 210};
    card->position = {(i - 2) * 74.0f, 10 + std::abs(i - 2) * 12.0f};
    card->rotation = (i - 2) * 9.0f;
  }
  // The title must start small for the tween to have something to grow from; it reaches full size
  // after 0.6 seconds.
  title->scale = {0.7f, 0.7f};
  ui::tween::Scale(*title, {1, 1}, 0.6, {.ease = ui::Ease::kOutBack});

  auto* panel = top->Make<ui::Panel>("gsetting", 32);
  panel->size = {640, 440};
  panel->color = {0, 0, 0, 110};
  auto* column = panel->Make<ui::Column>("column");
  column->anchors = {ui::Anchor::kCenter, ui::Anchor::kCenter};
  column->spacing = 10;
  // Builds one caption with its minus, value and plus row, and hands the three widgets back
  // through the pointer arguments. The value label starts with an empty key because Refresh writes
  // its text.
  auto stepper = [&](const char* key, ui::Label** value, ui::Button** prev, ui::Button** next,
                     std::function<void()> down, std::function<void()> up) {
    Caption(*column, key, 30, 560, {220, 230, 220, 255});
    auto* row = column->Make<ui::Row>("stepper");
    row->spacing = 20;
    row->followReadingDirection = false;  // minus on the left, plus on the right, always
    *prev = Step(*row, "−", std::move(down));
    *value = Caption(*row, "", 44, 280, kGold);
    *next = Step(*row, "+", std::move(up));
  };
  stepper(
      "home.difficulty", &txtsakhti_, &sakhtiPrev_, &sakhtiNext_, [this] { cntrl_->PrevSakhti(); },
      [this] { cntrl_->NextSakhti(); });
  stepper(
      "home.hands", &txtdast_, &dastPrev_, &dastNext_, [this] { cntrl_->PrevDast(); },
      [this] { cntrl_->NextDast(); });
  auto* sarasRow = column->Make<ui::Row>("saras");
  sarasRow->spacing = 16;
  saras_ = sarasRow->Make<ui::Toggle>("withnaras");
  saras_->onValueChanged = [this](bool on) {
    ButtonSound();
    cntrl_->withnaras = on;
  };
  Caption(*sarasRow, "home.saras", 30, 380)->align = ui::TextAlign::kStart;

  auto* buttons = top->Make<ui::Column>("buttons");
  buttons->spacing = 16;
  resume_ = buttons->Make<ui::Button>("resume", "", ui::Vec2{420, 84});
  resume_->label()->SetKey("home.resume");

  resume_->onClick = [this](const ui::PointerEvent&) { Resume(); };
  auto* start = buttons->Make<ui::Button>("start", "", ui::Vec2{420, 96}, 40);
  start->label()->SetKey("home.start");
  start->color = {214, 160, 48, 255};
  start->onClick = [this](const ui::PointerEvent&) {
    // The flag is never cleared on this screen, so a second tap, or a tap on resume during the
    // fade, does nothing.
    if (starting_) return;
    starting_ = true;
    cntrl_->StartGame();
  };
  auto* language = root.Make<ui::Button>("language", "", ui::Vec2{150, 64}, 28);
  language->label()->SetKey("home.language");
  language->color = {255, 255, 255, 40};
  language->anchors = {ui::Anchor::kEnd, ui::Anchor::kStart, {.top = 20, .right = 20}, true};
  language->onClick = [this](const ui::PointerEvent&) {
    ButtonSound();
    // Storing the language comes before UpdateLang and the label text, so that whatever reads
    // IsFarsi afterwards gets the new value.
    SetFarsi(!IsFarsi());
    cntrl_->UpdateLang();
    txtsakhti_->SetText(GsettingCntrl::SakhtiLabel(cntrl_->currsakhtiindx, cntrl_->isfarsi));
  };
  // Checked once while building, unlike the states in Refresh, because it opens the preference
  // store.
  resume_->active = HasSavedMatch();
}

void MatchSetupScreen::Refresh() {
  // The greeting fan only where the screen is tall enough for it.
  fan_->active = ui::Viewport::Instance().canvas().y >= 1200;
  // The model keeps the label of the language it last read; a change of language shows at once.
  const std::string& level = GsettingCntrl::SakhtiLabel(cntrl_->currsakhtiindx, IsFarsi());
  // An empty label for the current index falls back to the text the controller holds, so the row
  // isn't left blank.
  txtsakhti_->SetText(level.empty() ? cntrl_->txtsakhti : level);
  txtdast_->SetText(cntrl_->txtdast);
  sakhtiPrev_->interactable = cntrl_->btnsakhtiprev;
  sakhtiNext_->interactable = cntrl_->btnsakhtinext;
  dastPrev_->interactable = cntrl_->btndastprev;
  dastNext_->interactable = cntrl_->btndastnext;
}

// Leaves the saved game in place, as it never calls discardSavedGame, and still passes the current
// settings along with the launch.
void MatchSetupScreen::Resume() {
  if (starting_) return;
  starting_ = true;
  ButtonSound();
  PrepareLaunch(GameLaunch::Next(), choice_);
  GoToScene("Game");
}

}  // namespace hokm
