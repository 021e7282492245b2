// The offline home menu on the virtual clock: the first start, the coins that gather while it
// is open, the fees, the prize of a won match, the shop and the back key; and pictures of the
// menu, a shop page and the result panel in both languages.
#include <gtest/gtest.h>

#include "engine/save/data_base_handler.h"
#include "frontend/common_texts.h"
#include "frontend/game/game_scene.h"
#include "frontend/game/game_table.h"
#include "frontend/home/main_manager.h"
#include "frontend/home/shop_catalog.h"
#include "frontend/lang_switcher.h"
#include "frontend/tests/frontend_fixture.h"
#include "frontend/toast_manager.h"
#include "platform/ui/offscreen_canvas.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/strings.h"

namespace hokm::testing {
namespace {

// Stored values and session flags go in first, then Open loads the "Home" scene, whose manager
// picks them up as it starts. The tests then call the manager's handlers directly, or tap through
// a pointer router, and let the clock run where a fade or the coin counter needs time. Results are
// checked in the session's `data`, in the stored preferences and on the labels, since a handler
// has to keep these in step. `data` and the preferences outlive a scene load, which lets one test
// open the menu several times. The picture tests at the end reuse the same fixture.
class MainManagerTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    // Texts and scenes are looked up by name, so both are registered before a test can call Open.
    RegisterCommonTexts();
    RegisterGameScenes();
  }
  // The language is set before the load, so the menu starts in it. The reference belongs to the
  // scene just loaded: after another Open, take it again.
  MainManager& Open(bool farsi = false) {
    SetFarsi(farsi);
    ui::SceneManager::Instance().LoadNow("Home");
    EXPECT_NE(MainManager::Instance(), nullptr);
    return *MainManager::Instance();
  }
  // A player who named himself before: the name dialog stays shut.
  void Named(const std::string& name = "Sara") {
    PlainPrefs::Instance().SetString("name", name);
    PlainPrefs::Instance().Save();
  }
  // Gives the text only while the toast is showing, so "" means that no message is on screen, not
  // that none was ever shown.
  std::string Toast() const {
    ToastManager* t = ToastManager::Instance();
    return t && t->isActive ? t->lastText : "";
  }
  static const std::string& Text(const std::string& key) {
    return ui::Strings::Instance().Get(key);
  }
  // Asks for the instance at each call, because a test may replace it with ResetInstance halfway
  // through.
  PlainPrefs& prefs() { return PlainPrefs::Instance(); }
};

TEST_F(MainManagerTest, FirstStartWritesEveryFirstValueAndAsksForTheName) {
  MainManager& m = Open();
  const std::pair<const char*, int> kFirst[] = {
      {"music", 1},       {"sfx", 1},          {"fast", 0},    {"adv", 1},    {"velto", 1},
      {"cuurentBack", 0}, {"cuurentField", 0}, {"coin", 2000}, {"addCoin", 0}};
  for (auto [key, value] : kFirst) {
    ASSERT_TRUE(prefs().HasKey(key)) << key;
    // The default of -1 lies outside the expected values, so here and below a missing key cannot
    // pass for a stored 0.
    EXPECT_EQ(prefs().GetInt(key, -1), value) << key;
  }
  EXPECT_FALSE(prefs().HasKey("name"));
  EXPECT_TRUE(m.nameDialog.shown());
  EXPECT_EQ(m.sceneState, MainManager::kMain);
  EXPECT_EQ(m.coinText->text, "2000");
  EXPECT_EQ(m.addCoinText->text, "0/200");
  EXPECT_TRUE(SoundManager::isStartedMusic);
  EXPECT_TRUE(data->hasMusic && data->hasSFX && !data->isFast && data->isVelto);
  // An empty name is refused and keeps the dialog; a name with spaces is kept as typed.
  m.NameOK();
  EXPECT_EQ(Toast(), "Your name cannot be empty.");
  EXPECT_TRUE(m.nameDialog.shown());
  m.nameField->SetText(" Ali ");
  m.NameOK();
  EXPECT_FALSE(m.nameDialog.shown());
  EXPECT_EQ(prefs().GetString("name"), " Ali ");
  EXPECT_EQ(data->username, " Ali ");
}

TEST_F(MainManagerTest, CoinsGatherTo200WithoutTheFractionAndAreCollected) {
  Named();
  MainManager& m = Open();
  // The checks at 1430 s and 1450 s bracket the 200th coin, which puts one coin at about 7.2 s. At
  // 1430 s that gives 198 whole coins, inside the tolerated 197 to 199.
  RunFor(1430);
  EXPECT_LT(data->addedCoin, 200);
  EXPECT_GE(data->addedCoin, 197);
  EXPECT_EQ(prefs().GetInt("addCoin"), data->addedCoin);
  RunFor(20);
  EXPECT_EQ(data->addedCoin, 200);
  // At that pace 300 s would bring some 41 more coins, enough to show the cap.
  RunFor(300);
  EXPECT_EQ(data->addedCoin, 200) << "stops at 200";
  EXPECT_EQ(m.addCoinText->text, "200/200");
  // Collecting moves the 200 into the balance, 2000 + 200, and empties the counter in the store as
  // well as on its label.
  m.GetAddCoin();
  EXPECT_EQ(data->coin, 2200);
  EXPECT_EQ(prefs().GetInt("coin"), 2200);
  EXPECT_EQ(prefs().GetInt("addCoin", -1), 0);
  EXPECT_EQ(m.addCoinText->text, "0/200");
  EXPECT_EQ(m.coinText->text, "2200");
  // The fraction is not stored: a new start goes on from the whole coins.
  RunFor(10.5);
  const int stored = prefs().GetInt("addCoin");
  EXPECT_EQ(stored, 1);
  // After 10.5 s the counter stands near 1.46 but 1 is stored, so the reload starts from exactly
  // 1.0. No time may pass between the load and the check.
  ui::SceneManager::Instance().LoadNow("Home");
  EXPECT_FLOAT_EQ(data->addedCoinReal, 1.0f);
}

TEST_F(MainManagerTest, FeesAreCheckedAtTheLevelAndTakenWithTheVariant) {
  struct Case {
    int coins, level;
    bool opens;
    int after;
  };
  // Fees are tried from one coin short and from the exact sum: 199 and 200 for level 1, 599 and
  // 600 for level 2. Level 3 costs 600 as well, as 599 is refused and 2000 leaves 1400. Level 0
  // opens with an empty purse.
  const Case kCases[] = {{599, 2, false, 599}, {600, 2, true, 0}, {199, 1, false, 199},
                         {200, 1, true, 0},    {0, 0, true, 0},   {599, 3, false, 599},
                         {2000, 3, true, 1400}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.coins << " coins, level " << c.level);
    Named();
    // The balance goes into the store, not into `data`, which still holds the previous case's
    // coins until the menu loads.
    prefs().SetInt("coin", c.coins);
    MainManager& m = Open();
    m.PlayGameButton();
    EXPECT_EQ(m.sceneState, MainManager::kDifficulty);
    m.PlayGame(c.level);
    EXPECT_EQ(m.selectGameTypePanel.shown(), c.opens);
    EXPECT_EQ(Toast(), c.opens ? "" : "Not enough coins");
    EXPECT_EQ(data->coin, c.coins) << "nothing is taken before the variant";
    if (c.opens) {
      m.WithoutSarasGame();
      // ChangeCoin has no floor, so charging 600 twice would leave -600 instead of 0.
      m.WithoutSarasGame();  // a second tap while the fader runs takes nothing more
      EXPECT_FALSE(data->isGameWithSaras);
      EXPECT_EQ(GameLaunch::Next().settings.gameDifficulty, c.level);
      // One second covers the fade-in, which has to end first, and the fade-out before the load,
      // 0.25 s each.
      RunFor(1);
      EXPECT_EQ(ui::SceneManager::Instance().active()->name(), "Game");
    }
    EXPECT_EQ(data->coin, c.after);
    EXPECT_EQ(prefs().GetInt("coin"), c.after);
    // Leaves the menu or the table before the next case. No time runs in a refused case, so its
    // toast has to go with the scene change for the next case to see "".
    ui::SceneManager::Instance().LoadNow("Test");
  }
}

TEST_F(MainManagerTest, AWonMatchPaysItsPrizeOnceAndALostOnePaysNothing) {
  Named();
  // `data` carries the result from the table to the menu. Level and flag must be set before Open,
  // because the prize is paid while the menu starts: 2000 + 400 for level 1.
  data->gameDifficulty = 1;
  data->win = true;
  MainManager& m = Open();
  EXPECT_TRUE(m.resultPanel->shown());
  EXPECT_EQ(m.resultPanel->resultCoinText->text, "+400");
  EXPECT_EQ(m.resultPanel->resultText->text, "Victory");
  EXPECT_TRUE(m.resultPanel->videoButton->active);
  EXPECT_EQ(data->coin, 2400);
  EXPECT_EQ(prefs().GetInt("coin"), 2400) << "stored at once";
  // Clearing the flag is what keeps the next start from paying again.
  EXPECT_FALSE(data->win);
  Open();
  // Asks for the instance anew, as `m` belonged to the scene that the second Open replaced.
  EXPECT_FALSE(MainManager::Instance()->resultPanel->shown());
  EXPECT_EQ(data->coin, 2400) << "opening the menu again pays nothing";
  data->gameDifficulty = 2;
  data->lose = true;
  MainManager& again = Open(true);
  EXPECT_TRUE(again.resultPanel->shown());
  EXPECT_EQ(again.resultPanel->resultCoinText->text, "0");
  EXPECT_EQ(again.resultPanel->resultText->text, "شکست");
  EXPECT_EQ(data->coin, 2400);
  again.Show200CoinVideo();
  EXPECT_FALSE(again.resultPanel->shown());
  EXPECT_EQ(data->coin, 2400) << "the video offer grants nothing yet";
}

TEST_F(MainManagerTest, BuyingAFieldTakesItsPriceOwnsAndSelectsIt) {
  Named();
  // 700 is 100 short of the third field's price of 800, so one purchase is refused before the
  // other succeeds.
  prefs().SetInt("coin", 700);
  MainManager& m = Open();
  m.ShopButton();
  m.EnableBuyField();
  EXPECT_EQ(m.sceneState, MainManager::kShopFields);
  // LeftField steps to the next higher index. The first field therefore has no right arrow, and
  // the last one, index 3, no left arrow.
  EXPECT_FALSE(m.fieldCanvas->rightArrow->active);
  EXPECT_TRUE(m.fieldCanvas->tick->active);
  EXPECT_EQ(prefs().GetInt("field0", -1), 1) << "a free item is owned when first shown";
  m.LeftField();  // a free field: select, no lock, costs nothing
  EXPECT_EQ(prefs().GetInt("field1", -1), 1);
  EXPECT_EQ(m.fieldCanvas->selectButton->label()->text, "Select");
  EXPECT_FALSE(m.fieldCanvas->lock->active);
  m.LeftField();  // 800 coins
  // Merely showing a priced field stores its key as 0, for not owned; buying turns it into 1.
  EXPECT_EQ(prefs().GetInt("field2", -1), 0);
  EXPECT_EQ(m.fieldCanvas->selectButton->label()->text, "Buy");
  EXPECT_TRUE(m.fieldCanvas->lock->active);
  // The same handler buys or selects, depending on whether the field is owned. A refusal must
  // change neither the coins nor the key.
  m.SelectField();
  EXPECT_EQ(Toast(), "You do not have enough coins");
  EXPECT_EQ(data->coin, 700);
  EXPECT_EQ(prefs().GetInt("field2"), 0);
  data->ChangeCoin(100);  // exactly the price
  m.SelectField();
  EXPECT_EQ(data->coin, 0);
  EXPECT_EQ(prefs().GetInt("field2"), 1);
  EXPECT_EQ(data->currentField, 2);
  EXPECT_EQ(prefs().GetInt("cuurentField"), 2);
  EXPECT_TRUE(m.fieldCanvas->tick->active);
  EXPECT_FALSE(m.fieldCanvas->lock->active);
  m.LeftField();
  EXPECT_FALSE(m.fieldCanvas->leftArrow->active) << "the last item";
  // The next match is played on it, with the selected card backs.
  data->currentBack = 3;
  m.PlayGameButton();
  // Level 0 is free, so the match can start with the balance of 0 that the purchase left.
  m.PlayGame(0);
  m.WithSarasGame();
  EXPECT_EQ(GameLaunch::Next().settings.currentField, 2);
  RunFor(1);
  ASSERT_NE(GameTable::Instance(), nullptr);
  EXPECT_EQ(GameTable::Instance()->gm().state.fieldIndex, 2);
  EXPECT_EQ(GameTable::Instance()->gm().allCards[0].backStyle, 3);
}

TEST_F(MainManagerTest, TheBackKeyGoesWhereEachScreenSays) {
  Named();
  MainManager& m = Open();
  // Goes through the back stack, not the manager's own handlers, so each screen's entry on the
  // stack is tested too.
  auto back = [] { ui::BackStack::Instance().Back(); };
  back();
  EXPECT_EQ(Toast(), "Tap Exit to leave the game");
  EXPECT_EQ(m.sceneState, MainManager::kMain);
  m.PlayGameButton();
  back();
  EXPECT_EQ(m.sceneState, MainManager::kMain);
  EXPECT_TRUE(m.mainCanvas->active);
  EXPECT_FALSE(m.gameCanvas->active);
  m.ShopButton();
  EXPECT_EQ(m.sceneState, MainManager::kShop);
  m.EnableBuyField();
  // From a shop page the key climbs one step, to the shop; only the next press there reaches the
  // main screen.
  back();
  EXPECT_EQ(m.sceneState, MainManager::kShop);
  EXPECT_FALSE(m.fieldCanvas->canvas->active);
  m.EnableBuyBack();
  back();
  EXPECT_EQ(m.sceneState, MainManager::kShop);
  EXPECT_FALSE(m.backCanvas->canvas->active);
  back();
  EXPECT_EQ(m.sceneState, MainManager::kMain);
  EXPECT_FALSE(m.shopCanvas->active);
  m.EnableSetting();
  EXPECT_EQ(m.sceneState, MainManager::kSettings);
  back();
  EXPECT_EQ(m.sceneState, MainManager::kMain);
  EXPECT_FALSE(m.settingDialog.shown());
}

TEST_F(MainManagerTest, SettingsToggleStoreAtOnceAndASavedMatchIsOffered) {
  Named();
  MainManager& m = Open();
  m.EnableSetting();
  m.MusicButton();
  EXPECT_EQ(prefs().GetInt("music", -1), 0);
  EXPECT_FALSE(SoundManager::isStartedMusic);
  m.FastButton();
  EXPECT_EQ(prefs().GetInt("fast", -1), 1);
  EXPECT_TRUE(data->isFast);
  m.SFXButton();
  EXPECT_EQ(prefs().GetInt("sfx", -1), 0);
  m.VeltoButton();
  EXPECT_EQ(prefs().GetInt("velto", -1), 0);
  // Drops the values held in memory, so the next read shows that the toggle saved by itself,
  // without a Save here.
  PlainPrefs::ResetInstance();  // what is on disk
  EXPECT_EQ(PlainPrefs::Instance().GetInt("fast", -1), 1);
  Open();
  EXPECT_FALSE(SoundManager::isStartedMusic) << "music stays off at the next start";
}

// A new player with the pointer: names himself, buys a card back through its dialog and finds
// it on the table of the next match.
TEST_F(MainManagerTest, ANewPlayerBuysACardBackWithThePointerAndSeesItOnTheTable) {
  MainManager& m = Open();
  ui::PointerRouter router(
      [] { return std::vector<ui::Node*>{&ui::SceneManager::Instance().active()->root()}; });
  auto tap = [&](ui::Node* node) {
    RunFor(0.5);  // past the fader
    // Positions must be up to date before the node's centre, its local {0, 0}, is turned into the
    // canvas point to tap.
    ui::SceneManager::Instance().Layout();
    const ui::Vec2 at = node->WorldTransform().Apply({0, 0});
    router.Down(1, at);
    router.Up(1, at);
    Frame();
  };
  tap(m.nameField);
  m.nameField->TypeText("Reza");
  // Finds the button by its place, first in the last row of the dialog's column, so reordering the
  // dialog breaks this tap.
  tap(m.nameDialog.column->children().back()->children().front().get());  // OK
  ASSERT_FALSE(m.nameDialog.shown());
  EXPECT_EQ(prefs().GetString("name"), "Reza");
  m.ShopButton();
  m.EnableBuyBack();
  tap(m.backCanvas->leftArrow);
  ASSERT_EQ(m.currentBackIndex, 1);
  // Unlike SelectField, which buys at once, this opens a dialog, and the 300 coins go only when it
  // is confirmed.
  tap(m.backCanvas->selectButton);
  ASSERT_TRUE(m.buyBackCardDialog.shown()) << "buying asks first";
  EXPECT_EQ(data->coin, 2000);
  tap(m.buyBackCardDialog.column->children().back()->children().front().get());  // Buy
  EXPECT_FALSE(m.buyBackCardDialog.shown());
  EXPECT_EQ(data->coin, 1700);
  EXPECT_EQ(prefs().GetInt("back1"), 1);
  EXPECT_EQ(prefs().GetInt("cuurentBack"), 1);
  EXPECT_TRUE(m.backCanvas->tick->active);
  // Closes the page and then the shop, the order in which they were opened in reverse, before a
  // match is started from the main screen.
  m.DisableBuyBack();
  m.ShopBackButton();
  m.PlayGameButton();
  m.PlayGame(0);
  m.WithoutSarasGame();
  // The seed has to be in place before the clock runs on, since the Game scene loads within the
  // next second.
  GameLaunch::Next().seed = 5;  // the deal of the picture below
  RunFor(1);
  ASSERT_NE(GameTable::Instance(), nullptr);
  for (const Card& card : GameTable::Instance()->gm().allCards) EXPECT_EQ(card.backStyle, 1);
  // The dealt table, as the player sees it: the navy backs in the other seats' hands.
  for (int i = 0; i < 60 * 60 && !GameTable::Instance()->gm().isGameStarted; ++i) Frame();
  // The loop above gives up after 3600 frames, so a match that never starts cannot hang the test.
  RunFor(0.5);
  ui::OffscreenCanvas canvas(720, 1280);
  auto result = ui::CompareWithGolden(
      canvas.RenderScreenAt(Now(), {0, 0, 0, 255}),
      std::filesystem::path(HOKM_FRONTEND_GOLDEN_DIR) / "home" / "table_after_purchase_en.png");
  EXPECT_TRUE(result.ok) << result.message;
}

// ---- pictures ----

struct MenuShot {
  // Selects the branch in LooksAsBefore and also begins the picture's file name.
  const char* name;
  bool farsi;
  int width = 720, height = 1280;
};

class MainManagerScreenTest : public MainManagerTest,
                              public ::testing::WithParamInterface<MenuShot> {};

TEST_P(MainManagerScreenTest, LooksAsBefore) {
  const MenuShot p = GetParam();
  Named(p.farsi ? "سارا" : "Sara");
  const std::string name = p.name;
  if (name == "result") {
    data->gameDifficulty = 2;
    data->win = true;
  }
  // A partly filled counter for the picture. The one second run below adds about 0.14 of a coin,
  // so the label still reads 37.
  prefs().SetInt("addCoin", 37);
  // The viewport gets its size before the load, so the menu starts at the size it is pictured in.
  ui::Viewport::Instance().Fit({float(p.width), float(p.height)});
  MainManager& m = Open(p.farsi);
  // "menu" and "result" have no branch: the first needs no step, the second only the flags set
  // before Open.
  if (name == "shop") {
    m.ShopButton();
    m.EnableBuyBack();
    m.LeftBackCard();
  } else if (name == "levels") {
    m.PlayGameButton();
  } else if (name == "settings") {
    // Switches fast play on, so the picture shows a setting that differs from its first value of
    // 0.
    m.FastButton();
    m.EnableSetting();
  } else if (name == "entrance") {
    m.ShopButton();
  } else if (name == "field") {
    m.ShopButton();
    m.EnableBuyField();
    m.LeftField();
  } else if (name == "variant") {
    m.PlayGameButton();
    // The 2000 coins of a first start cover level 1's fee of 200, so the variant panel opens.
    m.PlayGame(1);
  }
  RunFor(1.0);
  ui::OffscreenCanvas canvas(p.width, p.height);
  SDL_Surface* picture = canvas.RenderScreenAt(Now(), {0, 0, 0, 255});
  // The default width adds no size to the name: "menu_fa.png", against "menu_1200x1600_fa.png" for
  // a tablet.
  const std::string size =
      p.width == 720 ? "" : "_" + std::to_string(p.width) + "x" + std::to_string(p.height);
  auto result =
      ui::CompareWithGolden(picture, std::filesystem::path(HOKM_FRONTEND_GOLDEN_DIR) / "home" /
                                         (name + size + (p.farsi ? "_fa" : "_en") + ".png"));
  EXPECT_TRUE(result.ok) << result.message;
}

INSTANTIATE_TEST_SUITE_P(
    Menu, MainManagerScreenTest,
    ::testing::Values(MenuShot{"menu", true}, MenuShot{"menu", false}, MenuShot{"shop", true},
                      MenuShot{"shop", false}, MenuShot{"result", true}, MenuShot{"result", false},
                      MenuShot{"levels", true}, MenuShot{"levels", false},
                      MenuShot{"settings", true}, MenuShot{"settings", false},
                      MenuShot{"entrance", true}, MenuShot{"field", false},
                      MenuShot{"variant", true}, MenuShot{"menu", true, 1200, 1600},
                      MenuShot{"shop", false, 1200, 1600}, MenuShot{"levels", false, 1200, 1600},
                      MenuShot{"menu", false, 1080, 2340}),
    [](const auto& info) {
      // Gives names such as "menu_fa_720". GoogleTest needs them unique, and the height is left
      // out, so two shots of one screen and language must differ in width.
      return std::string(info.param.name) + (info.param.farsi ? "_fa" : "_en") + "_" +
             std::to_string(info.param.width);
    });

}  // namespace
}  // namespace hokm::testing
