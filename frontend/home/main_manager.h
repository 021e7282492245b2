#pragma once
#include <functional>
#include <memory>
#include <string>

#include "frontend/home/home_widgets.h"
#include "frontend/home/result_panel.h"
#include "frontend/home/shop_page.h"
#include "frontend/instance_slot.h"
#include "platform/runtime/scheduler.h"
#include "platform/ui/camera.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scene.h"

namespace hokm {

class UserData;

// The offline home menu: the player's name, the four settings, the difficulty and the
// variant of a match with its fee in offline coins, the resume of a saved match, the shop of
// table fields and card backs, the coins that accumulate while the menu is open, and the
// result of the match the player comes back from. Its choices go into the session data and
// the plain preference store; every change is stored at once.
class MainManager : public ui::SceneObject, public InstanceSlot<MainManager> {
 public:
  explicit MainManager(ui::Scene& scene);
  ~MainManager() override;

  // Screen states, for the back key.
  static constexpr int kMain = 0, kDifficulty = 1, kShopFields = 2, kShopBacks = 3, kSettings = 4,
                       kShop = 6;
  int sceneState = kMain;
  int currentFieldIndex = 0, currentBackIndex = 0;
  int dastCount = 3;  // hands of the next match, chosen on the difficulty panel

  // ---- main menu ----
  void PlayGameButton();
  void PlayGame(int difficulty);  // 0 easy .. 3 expert
  void WithSarasGame();
  void WithoutSarasGame();
  void DisableSelectGameTypePanel();
  void PlayGameBackButton();
  void ResumeButton();
  void NewGameButton();
  void ShopButton();
  void ShopBackButton();
  void EnableSetting();
  void DisableSetting();
  void MusicButton();
  void SFXButton();
  void VeltoButton();
  void FastButton();
  void NameButton();
  void NameOK();
  void DisableNameDialog();
  void GetAddCoin();
  void ExitButton();
  void ExitButtonOk();
  void DisableExitPanel();
  void RateButton();
  void DisableResultPanel();
  void Enable200CoinVideoButton();
  void Show200CoinVideo();
  void EnableVideoPanel();
  void DisableVideoPanel();
  void VideoButton();
  void SetHands(int hands);
  void ToggleLanguage();
  // ---- shop ----
  void EnableBuyField();
  void DisableBuyField();
  void EnableBuyBack();
  void DisableBuyBack();
  void RightField();
  void LeftField();
  void RightBackCard();
  void LeftBackCard();
  void SelectField();
  void SelectBackCard();
  void EnableBuyFieldDialog();
  void DisableBuyFieldDialog();
  void EnableBuyBackCardDialog();
  void DisableBuyBackCardDialog();
  void FieldOK();
  void BackCardOK();
  void SetFieldPanel();
  void SetBackPanel();
  // Places the shop pages' controls (the camera fit calls it once the screen is measured).
  void SetScreen();
  // The back key: closes the topmost dialog, else goes back from the screen state.
  void OnBackKey();

  // How the application quits; the desktop client's default posts a quit event.
  static inline std::function<void()> quitApplication;

  // ---- what the screens show (read by tests) ----
  ui::Node* mainCanvas = nullptr;
  ui::Node* gameCanvas = nullptr;
  Modal selectGameTypePanel, settingDialog, nameDialog, resumePanel, exitPanel, videoPanel,
      buyFieldDialog, buyBackCardDialog;
  ui::Node* shopCanvas = nullptr;
  std::unique_ptr<ShopPage> fieldCanvas, backCanvas;
  std::unique_ptr<ResultPanel> resultPanel;
  ui::Panel* musicCheckbox = nullptr;
  ui::Panel* sfxCheckbox = nullptr;
  ui::Panel* fastCheckbox = nullptr;
  ui::Panel* veltoCheckbox = nullptr;
  ui::InputField* nameField = nullptr;
  ui::Label* coinText = nullptr;
  ui::Label* addCoinText = nullptr;
  ui::Label* nameText = nullptr;
  ui::Node* videoOfferButton = nullptr;
  ui::Label* buyFieldText = nullptr;
  ui::Label* buyBackText = nullptr;
  ui::Node* handsRow = nullptr;
  int resultCoins = -1;  // what the result panel shows (-1: not opened)

 private:
  // Built in main_manager_view.cpp.
  void Build(ui::Scene& scene);
  void BuildMain(ui::Node& root);
  void BuildDifficulty(ui::Node& root);
  void BuildShop(ui::Node& root);
  void BuildDialogs(ui::Node& root);
  void BuildSettings(ui::Node& root);
  // The start sequence.
  void Start();
  void ReadSettings();
  void OpenResult(int coins);
  Routine AccumulateCoins();
  void ShowCoins();
  void ShowAddCoin();
  void SetCheck(ui::Panel* check, bool on);
  void SetChecks();
  void Charge();
  void Toast(const std::string& key);
  void FadeToGame();
  bool IsOwned(const std::string& dbName, int price);
  void Select(bool field, int index);
  void BuyOrSelect(bool field);

  ui::Scene& scene_;
  UserData& data_;
  ui::WorldLayer* world_ = nullptr;
  uint64_t langListener_ = 0;
  bool leaving_ = false;
};

}  // namespace hokm
