// The screens of the offline home: the main menu, the difficulty panel, the shop entrance and
// pages, the settings dialog and the small dialogs, all laid out on the 720-unit canvas.
#include <algorithm>
#include <cmath>

#include "engine/table/match_settings.h"
#include "frontend/art/table_art.h"
#include "frontend/camera_fix.h"
#include "frontend/home/main_manager.h"
#include "frontend/home/shop_catalog.h"
#include "frontend/sound_manager.h"
#include "frontend/user_data.h"
#include "platform/ui/language.h"
#include "platform/ui/strings.h"
#include "platform/ui/theme.h"
#include "platform/ui/tween.h"
#include "platform/ui/viewport.h"

namespace hokm {
namespace {
using home::Action;
using home::Text;
constexpr ui::Color kButtonGold{214, 160, 48, 255};
constexpr ui::Color kGlass{255, 255, 255, 40};

// A column in the middle of a full-screen node.
ui::Column* Centered(ui::Node& parent, float spacing) {
  auto* column = parent.Make<ui::Column>("column");
  column->anchors = {ui::Anchor::kCenter, ui::Anchor::kCenter, {}, true};
  column->spacing = spacing;
  return column;
}

ui::Node* Screen(ui::Node& root, const char* name, bool shown) {
  auto* screen = root.Make<ui::Node>(name);
  screen->anchors = ui::Anchors::Fill();
  screen->active = shown;
  return screen;
}

// Yes and no side by side.
void Answers(ui::Node& column, const char* yes, std::function<void()> onYes, const char* no,
             std::function<void()> onNo) {
  auto* row = column.Make<ui::Row>("answers");
  row->spacing = 20;
  Action(*row, yes, std::move(onYes), {230, 80}, false)->color = kButtonGold;
  Action(*row, no, std::move(onNo), {230, 80}, false);
}
}  // namespace

void MainManager::Build(ui::Scene& scene) {
  ui::Node& root = scene.root();
  world_ = root.Make<ui::WorldLayer>();
  auto* camera = scene.Add<CameraFix>(world_->camera, scene.owner(), 7.2f, false);
  BuildMain(root);
  BuildDifficulty(root);
  BuildShop(root);
  BuildSettings(root);
  BuildDialogs(root);
  resultPanel = std::make_unique<ResultPanel>(
      root, ResultPanel::Actions{[this] { DisableResultPanel(); }, [this] { Show200CoinVideo(); }});
  camera->Start([this] { SetScreen(); });
}

void MainManager::BuildMain(ui::Node& root) {
  mainCanvas = Screen(root, "mainCanvas", true);
  // The top bar: the balance at the reading start, the name in the middle, the language.
  auto* bar = mainCanvas->Make<ui::Panel>("topBar", 0);
  bar->anchors = {ui::Anchor::kStretch, ui::Anchor::kStart, {}, true};
  bar->size = {720, 104};
  bar->color = {0, 0, 0, 70};
  auto* coins = bar->Make<ui::Panel>("coinPill", 30);
  coins->size = {240, 64};
  coins->color = {0, 0, 0, 90};
  coins->anchors = {ui::Anchor::kStart, ui::Anchor::kCenter, {.left = 20}};
  auto* coinRow = coins->Make<ui::Row>("row");
  coinRow->anchors = {ui::Anchor::kCenter, ui::Anchor::kCenter};
  coinText = home::CoinAmount(*coinRow, 40, home::kGold);
  coinText->size.x = 150;
  auto* name = Action(
      *bar, "", [this] { NameButton(); }, {220, 64}, false);
  name->color = kGlass;
  name->anchors = {ui::Anchor::kCenter, ui::Anchor::kCenter, {.left = 40}};
  nameText = name->label();
  nameText->SetText(data_.username);
  nameText->overflow = ui::Overflow::kEllipsis;
  auto* language = Action(
      *bar, "menu.language", [this] { ToggleLanguage(); }, {150, 64}, false);
  language->color = kGlass;
  language->anchors = {ui::Anchor::kEnd, ui::Anchor::kCenter, {.right = 20}};

  ui::Column* column = Centered(*mainCanvas, 12);
  column->anchors.margin.top = 60;
  auto* title = Text(*column, "menu.title", 100, 600, home::kGold);
  Text(*column, "menu.subtitle", 34, 600, {230, 240, 230, 255});
  title->scale = {0.7f, 0.7f};
  ui::tween::Scale(*title, {1, 1}, 0.6, {.ease = ui::Ease::kOutBack});
  // The coins that gather while the menu is open, and their collect button.
  auto* tap = column->Make<ui::Panel>("coinTap", 28);
  tap->size = {600, 120};
  tap->color = {0, 0, 0, 90};
  auto* tapRow = tap->Make<ui::Row>("row");
  tapRow->anchors = {ui::Anchor::kCenter, ui::Anchor::kCenter};
  tapRow->spacing = 16;
  auto* tapText = tapRow->Make<ui::Column>("text");
  Text(*tapText, "menu.free_coins", 28, 300, {220, 230, 220, 255});
  addCoinText = Text(*tapText, "", 44, 300, home::kGold);
  auto* collect = Action(
      *tapRow, "menu.collect", [this] { GetAddCoin(); }, {220, 80}, false);
  collect->color = kButtonGold;
  auto* play = Action(
      *column, "menu.play", [this] { PlayGameButton(); }, {440, 96}, false);
  play->color = kButtonGold;
  play->label()->fontSize = 42;
  Action(
      *column, "menu.shop", [this] { ShopButton(); }, {440, 80}, false);
  Action(
      *column, "menu.settings", [this] { EnableSetting(); }, {440, 80}, false);
  auto* small = column->Make<ui::Row>("small");
  small->spacing = 20;
  Action(
      *small, "menu.rate", [this] { RateButton(); }, {210, 72}, false)
      ->color = kGlass;
  Action(
      *small, "menu.exit", [this] { ExitButton(); }, {210, 72}, false)
      ->color = kGlass;
  auto* video = Action(
      *column, "menu.video", [this] { EnableVideoPanel(); }, {440, 68}, false);
  video->color = {120, 60, 150, 255};
  videoOfferButton = video;
}

void MainManager::BuildDifficulty(ui::Node& root) {
  gameCanvas = Screen(root, "gameCanvas", false);
  ui::Column* column = Centered(*gameCanvas, 18);
  Text(*column, "menu.choose_level", 56, 600, home::kGold);
  for (int level = 0; level <= 3; ++level) {
    auto* button = Action(
        *column, "menu.level" + std::to_string(level), [this, level] { PlayGame(level); },
        {560, 116}, false);
    button->label()->position = {0, -20};
    button->label()->fontSize = 40;
    auto* fee = button->Make<ui::Row>("fee");
    fee->position = {0, 30};
    fee->spacing = 8;
    // "Entry (coin) 200   Prize (coin) 400", each amount as wide as it needs.
    auto pair = [&](const char* key, int value, bool free) {
      ui::Label* caption = Text(*fee, key, 26, 90, {230, 240, 230, 255});
      caption->size.x = key == std::string("menu.fee") ? 80 : 90;
      ui::Label* amount = home::CoinAmount(*fee, 30, home::kGold);
      amount->size.x = 96;
      amount->align = ui::TextAlign::kCenter;
      if (free)
        amount->SetKey("menu.free");
      else
        amount->SetText(std::to_string(value));
    };
    pair("menu.fee", OfflineMatchFee(level), OfflineMatchFee(level) == 0);
    fee->Make<ui::Node>("gap")->size = {40, 10};
    pair("menu.prize", OfflineMatchPrize(level), false);
    if (level == 3) button->color = {150, 60, 60, 255};
  }
  Text(*column, "menu.hands", 30, 600, {220, 230, 220, 255});
  auto* hands = column->Make<ui::Row>("hands");
  hands->spacing = 20;
  hands->followReadingDirection = false;
  handsRow = hands;
  for (int count : {3, 5, 7}) {
    auto* b = Action(
        *hands, "", [this, count] { SetHands(count); }, {110, 84}, false);
    b->label()->SetText(std::to_string(count));
    b->label()->fontSize = 40;
    b->color = count == dastCount ? kButtonGold : kGlass;
  }
  Action(
      *column, "menu.back", [this] { PlayGameBackButton(); }, {260, 76}, false)
      ->color = kGlass;
}

void MainManager::BuildShop(ui::Node& root) {
  shopCanvas = Screen(root, "shopCanvas", false);
  ui::Column* column = Centered(*shopCanvas, 30);
  Text(*column, "shop.title", 64, 600, home::kGold);
  auto* tiles = column->Make<ui::Row>("tiles");
  tiles->spacing = 24;
  auto tile = [&](const char* key, std::function<void()> open) {
    auto* button = Action(*tiles, key, std::move(open), {300, 380}, false);
    button->color = {0, 0, 0, 90};
    button->label()->position = {0, 150};
    button->label()->size = {280, 60};
    button->label()->fontSize = 36;
    return button;
  };
  ui::Button* fields = tile("shop.fields", [this] { EnableBuyField(); });
  auto* felt = fields->Make<ui::Panel>("felt", 24);
  felt->size = {240, 240};
  felt->position = {0, -30};
  felt->color = art::FieldColor(1);
  felt->Make<ArtImage>("emblem", EmblemArt(1, 210))->size = {210, 210};
  ui::Button* backs = tile("shop.backs", [this] { EnableBuyBack(); });
  for (int k = 0; k < 2; ++k) {
    auto* back = backs->Make<ArtImage>("back", art::ArtBook::Back(k ? 3 : 1, 160));
    back->size = {150, 210};
    back->position = {k ? 30.0f : -30.0f, -30};
    back->rotation = k ? 8.0f : -8.0f;
  }
  Action(
      *column, "menu.back", [this] { ShopBackButton(); }, {260, 76}, false)
      ->color = kGlass;

  // The pages: buying asks first; selecting, and too few coins, answer at once.
  fieldCanvas = std::make_unique<ShopPage>(
      root, ShopPage::Kind::kField,
      ShopPage::Actions{[this] { RightField(); }, [this] { LeftField(); },
                        [this] {
                          const ShopItem& item = FieldCatalog()[currentFieldIndex];
                          if (IsOwned(item.dbName, item.price) || data_.coin < item.price)
                            SelectField();
                          else
                            EnableBuyFieldDialog();
                        },
                        [this] { DisableBuyField(); }});
  backCanvas = std::make_unique<ShopPage>(
      root, ShopPage::Kind::kBack,
      ShopPage::Actions{[this] { RightBackCard(); }, [this] { LeftBackCard(); },
                        [this] {
                          const ShopItem& item = BackCatalog()[currentBackIndex];
                          if (IsOwned(item.dbName, item.price) || data_.coin < item.price)
                            SelectBackCard();
                          else
                            EnableBuyBackCardDialog();
                        },
                        [this] { DisableBuyBack(); }});
}

void MainManager::BuildSettings(ui::Node& root) {
  settingDialog = MakeModal(root, "settingDialog", {600, 400});
  ui::Column& column = *settingDialog.column;
  Text(column, "menu.settings", 48, 520, {150, 90, 20, 255});
  auto row = [&](const char* key, std::function<void()> toggle) {
    auto* button = Action(column, "", std::move(toggle), {520, 84}, false);
    button->color = {236, 230, 216, 255};
    // The name where reading begins, its check at the other end.
    auto* line = button->Make<ui::Row>("line");
    line->spacing = 24;
    Text(*line, key, 32, 380)->align = ui::TextAlign::kStart;
    auto* check = line->Make<ui::Panel>("check", 12);
    check->size = {56, 56};
    auto* mark = check->Make<ui::Label>("mark", "✓", 44);
    mark->size = {56, 56};
    mark->color = home::kWhite;
    return check;
  };
  musicCheckbox = row("menu.music", [this] { MusicButton(); });
  sfxCheckbox = row("menu.sfx", [this] { SFXButton(); });
  fastCheckbox = row("menu.fast", [this] { FastButton(); });
  veltoCheckbox = row("menu.velto", [this] { VeltoButton(); });
  Action(
      column, "menu.close", [this] { DisableSetting(); }, {260, 76}, false)
      ->color = kButtonGold;
}

void MainManager::BuildDialogs(ui::Node& root) {
  selectGameTypePanel = MakeModal(root, "selectGameTypePanel", {600, 400});
  {
    ui::Column& c = *selectGameTypePanel.column;
    Text(c, "menu.variant", 46, 520, {150, 90, 20, 255});
    Action(
        c, "menu.with_saras", [this] { WithSarasGame(); }, {460, 92}, false)
        ->color = kButtonGold;
    Action(
        c, "menu.without_saras", [this] { WithoutSarasGame(); }, {460, 92}, false);
    Action(
        c, "menu.close", [this] { DisableSelectGameTypePanel(); }, {260, 72}, false)
        ->color = {150, 150, 150, 255};
  }
  resumePanel = MakeModal(root, "resumePanel", {600, 400});
  {
    ui::Column& c = *resumePanel.column;
    Text(c, "menu.resume_title", 46, 520, {150, 90, 20, 255});
    Text(c, "menu.resume_text", 30, 540);
    Answers(
        c, "menu.resume", [this] { ResumeButton(); }, "menu.new_game", [this] { NewGameButton(); });
  }
  nameDialog = MakeModal(root, "nameDialog", {600, 400});
  {
    ui::Column& c = *nameDialog.column;
    Text(c, "menu.name_title", 46, 520, {150, 90, 20, 255});
    nameField = c.Make<ui::InputField>("nameField", ui::Vec2{500, 84});
    nameField->placeholder = ui::Strings::Instance().Get("menu.name_hint");
    nameField->characterLimit = 24;
    Answers(
        c, "menu.ok", [this] { NameOK(); }, "menu.cancel",
        [this] {
          if (SoundManager* s = SoundManager::Instance()) s->StartButtonSound();
          DisableNameDialog();
        });
  }
  exitPanel = MakeModal(root, "exitPanel", {600, 400});
  {
    ui::Column& c = *exitPanel.column;
    Text(c, "menu.exit_title", 46, 520, {150, 90, 20, 255});
    Text(c, "menu.exit_text", 30, 540);
    Answers(
        c, "menu.yes", [this] { ExitButtonOk(); }, "menu.no", [this] { DisableExitPanel(); });
  }
  videoPanel = MakeModal(root, "videoPanel", {600, 400});
  {
    ui::Column& c = *videoPanel.column;
    Text(c, "menu.video", 46, 520, {150, 90, 20, 255});
    Text(c, "menu.video_text", 30, 540);
    Answers(
        c, "menu.watch", [this] { VideoButton(); }, "menu.close", [this] { DisableVideoPanel(); });
  }
  auto buyDialog = [&](Modal& m, const char* name, const char* question, std::function<void()> ok,
                       std::function<void()> no) {
    m = MakeModal(root, name, {600, 400});
    Text(*m.column, question, 40, 540, {150, 90, 20, 255});
    Answers(*m.column, "shop.buy", std::move(ok), "menu.cancel", std::move(no));
  };
  buyDialog(
      buyFieldDialog, "buyFieldDialog", "shop.buy_field",
      [this] {
        FieldOK();
        SelectField();
        DisableBuyFieldDialog();
      },
      [this] {
        if (SoundManager* s = SoundManager::Instance()) s->StartButtonSound();
        DisableBuyFieldDialog();
      });
  buyDialog(
      buyBackCardDialog, "buyBackCardDialog", "shop.buy_back",
      [this] {
        BackCardOK();
        SelectBackCard();
        DisableBuyBackCardDialog();
      },
      [this] {
        if (SoundManager* s = SoundManager::Instance()) s->StartButtonSound();
        DisableBuyBackCardDialog();
      });
}

}  // namespace hokm
