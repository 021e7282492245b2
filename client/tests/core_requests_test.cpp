// The hub's requests after sign-in: coins and prizes, the clock and the wheel, friends,
// pushed messages, the language, over a transport the test drives.
#include <gtest/gtest.h>

#include "client/tests/core_rig.h"

namespace hokm::client {
namespace {

using protocol::CallbackReturn;
using protocol::messageType;
using protocol::OPCODES;
using testing::Account;
using testing::CoreRig;

// Clock values here are in milliseconds, while the wheel's remaining time is in ticks of 10'000
// per millisecond, so an hour is 36'000'000'000 ticks.
constexpr int64_t kHour = 3'600'000;

// Nothing in a coin reply names its request, so the hub pairs replies with requests by order: the
// first reply settles the -5 request, the second the -500 one. The reply's flag then picks the
// paid or the refused continuation.
TEST(CoreCoinTest, EachCoinChangeRunsItsOwnContinuationOnceInTheOrderOfTheRequests) {
  CoreRig rig;
  rig.SignIn(Account());
  std::vector<std::string> ran;
  rig.core->SendCoin(
      -5, [&] { ran.push_back("fee paid"); }, [&] { ran.push_back("fee refused"); });
  rig.core->SendCoin(
      -500, [&] { ran.push_back("item paid"); }, [&] { ran.push_back("item refused"); });
  // The second request is already out although the first has no answer yet, so several can be
  // waiting at once.
  EXPECT_EQ(CoreRig::Script(*rig.LastSent<protocol::Model_Users>(OPCODES::Add_Coin)).extrInt, -500);
  rig.Reply(OPCODES::Add_Coin_Callback, CallbackReturn{1234562, "", true});
  rig.Reply(OPCODES::Add_Coin_Callback, CallbackReturn{1234562, "", false});
  EXPECT_EQ(ran, (std::vector<std::string>{"fee paid", "item refused"}));
  EXPECT_EQ(rig.core->coincount, 1234562);
  // Two replies, one accepted and one refused, give a single coin effect.
  EXPECT_EQ(rig.view.coinEffects, 1);
  // A reply nobody waits for changes the balance and runs nothing.
  rig.Reply(OPCODES::Add_Coin_Callback, CallbackReturn{7, "", true});
  EXPECT_EQ(ran.size(), 2u);
  EXPECT_EQ(rig.core->coincount, 7);

  // Prizes keep their own queue; the continuation runs whether or not the prize was credited.
  rig.core->SendPrize(10, [&] { ran.push_back("prize 1"); });
  // The refusal continuation may be null when the caller has nothing to do in that case.
  rig.core->SendCoin(
      -1, [&] { ran.push_back("coin"); }, nullptr);
  rig.core->SendPrize(20, [&] { ran.push_back("prize 2"); });
  // The coin request went out between the two prizes but is answered last. With one queue for both
  // kinds, the second prize reply would run "coin" instead of "prize 2".
  rig.Reply(OPCODES::Add_Prize_Callback, CallbackReturn{17, "", true});
  rig.Reply(OPCODES::Add_Prize_Callback, CallbackReturn{17, "", false});
  rig.Reply(OPCODES::Add_Coin_Callback, CallbackReturn{16, "", true});
  EXPECT_EQ(ran,
            (std::vector<std::string>{"fee paid", "item refused", "prize 1", "prize 2", "coin"}));

  // Replies lost with the connection take their continuations with them.
  rig.core->SendCoin(
      -1, [&] { ran.push_back("lost"); }, [&] { ran.push_back("lost"); });
  // If the waiting continuations survived the loss, the first coin reply after the new sign-in
  // would settle the old request and run "lost", and every later reply would be off by one.
  rig.link->Lose();
  rig.Step();
  rig.SignIn(Account());
  rig.core->SendCoin(
      -1, [&] { ran.push_back("after"); }, nullptr);
  rig.Reply(OPCODES::Add_Coin_Callback, CallbackReturn{15, "", true});
  EXPECT_EQ(ran.back(), "after");
  EXPECT_EQ(std::count(ran.begin(), ran.end(), "lost"), 0);
}

// Opening the wheel asks the server for the time, and the reply decides whether a spin is allowed.
// The busy panel covers the wait and goes once the wheel opens.
TEST(CoreWheelTest, TheWheelIsFreeOnceTheWaitingTimeHasPassed) {
  protocol::Model_Settings settings;
  settings.spinhours = 3;
  settings.SpinPrizes = "1_2";
  CoreRig rig;
  rig.SignIn(Account(settings));
  const int64_t now = 1'700'000'000'000;
  rig.Reply(OPCODES::Get_Now_Callback, protocol::ServerClock{now, 0});  // the sign-in's clock
  // The remaining time is lastspin plus three hours minus now. A spin one hour ago leaves
  // 7'200'000 ms, which is 72'000'000'000 ticks. At exactly three hours the rest is 0 and the
  // wheel is still closed; one millisecond later it is -10'000 and the wheel is free. A lastspin
  // of 0 means never spun and gives 0 ticks, not a huge negative number.
  const struct {
    const char* name;
    int64_t lastspin;
    bool maySpin;
    int64_t ticks;
  } cases[] = {
      {"never spun", 0, true, 0},
      {"exactly spinhours ago", now - 3 * kHour, false, 0},
      {"a millisecond later", now - 3 * kHour - 1, true, -10'000},
      {"an hour ago", now - kHour, false, 2 * kHour * 10'000},
  };
  for (const auto& c : cases) {
    // Emptied in each round, so that wheels[0] belongs to the current case.
    rig.view.wheels.clear();
    rig.core->showSpin();
    EXPECT_TRUE(rig.view.Shown(Panel::kBusy));
    rig.Reply(OPCODES::Get_Now_Callback, protocol::ServerClock{now, c.lastspin});
    ASSERT_EQ(rig.view.wheels.size(), 1u) << c.name;
    const WheelState& wheel = rig.view.wheels[0];
    EXPECT_EQ(wheel.maySpin, c.maySpin) << c.name;
    EXPECT_EQ(wheel.remainingTicks, c.ticks) << c.name;
    EXPECT_EQ(wheel.lastspin, c.lastspin) << c.name;
    // The prize text "1_2" from the settings is split at the underscore.
    EXPECT_EQ(wheel.rewards, (std::vector<std::string>{"1", "2"}));
    EXPECT_FALSE(rig.view.Shown(Panel::kBusy));
    EXPECT_EQ(rig.core->dt, now);
  }
  // A time from the server far outside any calendar does not overflow.
  rig.core->checktime(now, std::numeric_limits<int64_t>::max());
  EXPECT_FALSE(rig.view.wheels.back().maySpin);
  EXPECT_EQ(rig.view.wheels.back().remainingTicks, std::numeric_limits<int64_t>::max());
}

// Two clock requests are waiting here, one from the sign-in and one from showSpin, and the answers
// are matched by order. The first sets the arrow and opens no wheel. The two lastspin values
// differ on purpose: if the wheel took the first answer, it would be free.
TEST(CoreWheelTest, AWheelOpenedBeforeTheSignInClockAnswersGetsItsOwnAnswer) {
  CoreRig rig;
  rig.SignIn(Account());
  rig.core->showSpin();
  const int64_t now = 1'700'000'000'000;
  rig.Reply(OPCODES::Get_Now_Callback, protocol::ServerClock{now, 0});
  EXPECT_TRUE(rig.view.Shown(Panel::kSpinArrow));
  EXPECT_TRUE(rig.view.wheels.empty());
  rig.Reply(OPCODES::Get_Now_Callback, protocol::ServerClock{now, now - kHour});
  ASSERT_EQ(rig.view.wheels.size(), 1u);
  EXPECT_FALSE(rig.view.wheels[0].maySpin);
}

TEST(CoreWheelTest, TheArrowAtSignInShowsAFreeWheel) {
  const int64_t now = 1'700'000'000'000;
  const struct {
    int64_t lastspin;
    bool arrow;
  } cases[] = {{0, true}, {now - kHour, false}, {now - 4 * kHour, true}};
  // Each case needs its own sign-in, because the arrow is set by the clock answer that belongs to
  // it. With a wait of three hours, a spin four hours ago shows the arrow and one an hour ago does
  // not.
  for (const auto& c : cases) {
    CoreRig rig;
    rig.SignIn(Account());  // spinhours 3
    rig.Reply(OPCODES::Get_Now_Callback, protocol::ServerClock{now, c.lastspin});
    EXPECT_EQ(rig.view.Shown(Panel::kSpinArrow), c.arrow) << c.lastspin;
    EXPECT_TRUE(rig.view.wheels.empty());
  }
}

// Follows one friend from the search through the request to the list. The steps build on each
// other: the request takes its addressee from the last search result.
TEST(CoreFriendTest, SearchRequestAndListShowWhatTheServerSaid) {
  CoreRig rig;
  rig.SignIn(Account());
  // The spaces are trimmed before the length is checked. Two letters remain, which is too short,
  // so a message appears and nothing is sent.
  rig.view.inputs[Input::kSearch] = " ab ";
  rig.core->SearchFriend();
  EXPECT_EQ(rig.view.LastMessage(), "Please Enter Your Friend`s Name!");
  EXPECT_TRUE(rig.link->SentPackets(OPCODES::Find_Player).empty());

  rig.view.inputs[Input::kSearch] = " Dariush ";
  rig.core->SearchFriend();
  EXPECT_EQ(CoreRig::Script(*rig.LastSent<protocol::Model_Users>(OPCODES::Find_Player)).extraString,
            "Dariush");
  // The button is off while the search is waiting and is back on once the other player has been
  // found.
  EXPECT_FALSE(rig.view.Interactable(Control::kSearchButton));
  protocol::User_Data self = Account();
  rig.Reply(OPCODES::Find_Player_Succ, self);  // the own account counts as not found
  EXPECT_TRUE(rig.view.Shown(Panel::kFriendNotFound));
  EXPECT_TRUE(rig.core->friendid.empty());
  protocol::User_Data other;
  other.userId = "FRIEND00001";
  other.displayName = "Dariush";
  other.avatar = 50;
  rig.Reply(OPCODES::Find_Player_Succ, other);
  EXPECT_FALSE(rig.view.Shown(Panel::kFriendNotFound));
  EXPECT_TRUE(rig.view.Shown(Panel::kAddFriendButton));
  EXPECT_EQ(rig.view.labels[Label::kSearchName], "Dariush");
  // The reply says avatar 50, but 0 is shown, so the number does not reach the view unchecked.
  EXPECT_EQ(rig.view.avatars[Picture::kSearchResult], 0);
  EXPECT_TRUE(rig.view.Interactable(Control::kSearchButton));

  // No id is passed in: it comes from the player found above. The display name sent along is the
  // own account's, so the addressee can see who is asking.
  rig.core->ReqFriend2();
  auto request = rig.LastSent<protocol::Model_Users>(OPCODES::Friend_Request);
  EXPECT_EQ(CoreRig::Script(*request).extraString, "FRIEND00001");
  EXPECT_EQ(request->displayName, "Parvaneh");
  // When the flag is false, the number chooses the text: 0 for a declined request, 1 for one that
  // was already sent.
  const struct {
    CallbackReturn reply;
    const char* text;
  } replies[] = {{{0, "", true}, "Friend Request Sent!"},
                 {{0, "", false}, "Friend Request Is Decilined!"},
                 {{1, "", false}, "Friend Request Already Sent!"}};
  for (const auto& r : replies) {
    rig.Reply(OPCODES::Friend_Request_callback, r.reply);
    EXPECT_EQ(rig.view.LastMessage(), r.text);
  }

  // Pending entries are left out of the rows. Both are pending in the first reply, so the empty
  // notice shows; in the second reply P2 no longer is, which gives one row and hides the notice.
  protocol::Model_Friend list;
  list.friends = {{"P1", false, 1, true, "Pending", false}, {"P2", true, 3, true, "Also", false}};
  rig.core->getFriendList();
  rig.Reply(OPCODES::Friend_List_callback, list);
  EXPECT_TRUE(rig.view.friendRows.empty());
  EXPECT_TRUE(rig.view.Shown(Panel::kFriendListEmpty));
  list.friends[1].pending = false;
  rig.Reply(OPCODES::Friend_List_callback, list);
  ASSERT_EQ(rig.view.friendRows.size(), 1u);
  EXPECT_EQ(rig.view.friendRows[0], (FriendRow{"Also", "P2", 3, true}));
  EXPECT_FALSE(rig.view.Shown(Panel::kFriendListEmpty));
}

// The sender's id sits in a different field for each type: a friend request carries it in desc, a
// match invitation in userId. The box puts it in fromUserId both times, so answering does not
// depend on the type.
TEST(CoreMessageTest, PushedMessagesOpenBoxesAndShowTextsInTheChosenLanguage) {
  CoreRig rig;
  rig.SignIn(Account());
  protocol::Model_Message request;
  request.messageType = messageType::FriendRequest;
  request.userId = "ABCDEFGHIJK";  // the addressee: this player
  request.desc = "REQUESTER01";
  request.extraString = "Dariush";
  request.avatar = 4;
  rig.Reply(OPCODES::Message, request);
  ASSERT_EQ(rig.view.friendBoxes.size(), 1u);
  EXPECT_EQ(rig.view.friendBoxes[0], (RequestBox{"درخواست دوستی", "REQUESTER01", "Dariush", 4}));
  rig.core->AcseptReq(rig.view.friendBoxes[0].fromUserId);
  EXPECT_EQ(
      CoreRig::Script(*rig.LastSent<protocol::Model_Users>(OPCODES::Friend_Acsept)).extraString,
      "REQUESTER01");
  rig.core->DeclineReq("REQUESTER01", 1);
  EXPECT_EQ(CoreRig::Script(*rig.LastSent<protocol::Model_Users>(OPCODES::Friend_Decline)).extrInt,
            1);

  protocol::Model_Message invite;
  invite.messageType = messageType::FriendMatch;
  invite.userId = "INVITER0001";
  invite.extraString = "Dariush";
  rig.Reply(OPCODES::Message, invite);
  EXPECT_EQ(rig.view.matchBoxes.at(0),
            (RequestBox{"Requested To Play With You", "INVITER0001", "Dariush", 0}));
  rig.core->declineGame("INVITER0001");
  EXPECT_EQ(rig.link->SentPackets(OPCODES::Friend_Decline_Game).size(), 1u);

  // A refused game while the matchmaking panel is closed only shows the message.
  protocol::Model_Message refused;
  refused.messageType = messageType::FriendDenyGame;
  refused.extraString = "Dariush";
  rig.Reply(OPCODES::Message, refused);
  EXPECT_EQ(rig.view.LastMessage(), "Dariush Declined Your Friend Request!");
  EXPECT_EQ(rig.view.matchmakingClosed, 0);
  // Opening a match with a friend marks the matchmaking panel visible in the recording view. The
  // same refusal that only showed a message before now also closes the panel.
  rig.core->reqGame("FRIEND00001", "Dariush");
  EXPECT_EQ(rig.view.matchesWithFriend.back(), "FRIEND00001");
  auto search = rig.LastSent<protocol::User_Data>(OPCODES::Friend_Match_Request);
  // The friend's id is not a field of the search record itself; it travels inside scriptData,
  // which is JSON within the JSON.
  EXPECT_EQ(protocol::FromJson<protocol::ScriptData>(search->scriptData)->extraString,
            "FRIEND00001");
  rig.Reply(OPCODES::Message, refused);
  EXPECT_EQ(rig.view.matchmakingClosed, 1);

  // An accepted request refreshes the friend list only while the friends panel is open.
  protocol::Model_Message accepted;
  accepted.messageType = messageType::FriendAcsept;
  accepted.extraString = "Dariush";
  rig.Reply(OPCODES::Message, accepted);
  EXPECT_EQ(rig.view.LastMessage(), "Dariush Acsept Your Friend Request!");
  EXPECT_TRUE(rig.link->SentPackets(OPCODES::Friend_List).empty());
  // The test opens the panel by hand, since the hub reads its visibility from the view when the
  // message arrives.
  rig.view.SetVisible(Panel::kFriendsPanel, true);
  rig.Reply(OPCODES::Message, accepted);
  EXPECT_EQ(rig.link->SentPackets(OPCODES::Friend_List).size(), 1u);

  // The language switch: the next referral-prize message comes in Persian.
  protocol::Model_Message prize;
  prize.messageType = messageType::ReferalPrize;
  prize.extraString = "Sara";
  rig.Reply(OPCODES::Message, prize);
  EXPECT_EQ(rig.view.LastMessage(), "Sara Registered With Your Refferal Code.You Earn Free Coins!");
  int raised = 0;
  rig.core->langEv.Add([&] { ++raised; });
  // The switch has three effects to keep together: langEv is raised, the view is told, and the
  // choice is stored under "farsi" in the preferences.
  rig.core->ChangeLang(true);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(rig.view.languageChanges, 1);
  EXPECT_TRUE(rig.prefs.GetBool("farsi"));
  rig.Reply(OPCODES::Message, prize);
  EXPECT_EQ(rig.view.LastMessage(), "Sara " + rig.core->codeprizemsg);
  protocol::Model_Message denied;
  denied.messageType = messageType::FriendDeny;
  denied.extraString = "Sara";
  rig.Reply(OPCODES::Message, denied);
  EXPECT_EQ(rig.view.LastMessage(), "Sara درخواست دوستی شما را نپذیرفت");
}

// The marks are kept in the preferences under a prefix plus the message id: smsREAD marks the
// message READ as read, smsdelGONE marks GONE as deleted.
TEST(CoreMessageTest, OnlyUnreadInboxMessagesCount) {
  CoreRig rig;
  rig.SignIn(Account());
  rig.prefs.SetBool("smsREAD", true);
  rig.prefs.SetBool("smsdelGONE", true);
  auto sms = [](std::string id) {
    protocol::Model_Message message;
    message.messageType = messageType::SMS;
    message.id = std::move(id);
    return message;
  };
  rig.Reply(OPCODES::Message, sms("NEW1"));
  EXPECT_TRUE(rig.view.Shown(Panel::kUnreadBadge));
  EXPECT_EQ(rig.view.labels[Label::kUnreadCount], "1");
  // A message marked read after an unread one: the badge goes, the counter keeps its value.
  rig.Reply(OPCODES::Message, sms("READ"));
  EXPECT_FALSE(rig.view.Shown(Panel::kUnreadBadge));
  EXPECT_EQ(rig.view.labels[Label::kUnreadCount], "1");
  rig.Reply(OPCODES::Message, sms("GONE"));
  rig.Reply(OPCODES::Message, sms("NEW2"));
  // NEW1 and NEW2 make 2; READ and GONE add nothing to the counter.
  EXPECT_EQ(rig.view.labels[Label::kUnreadCount], "2");
  EXPECT_TRUE(rig.view.Shown(Panel::kUnreadBadge));
  // Read and deleted messages still enter the list, in order of arrival, so its size is not the
  // unread count.
  ASSERT_EQ(rig.core->smsList.size(), 4u);
  EXPECT_EQ(rig.core->smsList[1].id, "READ");
}

// The view is given the peer id alone, without the room, and hears of the departure even though
// this test has started no match.
TEST(CoreRoomTest, APlayerLeavingTheRoomIsHandedOnByPeerId) {
  CoreRig rig;
  rig.SignIn(Account());
  protocol::User_Room left;
  left.peerId = 1;
  left.roomId = "ROOM";
  rig.Reply(OPCODES::Disconnect_From_Room, left);
  EXPECT_EQ(rig.view.departedPeers, std::vector<int32_t>{1});
}

}  // namespace
}  // namespace hokm::client
