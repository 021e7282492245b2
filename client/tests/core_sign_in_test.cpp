// The hub's sign-in, the first display name, the account record and the catalogues, over a
// transport the test drives.
#include <gtest/gtest.h>

#include "client/tests/core_rig.h"

namespace hokm::client {
namespace {

using protocol::OPCODES;
using testing::Account;
using testing::CoreRig;

protocol::User_Data NewPlayer() {
  protocol::User_Data account;
  account.userId = "NEWPLAYER01";
  account.newUser = true;
  return account;
}

TEST(CoreSignInTest, ANewPlayerSeesTheRegisterPanelAndShortNamesAreRefusedLocally) {
  CoreRig rig;
  EXPECT_TRUE(rig.view.Shown(Panel::kWaiting));
  rig.SignIn(NewPlayer());
  EXPECT_TRUE(rig.view.Shown(Panel::kRegister));
  EXPECT_TRUE(rig.view.Shown(Panel::kLanguage));
  EXPECT_FALSE(rig.view.Shown(Panel::kWaiting));
  EXPECT_EQ(rig.view.catalogues.size(), 0u);  // nothing else happens before a name

  const struct {
    const char* name;
    bool sent;
  } cases[] = {{"abc", false}, {"  abc  ", false}, {"ساره", true}, {" Sara ", true}};
  for (const auto& c : cases) {
    rig.link->sent.clear();
    rig.view.messages.clear();
    rig.view.inputs[Input::kRegisterName] = c.name;
    rig.core->Register();
    EXPECT_EQ(rig.link->SentPackets(OPCODES::Change_Displayname).size(), c.sent ? 1u : 0u)
        << c.name;
    EXPECT_EQ(rig.view.LastMessage(), c.sent ? "" : "Please Select A Longer Displayname!")
        << c.name;
  }
  auto request = rig.LastSent<protocol::Model_Users>(OPCODES::Change_Displayname);
  EXPECT_EQ(request->displayName, "Sara");
  EXPECT_EQ(request->userId, "NEWPLAYER01");
  EXPECT_EQ(request->deviceId, "dev");

  // Errors of the name change, in both languages.
  const struct {
    int code;
    bool farsi;
    const char* text;
  } errors[] = {{1, false, "Username Is Taken! Please Select Another Username"},
                {1, true, "نام کاربری تکراری است!"},
                {2, false, "Refferal Code is Wrong!"},
                {3, true, "کد معرف متعلق به خود شماست!"},
                {4, false, ""}};
  for (const auto& e : errors) {
    rig.view.messages.clear();
    rig.prefs.SetBool("farsi", e.farsi);
    rig.view.SetVisible(Panel::kBusy, true);
    rig.Reply(OPCODES::Change_Dname_Err, std::to_string(e.code));
    EXPECT_EQ(rig.view.LastMessage(), e.text) << e.code;
    EXPECT_FALSE(rig.view.Shown(Panel::kBusy));
  }
}

TEST(CoreSignInTest, TheAccountAndSettingsAreProcessedInFull) {
  protocol::Model_Settings settings;
  settings.SpinPrizes = "5_10_20";
  settings.leaguename3 = "طلایی";
  settings.leaguevoroodi6 = 600;
  settings.minVer = 2;  // the client is version 1
  settings.RewardAd = "reward-unit";
  settings.intercount = 4;
  CoreRig rig;
  rig.SignIn(Account(settings));
  const Core& core = *rig.core;
  EXPECT_FALSE(rig.view.Shown(Panel::kWaiting));
  EXPECT_FALSE(rig.view.Shown(Panel::kRegister));
  EXPECT_EQ(core.myid, "ABCDEFGHIJK");
  EXPECT_EQ(rig.view.labels[Label::kUserName], "Parvaneh");
  EXPECT_EQ(rig.view.labels[Label::kCoinCount], "1,234,567");
  EXPECT_EQ(rig.view.labels[Label::kReferralCode], "ABCDEF");
  EXPECT_EQ(rig.view.labels[Label::kMyId], "ID:ABCDEFGHIJK");
  EXPECT_EQ(rig.view.avatars[Picture::kMainProfile], 2);
  EXPECT_EQ(core.rewards, (std::vector<std::string>{"5", "10", "20"}));
  EXPECT_EQ(core.leaguename[2], "طلایی");
  EXPECT_EQ(core.leaguevoroodi[5], 600);
  EXPECT_TRUE(rig.view.Shown(Panel::kDownloadBox));
  ASSERT_TRUE(rig.view.ads);
  EXPECT_EQ(rig.view.ads->video_banner, "reward-unit");
  EXPECT_EQ(rig.view.ads->intercount, 4);
  EXPECT_TRUE(rig.view.Shown(Panel::kTutorial));
  EXPECT_TRUE(rig.view.Interactable(Control::kOnlineButtons));
  EXPECT_EQ(rig.link->SentPackets(OPCODES::Get_Now).size(), 1u);
  EXPECT_TRUE(rig.core->forspin);
  EXPECT_EQ(core.signIns, 1);
}

TEST(CoreSignInTest, TheFirstAccountOfTheRunIsProcessedEvenAfterTheFirstConnectGaveUp) {
  CoreRig rig;
  // The first connect gives up (60 attempts without an answer): the connection now counts
  // as reconnecting before any account was seen.
  rig.link->Lose();
  rig.Step();
  ASSERT_TRUE(rig.net->fromReconnect);
  rig.SignIn(NewPlayer());
  EXPECT_TRUE(rig.view.Shown(Panel::kRegister));

  // Lost again before a name was chosen: the register panel comes back.
  rig.link->Lose();
  rig.Step();
  EXPECT_TRUE(rig.view.Shown(Panel::kWaiting));
  rig.SignIn(NewPlayer());
  EXPECT_TRUE(rig.view.Shown(Panel::kRegister));

  rig.view.inputs[Input::kRegisterName] = "Parvaneh";
  rig.core->Register();
  rig.Reply(OPCODES::Change_Dname_Succ, Account());
  EXPECT_EQ(rig.core->coincount, 1234567);
  EXPECT_EQ(rig.view.catalogues[Catalogue::kAvatars].times, 1);

  // A later reconnect signs in silently: panels hidden, the screens left as they are.
  rig.view.SetVisible(Panel::kBusy, true);
  rig.link->Lose();
  rig.Step();
  protocol::User_Data later = Account();
  later.coincount = 5;
  rig.SignIn(later);
  EXPECT_FALSE(rig.view.Shown(Panel::kWaiting));
  EXPECT_FALSE(rig.view.Shown(Panel::kBusy));
  EXPECT_EQ(rig.view.catalogues[Catalogue::kAvatars].times, 1);
  EXPECT_EQ(rig.link->SentPackets(OPCODES::Get_Now).size(), 1u);
  EXPECT_EQ(rig.core->signIns, 3);

  // A name change from the profile screen later does not run the sign-in processing again.
  rig.Reply(OPCODES::Change_Dname_Succ, Account());
  EXPECT_EQ(rig.view.catalogues[Catalogue::kAvatars].times, 1);
}

TEST(CoreSignInTest, AReferralCodeGoesOnceAndNeverWithALaterSignIn) {
  CoreRig rig;
  rig.view.inputs[Input::kReferralCode] = " REF123 ";
  rig.Connect();
  EXPECT_EQ(rig.LastSent<protocol::Model_Users>(OPCODES::Device_Login)->refferalCode, "REF123");
  rig.Reply(OPCODES::Device_LoginSuscess, NewPlayer());
  rig.view.inputs[Input::kRegisterName] = "Parvaneh";
  rig.core->Register();
  EXPECT_EQ(rig.LastSent<protocol::Model_Users>(OPCODES::Change_Displayname)->refferalCode,
            "REF123");
  rig.Reply(OPCODES::Change_Dname_Succ, Account());
  EXPECT_EQ(rig.view.LastMessage(), "You Earn Prize!");
  EXPECT_EQ(rig.view.InputText(Input::kReferralCode), "");

  // The screen still showing a code does not put it into the sign-ins of reconnects.
  rig.view.inputs[Input::kReferralCode] = "REF123";
  rig.link->Lose();
  rig.Step();
  rig.Connect();
  EXPECT_EQ(rig.LastSent<protocol::Model_Users>(OPCODES::Device_Login)->refferalCode, "");
}

TEST(CoreSignInTest, DeviceSignInErrorsShowTheirTexts) {
  CoreRig rig;
  rig.Connect();
  const struct {
    const char* code;
    const char* text;
  } cases[] = {{"0", ""}, {"1", "Refferal Code is Wrong!"}, {"2", "Refferal Code Is For You!"}};
  for (const auto& c : cases) {
    rig.view.messages.clear();
    rig.Reply(OPCODES::Device_LoginErr, c.code);
    EXPECT_EQ(rig.view.LastMessage(), c.text) << c.code;
  }
}

TEST(CoreSignInTest, ReturningHomeKeepsTheBalanceAndDoesNotStackThePrizes) {
  CoreRig rig;
  rig.SignIn(Account());
  rig.Reply(OPCODES::Add_Coin_Callback, protocol::CallbackReturn{42, "", true});
  ASSERT_EQ(rig.core->coincount, 42);
  const size_t prizes = rig.core->rewards.size();
  rig.core->Auth();
  rig.core->Auth();
  EXPECT_TRUE(rig.core->fromlast);
  EXPECT_EQ(rig.core->coincount, 42);
  EXPECT_EQ(rig.view.labels[Label::kCoinCount], "42");
  EXPECT_EQ(rig.core->rewards.size(), prizes);

  CoreRig fresh;
  fresh.core->Auth();  // nobody signed in: nothing happens
  EXPECT_FALSE(fresh.core->fromlast);

  // Home again before a name was chosen: the first full account still brings its balance.
  fresh.SignIn(NewPlayer());
  fresh.core->Auth();
  EXPECT_TRUE(fresh.view.Shown(Panel::kRegister));
  fresh.view.inputs[Input::kRegisterName] = "Parvaneh";
  fresh.core->Register();
  fresh.Reply(OPCODES::Change_Dname_Succ, Account());
  EXPECT_EQ(fresh.core->coincount, 1234567);
  EXPECT_EQ(fresh.core->currSelectedCard, 2);
}

TEST(CoreSignInTest, ABlockedAccountIsToldAndTheApplicationQuitsFiveSecondsLater) {
  protocol::User_Data account = Account();
  account.blocked = 1;
  CoreRig rig;
  rig.SignIn(account);
  EXPECT_EQ(rig.view.LastMessage(), "حساب کاربری شما به دلیل تخلف تا اطلاع ثانوی مسدود شده است!");
  rig.Step(4.9);
  EXPECT_FALSE(rig.view.quit);
  rig.Step(0.2);
  EXPECT_TRUE(rig.view.quit);
}

TEST(CoreSignInTest, ATokenThatArrivesBeforeSignInIsSentRightAfterIt) {
  // A messaging service that is ready at once and hands out its token when the test says.
  struct Messaging final : MessagingService {
    std::function<void(const std::string&)> token;
    void CheckDependencies(std::function<void(bool, const std::string&)> done) override {
      done(true, "Available");
    }
    void OnTokenReceived(std::function<void(const std::string&)> l) override { token = l; }
    void LogEvent(const std::string&, const std::map<std::string, std::string>&) override {}
  } messaging;
  CoreRig rig({}, &messaging);
  EXPECT_TRUE(rig.core->firebaseIsReady);
  messaging.token("TOKEN-1");
  EXPECT_TRUE(rig.link->SentPackets(OPCODES::Set_token).empty());
  rig.SignIn(Account());
  auto sent = rig.LastSent<protocol::Model_Users>(OPCODES::Set_token);
  ASSERT_TRUE(sent);
  EXPECT_EQ(CoreRig::Script(*sent).extraString, "TOKEN-1");
  EXPECT_EQ(sent->userId, "ABCDEFGHIJK");
  // Once signed in, a new token goes at once.
  messaging.token("TOKEN-2");
  EXPECT_EQ(CoreRig::Script(*rig.LastSent<protocol::Model_Users>(OPCODES::Set_token)).extraString,
            "TOKEN-2");
}

TEST(CoreCatalogueTest, OwnershipAndPricesFromTheServerAreCheckedAgainstTheCatalogue) {
  protocol::Model_Settings settings;
  settings.avatargheymats = "0,10,x,30";  // shorter than the catalogue, one entry no number
  settings.cardgheymats = "99,20";        // entry 0 is never read
  settings.cardgheymatsfront = "";
  protocol::User_Data account = Account(settings);
  account.avatars =
      "{\"avatar1\":true,\"avatar3\":false,\"avatar99\":true,\"avatarX\":true,"
      "\"avatar2\":1,\"other\":true}";
  account.avatar = 99;       // an avatar the client does not have
  account.cards = "0,1";     // shorter than the catalogue; entry 0 is never read
  account.cardsfront = "1";  // one entry: the fronts keep their scene state
  CoreRig rig({5, 4, 3});
  rig.SignIn(account);

  const auto& avatars = rig.view.catalogues[Catalogue::kAvatars];
  ASSERT_EQ(avatars.items.size(), 5u);
  const std::vector<CatalogueItem> expectedAvatars = {
      {0, true}, {10, true}, {0, false}, {30, false}, {0, false}};
  EXPECT_EQ(avatars.items, expectedAvatars);
  EXPECT_EQ(avatars.selected, 0);
  EXPECT_EQ(rig.view.avatars[Picture::kMainProfile], 0);

  const std::vector<CatalogueItem> expectedBacks = {{0, true}, {20, true}, {0, false}, {0, false}};
  EXPECT_EQ(rig.view.catalogues[Catalogue::kCardBacks].items, expectedBacks);
  const std::vector<CatalogueItem> expectedFronts = {{0, true}, {0, false}, {0, false}};
  EXPECT_EQ(rig.view.catalogues[Catalogue::kCardFronts].items, expectedFronts);

  // A text that is no JSON object leaves the ownership as it was.
  account.avatars = "[true]";
  CoreRig other({5, 4, 3});
  other.SignIn(account);
  EXPECT_TRUE(other.view.catalogues[Catalogue::kAvatars].items[0].isOpen);
  EXPECT_FALSE(other.view.catalogues[Catalogue::kAvatars].items[1].isOpen);
}

TEST(CoreCatalogueTest, ChangingACosmeticSendsTheWholeOwnedListAndUpdatesAtOnce) {
  CoreRig rig({4, 5, 3});
  rig.SignIn(Account());
  rig.core->changeCard(3);
  auto sent = rig.LastSent<protocol::Model_Users>(OPCODES::Change_Card);
  EXPECT_EQ(CoreRig::Script(*sent).extraString, "1,0,1,1,0");
  EXPECT_EQ(CoreRig::Script(*sent).extrInt, 3);
  EXPECT_EQ(rig.core->currSelectedCard, 3);
  EXPECT_EQ(rig.view.LastMessage(), "Done!");

  rig.prefs.SetBool("farsi", true);
  rig.core->changeAvatar(3);
  sent = rig.LastSent<protocol::Model_Users>(OPCODES::Change_Avatar);
  EXPECT_EQ(CoreRig::Script(*sent).extraString,
            "{\"avatar0\":true,\"avatar1\":false,\"avatar2\":true,\"avatar3\":true}");
  EXPECT_EQ(rig.view.avatars[Picture::kMyProfile], 3);
  EXPECT_EQ(rig.view.LastMessage(), "آواتار انتخاب شد");
  EXPECT_TRUE(rig.view.catalogues[Catalogue::kAvatars].items[3].isOpen);

  rig.core->changeCardfront(2);
  EXPECT_EQ(
      CoreRig::Script(*rig.LastSent<protocol::Model_Users>(OPCODES::Change_Card_Front)).extraString,
      "1,1,1");

  // An index outside the catalogue changes and sends nothing.
  const size_t sentBefore = rig.link->sent.size();
  rig.core->changeAvatar(4);
  rig.core->changeCard(-1);
  rig.core->changeCardfront(3);
  EXPECT_EQ(rig.link->sent.size(), sentBefore);
  EXPECT_EQ(rig.core->avatarindx, 3);
}

}  // namespace
}  // namespace hokm::client

namespace hokm::client {
namespace {

TEST(CoreInstanceTest, TheFirstHubIsTheLiveOneUntilItGoes) {
  EXPECT_EQ(Core::Instance(), nullptr);
  auto first = std::make_unique<testing::CoreRig>();
  testing::CoreRig second;
  EXPECT_EQ(Core::Instance(), first->core.get());
  first.reset();
  EXPECT_EQ(Core::Instance(), nullptr);
  // The later hub keeps working on its own connection.
  second.SignIn(testing::Account());
  EXPECT_EQ(second.core->myid, "ABCDEFGHIJK");
}

}  // namespace
}  // namespace hokm::client

namespace hokm::client {
namespace {

struct Switchable final : Reachability {
  bool reachable = false;
  bool Reachable() const override { return reachable; }
};

TEST(CoreConnectivityTest, TheOverlayTellsAMissingNetworkUntilThePlayerGoesOffline) {
  Switchable network;
  testing::CoreRig rig({}, nullptr, nullptr, {}, &network);
  EXPECT_TRUE(rig.view.Shown(Panel::kWaiting));
  EXPECT_TRUE(rig.view.Shown(Panel::kNoInternetText));
  EXPECT_FALSE(rig.view.Shown(Panel::kWaitingText));

  network.reachable = true;
  rig.Step(2.1);
  EXPECT_TRUE(rig.view.Shown(Panel::kWaitingText));
  EXPECT_FALSE(rig.view.Shown(Panel::kNoInternetText));
  EXPECT_TRUE(rig.view.Shown(Panel::kWaiting));  // only a sign-in hides the overlay

  // Offline play: the online buttons go dead and the watch no longer covers the screen.
  rig.core->OfflineMode(true);
  rig.view.SetVisible(Panel::kWaiting, false);
  EXPECT_FALSE(rig.view.Interactable(Control::kOnlineButtons));
  network.reachable = false;
  rig.Step(2.1);
  EXPECT_FALSE(rig.view.Shown(Panel::kWaiting));

  // The next full sign-in ends offline mode.
  network.reachable = true;
  rig.SignIn(testing::Account());
  EXPECT_FALSE(rig.core->offlinegame);
  EXPECT_TRUE(rig.view.Interactable(Control::kOnlineButtons));
}

}  // namespace
}  // namespace hokm::client
