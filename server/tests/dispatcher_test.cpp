// The dispatcher on its own: what it serves, the order of each connection's line, and requests
// of different connections overlapping while the store holds their answers.
#include "server/dispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/store/document_store.h"
#include "server/tests/held_store.h"
#include "testing/temp_dir.h"

namespace hokm::server {
namespace {

using protocol::OPCODES;

class Recorder final : public Outbox {
 public:
  void Send(int connection, const protocol::Packet& packet, bool) override {
    sent.emplace_back(connection, packet.OpCode);
  }
  void SendRT(int, const protocol::PacketRT&, bool) override {}
  std::vector<std::pair<int, OPCODES>> sent;
};

class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    real_ = store::OpenStore("sqlite:" + (dir_.path() / "d.db").string(), "", {}, &error);
    ASSERT_TRUE(real_) << error;
    held_ = std::make_unique<testing::HeldStore>(*real_);
    for (int id : {1, 2, 3}) registry_.Add(id);
  }

  // A dispatcher over the real store (answers inline) or the held one.
  Dispatcher& Make(bool held) {
    context_ = std::make_unique<RequestContext>(
        RequestContext{held ? static_cast<store::DocumentStore&>(*held_) : *real_, &inbox_, outbox_,
                       registry_, locks_});
    dispatcher_ = std::make_unique<Dispatcher>(scheduler_, *context_);
    return *dispatcher_;
  }

  // Lets the held store answer its oldest call and hands the answer to the loop.
  void AnswerOne() {
    ASSERT_TRUE(held_->AnswerOne());
    inbox_.Drain();
  }

  hokm::testing::TempDir dir_;
  std::unique_ptr<store::DocumentStore> real_;
  std::unique_ptr<testing::HeldStore> held_;
  Scheduler scheduler_;
  LoopInbox inbox_;
  Recorder outbox_;
  ConnectionRegistry registry_;
  DocumentLocks locks_;
  std::unique_ptr<RequestContext> context_;
  std::unique_ptr<Dispatcher> dispatcher_;
};

std::string Text(OPCODES code, std::string data = {}) {
  return protocol::ToJson(protocol::MakePacket(code, std::move(data)));
}

TEST_F(DispatcherTest, OnlyRequestsWithHandlersAndTheirOwnAccountAreServed) {
  Dispatcher& dispatcher = Make(/*held=*/false);
  std::vector<OPCODES> served;
  auto record = [&](Request& r) -> Routine {
    served.push_back(r.packet().OpCode);
    co_return;
  };
  for (auto code : {OPCODES::Get_Now, OPCODES::Change_Displayname})
    dispatcher.Register(code, record);
  dispatcher.Register(OPCODES::Get_Now_Callback, record);  // not a request: never served
  dispatcher.SetSenderCheck([](Request& r, const std::string& userId) -> Task<bool> {
    co_return r.connection() == 3 && userId == "mine";
  });
  dispatcher.Dispatch(Text(OPCODES::Get_Now), 1);
  dispatcher.Dispatch(Text(OPCODES::Get_Now_Callback), 1);
  dispatcher.Dispatch(Text(OPCODES::Change_Displayname, R"({"userId":"mine"})"), 1);
  dispatcher.Dispatch(Text(OPCODES::Change_Displayname, R"({"userId":"other"})"), 3);
  dispatcher.Dispatch(Text(OPCODES::Change_Displayname, R"({"userId":"mine"})"), 3);
  dispatcher.Register(OPCODES::Get_Now, [](Request&) -> Routine {
    throw std::runtime_error("boom");
    co_return;
  });
  dispatcher.Dispatch(Text(OPCODES::Get_Now), 1);  // abandoned, not fatal
  EXPECT_EQ(served, (std::vector<OPCODES>{OPCODES::Get_Now, OPCODES::Change_Displayname}));
  EXPECT_EQ(dispatcher.waiting(), 0u);
}

// A connection's next request starts only once its previous one has ended; another
// connection's request runs meanwhile.
TEST_F(DispatcherTest, EachConnectionWaitsForItsOwnRequestOnly) {
  Dispatcher& dispatcher = Make(/*held=*/true);
  std::vector<std::string> ended;
  dispatcher.Register(OPCODES::Get_Now, [&](Request& r) -> Routine {
    co_await r.db().Count("x", store::Filter::All());
    ended.push_back(std::to_string(r.connection()) + r.packet().Data);
  });
  dispatcher.Dispatch(Text(OPCODES::Get_Now, "a"), 1);
  dispatcher.Dispatch(Text(OPCODES::Get_Now, "b"), 1);
  dispatcher.Dispatch(Text(OPCODES::Get_Now, "c"), 2);
  EXPECT_EQ(held_->held(), 2u);  // 1a and 2c; 1b waits in its line
  AnswerOne();
  EXPECT_EQ(ended, (std::vector<std::string>{"1a"}));
  EXPECT_EQ(held_->held(), 2u);  // 2c and now 1b
  AnswerOne();
  AnswerOne();
  EXPECT_EQ(ended, (std::vector<std::string>{"1a", "2c", "1b"}));
  EXPECT_EQ(dispatcher.waiting(), 0u);
  EXPECT_EQ(dispatcher.Stats(OPCODES::Get_Now).storeCalls, 3);
}

// In one batch, a request that wrote and then failed is undone alone, with what it would have
// sent; the requests before and after it commit and answer.
TEST_F(DispatcherTest, AFailedRequestIsRolledBackAloneInsideTheBatch) {
  Dispatcher& dispatcher = Make(/*held=*/false);
  dispatcher.Register(OPCODES::Get_Now, [](Request& r) -> Routine {
    store::Document mark = {{"by", r.packet().Data}};
    co_await r.db().Insert("marks", std::move(mark));
    r.Reply(OPCODES::Get_Now_Callback);
    if (r.packet().Data == "fails") {
      // A call the store refuses (here: a filter it cannot run), after the write.
      co_await r.db().Count("marks", store::Filter::Eq("", 1));
    }
  });
  ASSERT_TRUE(real_->BeginBatch().ok());
  dispatcher.Dispatch(Text(OPCODES::Get_Now, "before"), 1);
  dispatcher.Dispatch(Text(OPCODES::Get_Now, "fails"), 2);
  dispatcher.Dispatch(Text(OPCODES::Get_Now, "after"), 3);
  ASSERT_TRUE(real_->CommitBatch().ok());
  auto marks = real_->FindAll("marks", store::Filter::All());
  ASSERT_TRUE(marks.ok());
  std::vector<std::string> kept;
  for (const store::Document& mark : marks.value) kept.push_back(mark.GetString("by"));
  EXPECT_EQ(kept, (std::vector<std::string>{"before", "after"}));
  EXPECT_EQ(outbox_.sent, (std::vector<std::pair<int, OPCODES>>{{1, OPCODES::Get_Now_Callback},
                                                                {3, OPCODES::Get_Now_Callback}}));
}

}  // namespace
}  // namespace hokm::server

namespace hokm::server {
namespace {

// Holds the keys until `release` is set, then ends (releasing them).
Routine HoldKeys(DocumentLocks& locks, std::vector<std::string> keys, std::vector<int>& got,
                 int name, const bool& release) {
  DocumentLocks::Held held(locks);
  co_await DocumentLocks::Acquire(locks, held, std::move(keys));
  got.push_back(name);
  while (!release) co_await NextFrame{};
}

TEST(DocumentLocksTest, KeysAreHandedOverInTurnAndAStoppedWaiterLeavesTheQueue) {
  Scheduler scheduler;
  DocumentLocks locks;
  std::vector<int> got;
  bool release1 = false, release2 = false, release3 = false, release4 = false;
  scheduler.Start(HoldKeys(locks, {"b", "a"}, got, 1, release1));
  scheduler.Start(HoldKeys(locks, {"c", "b"}, got, 2, release2));  // waits for b, holds nothing
  scheduler.Start(HoldKeys(locks, {"c"}, got, 3, release3));       // c is still free
  RoutineHandle fourth = scheduler.Start(HoldKeys(locks, {"a"}, got, 4, release4));
  EXPECT_EQ(got, (std::vector<int>{1, 3}));
  EXPECT_EQ(locks.waits(), 2u);
  scheduler.Stop(fourth);  // gives up waiting for a
  release1 = true;
  scheduler.Advance(0.01);  // 1 ends: b goes to 2, which now waits for c
  EXPECT_EQ(got, (std::vector<int>{1, 3}));
  EXPECT_FALSE(locks.IsHeld("a"));
  release3 = true;
  scheduler.Advance(0.01);
  EXPECT_EQ(got, (std::vector<int>{1, 3, 2}));
  release2 = true;
  scheduler.Advance(0.01);
  scheduler.Advance(0.01);
  EXPECT_EQ(locks.size(), 0u);
}

}  // namespace
}  // namespace hokm::server
