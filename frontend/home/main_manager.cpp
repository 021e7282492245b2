// The offline home menu's operations: start, coins, the match setup, settings, name and the
// back key. The shop's operations are in main_manager_shop.cpp, the screens it builds in
// main_manager_view.cpp.
#include "frontend/home/main_manager.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include "engine/save/data_base_handler.h"

#include "engine/table/match_settings.h"
#include "frontend/art/table_art.h"
#include "frontend/fade_manager.h"
#include "frontend/game/game_table.h"
#include "frontend/game/screen_parts.h"
#include "frontend/home/match_setup_screen.h"
#include "frontend/lang_switcher.h"
#include "frontend/sound_manager.h"
#include "frontend/toast_manager.h"
#include "frontend/user_data.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/back_stack.h"
#include "platform/ui/event.h"
#include "platform/ui/strings.h"

namespace hokm {
namespace {
constexpr float kCoinPerSecond = 0.1388889f;  // 200 coins in 24 minutes of open menu
constexpr int kAddCoinLimit = 200;

void ButtonSound() {
  if (SoundManager* s = SoundManager::Instance()) s->StartButtonSound();
}

PlainPrefs& Prefs() {
  return PlainPrefs::Instance();
}

void Store(const std::string& key, int value) {
  Prefs().SetInt(key, value);
  Prefs().Save();
}

// The stored value of `key`, written first with `first` when it is absent.
int ReadOrWrite(const std::string& key, int first) {
  if (!Prefs().HasKey(key)) Store(key, first);
  return Prefs().GetInt(key, first);
}
}  // namespace

MainManager::MainManager(ui::Scene& scene)
    : InstanceSlot(this), scene_(scene), data_(UserData::Create()) {
  Build(scene);
  data_.onCoinChanged = [this](int) { ShowCoins(); };
  langListener_ = ui::langEv.Add([this] {
    if (fieldCanvas->canvas->active) SetFieldPanel();
    if (backCanvas->canvas->active) SetBackPanel();
  });
  ui::BackStack::Instance().Push([this] { OnBackKey(); }, scene.owner());
  Start();
}

MainManager::~MainManager() {
  ui::langEv.Remove(langListener_);
  // The session data may already be gone (the whole run ends): reach it through its slot.
  if (UserData* data = UserData::Instance()) data->onCoinChanged = nullptr;
}

void MainManager::Start() {
  sceneState = kMain;
  if (Prefs().HasKey("name"))
    data_.username = Prefs().GetString("name");
  else
    NameButton();
  ReadSettings();
  nameText->SetText(data_.username);
  ShowCoins();
  ShowAddCoin();
  if (data_.win) {
    data_.win = false;
    OpenResult(OfflineMatchPrize(data_.gameDifficulty));
  } else if (data_.lose) {
    data_.lose = false;
    OpenResult(0);
  }
  Scheduler::Instance().Start(AccumulateCoins(), scene_.owner());
}

void MainManager::ReadSettings() {
  const bool musicAbsent = !Prefs().HasKey("music");
  data_.hasMusic = ReadOrWrite("music", 1) == 1;
  data_.hasSFX = ReadOrWrite("sfx", 1) == 1;
  data_.isFast = ReadOrWrite("fast", 0) == 1;
  data_.hasAdd = ReadOrWrite("adv", 1) == 1;
  data_.isVelto = ReadOrWrite("velto", 1) == 1;
  // An index the catalogue does not have (an older build, a hand-edited file) is item 0.
  auto index = [](int stored, size_t count) {
    return stored >= 0 && static_cast<size_t>(stored) < count ? stored : 0;
  };
  data_.currentBack = index(ReadOrWrite("cuurentBack", 0), data_.backDBNames.size());
  data_.currentField = index(ReadOrWrite("cuurentField", 0), data_.fieldDBNames.size());
  data_.coin = ReadOrWrite("coin", 2000);
  data_.addedCoin = std::clamp(ReadOrWrite("addCoin", 0), 0, kAddCoinLimit);
  data_.addedCoinReal = static_cast<float>(data_.addedCoin);
  if (musicAbsent || data_.hasMusic)
    if (SoundManager* s = SoundManager::Instance()) s->StartMusic();
  scene_.background = art::FieldColor(data_.currentField);
}

// Pays what the panel announces: the prize of a won match, once, as the win flag is cleared.
void MainManager::OpenResult(int coins) {
  resultCoins = coins;
  if (coins != 0) {
    data_.ChangeCoin(coins);
    if (SoundManager* s = SoundManager::Instance()) s->PlayCheersSound();
  } else if (SoundManager* s = SoundManager::Instance()) {
    s->PlayVeltoSound();
  }
  Enable200CoinVideoButton();
  resultPanel->Show(coins);
}

Routine MainManager::AccumulateCoins() {
  for (;;) {
    co_await WaitForSeconds{1.0};
    if (data_.addedCoinReal + kCoinPerSecond >= kAddCoinLimit + 1) continue;
    data_.addedCoinReal += kCoinPerSecond;
    const int whole = static_cast<int>(data_.addedCoinReal);
    data_.addedCoin = whole;
    ShowAddCoin();
    Store("addCoin", whole);
  }
}

void MainManager::ShowCoins() {
  coinText->SetText(std::to_string(data_.coin));
}

void MainManager::ShowAddCoin() {
  addCoinText->SetText(std::to_string(data_.addedCoin) + "/200");
}

void MainManager::GetAddCoin() {
  ButtonSound();
  const int added = data_.addedCoin;
  data_.addedCoin = 0;
  data_.addedCoinReal = 0;
  Store("addCoin", 0);
  data_.ChangeCoin(added);
  ShowAddCoin();
}

void MainManager::Toast(const std::string& key) {
  if (ToastManager* t = ToastManager::Instance())
    t->ShowToast(ui::Strings::Instance().Get(key), 2, 2);
}

// ---- the match ----

void MainManager::PlayGameButton() {
  ButtonSound();
  if (DataBaseHandler(Prefs()).HasResume()) {
    resumePanel.Show(true);
    return;
  }
  sceneState = kDifficulty;
  mainCanvas->active = false;
  gameCanvas->active = true;
}

void MainManager::PlayGame(int difficulty) {
  ButtonSound();
  if (data_.coin < OfflineMatchFee(difficulty)) {
    Toast("menu.no_coins");
    return;
  }
  data_.gameDifficulty = difficulty;
  selectGameTypePanel.Show(true);
}

// The fee is taken as the match starts, never earlier, so a match is not refused later.
void MainManager::Charge() {
  const int fee = OfflineMatchFee(data_.gameDifficulty);
  if (fee) data_.ChangeCoin(-fee);
}

void MainManager::WithSarasGame() {
  if (leaving_) return;
  ButtonSound();
  Charge();
  data_.isGameWithSaras = true;
  FadeToGame();
}

void MainManager::WithoutSarasGame() {
  if (leaving_) return;
  ButtonSound();
  Charge();
  data_.isGameWithSaras = false;
  FadeToGame();
}

void MainManager::FadeToGame() {
  leaving_ = true;
  MatchChoice choice;
  choice.dastCount = dastCount;
  choice.gameDifficulty = data_.gameDifficulty;
  choice.isGameWithSaras = data_.isGameWithSaras;
  MatchSetupScreen::PrepareLaunch(GameLaunch::Next(), choice);
  GoToScene("Game");
}

void MainManager::DisableSelectGameTypePanel() {
  ButtonSound();
  selectGameTypePanel.Show(false);
}

void MainManager::PlayGameBackButton() {
  ButtonSound();
  sceneState = kMain;
  gameCanvas->active = false;
  mainCanvas->active = true;
}

void MainManager::ResumeButton() {
  if (leaving_) return;
  ButtonSound();
  FadeToGame();
}

void MainManager::NewGameButton() {
  DataBaseHandler(Prefs()).SetResumeOff();
  resumePanel.Show(false);
  PlayGameButton();
}

void MainManager::SetHands(int hands) {
  ButtonSound();
  dastCount = hands;
  for (const auto& child : handsRow->children())
    if (auto* b = dynamic_cast<ui::Button*>(child.get()))
      b->color = b->label()->text == std::to_string(hands) ? ui::Color{214, 160, 48, 255}
                                                           : ui::Color{255, 255, 255, 40};
}

// ---- settings, name, exit ----

void MainManager::SetCheck(ui::Panel* check, bool on) {
  check->color = on ? ui::Color{40, 160, 80, 255} : ui::Color{190, 190, 190, 255};
  check->children().front()->active = on;
}

void MainManager::SetChecks() {
  SetCheck(musicCheckbox, data_.hasMusic);
  SetCheck(sfxCheckbox, data_.hasSFX);
  SetCheck(fastCheckbox, data_.isFast);
  SetCheck(veltoCheckbox, data_.isVelto);
}

void MainManager::EnableSetting() {
  ButtonSound();
  sceneState = kSettings;
  SetChecks();
  settingDialog.Show(true);
}

void MainManager::DisableSetting() {
  ButtonSound();
  sceneState = kMain;
  settingDialog.Show(false);
}

void MainManager::MusicButton() {
  ButtonSound();
  data_.hasMusic = !data_.hasMusic;
  Store("music", data_.hasMusic ? 1 : 0);
  if (SoundManager* s = SoundManager::Instance()) {
    if (data_.hasMusic)
      s->StartMusic();
    else
      s->StopMusic();
  }
  SetChecks();
}

void MainManager::SFXButton() {
  ButtonSound();
  data_.hasSFX = !data_.hasSFX;
  Store("sfx", data_.hasSFX ? 1 : 0);
  SetChecks();
}

void MainManager::VeltoButton() {
  ButtonSound();
  data_.isVelto = !data_.isVelto;
  Store("velto", data_.isVelto ? 1 : 0);
  if (data_.isVelto)
    if (SoundManager* s = SoundManager::Instance()) s->PlayVeltoSound();
  SetChecks();
}

void MainManager::FastButton() {
  ButtonSound();
  data_.isFast = !data_.isFast;
  Store("fast", data_.isFast ? 1 : 0);
  SetChecks();
}

void MainManager::NameButton() {
  ButtonSound();
  nameField->SetText(data_.username);
  nameDialog.Show(true);
}

void MainManager::NameOK() {
  ButtonSound();
  const std::string name = nameField->text();
  if (name.empty()) {
    Toast("menu.name_empty");
    return;
  }
  Prefs().SetString("name", name);
  Prefs().Save();
  data_.username = name;
  nameText->SetText(name);
  DisableNameDialog();
}

void MainManager::DisableNameDialog() {
  if (nameField->focused()) nameField->Unfocus();
  nameDialog.Show(false);
}

void MainManager::ExitButton() {
  ButtonSound();
  exitPanel.Show(true);
}

void MainManager::ExitButtonOk() {
  ButtonSound();
  if (quitApplication) {
    quitApplication();
    return;
  }
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_PushEvent(&quit);
}

void MainManager::DisableExitPanel() {
  ButtonSound();
  exitPanel.Show(false);
}

void MainManager::RateButton() {
  ButtonSound();
}

void MainManager::ToggleLanguage() {
  ButtonSound();
  SetFarsi(!IsFarsi());
}

// ---- result panel and video offers (the reward comes with the advertising) ----

void MainManager::DisableResultPanel() {
  ButtonSound();
  resultPanel->Hide();
}

void MainManager::Enable200CoinVideoButton() {
  resultPanel->videoButton->active = true;
}

void MainManager::Show200CoinVideo() {
  ButtonSound();
  resultPanel->Hide();
}

void MainManager::EnableVideoPanel() {
  ButtonSound();
  videoPanel.Show(true);
}

void MainManager::DisableVideoPanel() {
  ButtonSound();
  videoPanel.Show(false);
}

void MainManager::VideoButton() {
  ButtonSound();
  videoOfferButton->active = false;
  videoPanel.Show(false);
}

// ---- the back key ----

void MainManager::OnBackKey() {
  // A dialog on top closes first; the screens then go back as their state says.
  for (Modal* modal : {&buyFieldDialog, &buyBackCardDialog, &nameDialog, &exitPanel, &resumePanel,
                       &selectGameTypePanel, &videoPanel})
    if (modal->shown()) {
      if (modal == &nameDialog)
        DisableNameDialog();
      else
        modal->Show(false);
      return;
    }
  if (resultPanel->shown()) {
    resultPanel->Hide();
    return;
  }
  switch (sceneState) {
    case kMain:
      Toast("menu.exit_hint");
      break;
    case kDifficulty:
      PlayGameBackButton();
      break;
    case kShopFields:
      DisableBuyField();
      break;
    case kShopBacks:
      DisableBuyBack();
      break;
    case kSettings:
      DisableSetting();
      break;
    case kShop:
      ShopBackButton();
      break;
    default:
      break;
  }
}

}  // namespace hokm
