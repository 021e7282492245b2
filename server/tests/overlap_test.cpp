// Requests of different connections overlap while the store answers slowly, and requests that
// change one account still do not lose each other's changes. Each backend is made slow its own
// way: every MongoDB call crosses a proxy that delays it each way; the SQLite store is put
// behind a layer that answers each call late, as a networked store would.
#include <set>

#include "server/tests/held_store.h"
#include "server/tests/server_fixture.h"
#include "tools/slow_proxy/slow_proxy.h"

namespace hokm::server::testing {
namespace {

using namespace std::chrono_literals;
using protocol::Model_Users;
using protocol::OPCODES;
using protocol::ScriptData;

class OverlapTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    if (GetParam() == Backend::kMongo) {
      const std::string& uri = config_.storeUri;  // mongodb://127.0.0.1:PORT/
      const size_t colon = uri.rfind(':');
      const auto port = static_cast<uint16_t>(std::stoi(uri.substr(colon + 1)));
      proxy_ = std::make_unique<tools::SlowProxy>(port, 3ms);
      ASSERT_TRUE(proxy_->ok()) << proxy_->error();
      config_.storeUri = "mongodb://127.0.0.1:" + std::to_string(proxy_->port()) + "/";
    } else {
      storeLayer_ = [this](std::unique_ptr<store::DocumentStore> real) {
        auto held = std::make_unique<HeldStore>(std::move(real), 6ms);
        held_ = held.get();
        return held;
      };
      onPump_ = [this] {
        if (held_) held_->AnswerDue();
      };
    }
    StartServer();
  }
  void TearDown() override {
    ServerTest::TearDown();
    held_ = nullptr;
    proxy_.reset();
  }

  std::unique_ptr<tools::SlowProxy> proxy_;
  HeldStore* held_ = nullptr;
};

// An account earns from two sides at once: its own coin request, and the referral prizes of
// four new players who sign in with its code in the same moment. Each of them reads the balance
// and writes it back; none may write over another's change, and each prize message gets its
// own id.
TEST_P(OverlapTest, ChangesToOneAccountFromManyConnectionsAreAllKept) {
  constexpr int kPrize = 100;
  constexpr int kNewcomers = 4;
  SetSettings([](protocol::Model_Settings& s) { s.refralprize = kPrize; });
  TestClient& owner = Connect();
  const protocol::User_Data me = DeviceLogin(owner, "owner-device");
  const std::string code = StoredAccount(me.userId).refferalCode;
  std::vector<TestClient*> newcomers;
  for (int i = 0; i < kNewcomers; ++i) newcomers.push_back(&Connect());

  ScriptData coins;
  coins.extrInt = 5;
  owner.Send(OPCODES::Add_Coin, WithScript(coins));
  for (int i = 0; i < kNewcomers; ++i) {
    Model_Users request;
    request.deviceId = "newcomer-" + std::to_string(i);
    request.refferalCode = code;
    newcomers[i]->Send(OPCODES::Device_Login, request);
  }
  size_t mostAtOnce = 0;
  std::optional<Received> coinReply;
  int signedIn = 0;
  ASSERT_TRUE(PumpUntil([&] {
    mostAtOnce = std::max(mostAtOnce, server_->dispatcher().waiting());
    if (!coinReply) coinReply = owner.Take(OPCODES::Add_Coin_Callback);
    for (TestClient* client : newcomers)
      signedIn += client->Take(OPCODES::Device_LoginSuscess) ? 1 : 0;
    return coinReply && signedIn == kNewcomers;
  }));
  // They overlapped, and at least one had to wait for another's lock on the account.
  EXPECT_GE(mostAtOnce, 2u);
  EXPECT_GE(server_->locks().waits(), 1u);

  EXPECT_EQ(StoredAccount(me.userId).coincount, 10 + 5 + kNewcomers * kPrize);
  // The owner is connected: the prize messages reach him at once, each with its own id.
  std::set<std::string> ids;
  ASSERT_TRUE(PumpUntil([&] {
    while (auto told = owner.Take(OPCODES::Message))
      ids.insert(Decode<protocol::Model_Message>(*told).id);
    return ids.size() == static_cast<size_t>(kNewcomers);
  }));
  EXPECT_EQ(server_->db().Count("Messages", store::Filter::All()).value, 0);
  EXPECT_EQ(server_->locks().size(), 0u);
}

// One connection's requests run one after another, in order, even when the first waits long on
// the store: the answers come back in the order asked.
TEST_P(OverlapTest, AConnectionsRequestsAreAnsweredInTheirOrder) {
  TestClient& client = Connect();
  DeviceLogin(client, "ordered-device");
  ScriptData coins;
  coins.extrInt = 1;
  for (int i = 0; i < 3; ++i) {
    client.Send(OPCODES::Add_Coin, WithScript(coins));
    client.Send(OPCODES::Get_Now, WithScript({}));
  }
  ASSERT_TRUE(PumpUntil([&] { return client.inbox().size() >= 6; }));
  std::vector<OPCODES> order;
  std::vector<int32_t> balances;
  for (const Received& got : client.inbox()) {
    order.push_back(got.packet.OpCode);
    if (got.packet.OpCode == OPCODES::Add_Coin_Callback)
      balances.push_back(Decode<protocol::CallbackReturn>(got).errorCode);
  }
  const auto kCoin = OPCODES::Add_Coin_Callback, kNow = OPCODES::Get_Now_Callback;
  EXPECT_EQ(order, (std::vector<OPCODES>{kCoin, kNow, kCoin, kNow, kCoin, kNow}));
  EXPECT_EQ(balances, (std::vector<int32_t>{11, 12, 13}));
}

INSTANTIATE_TEST_SUITE_P(SlowStores, OverlapTest,
                         ::testing::Values(Backend::kSqlite, Backend::kMongo), BackendName);

}  // namespace
}  // namespace hokm::server::testing
