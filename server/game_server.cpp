#include "server/game_server.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <thread>

#include "platform/crypto/crypto.h"
#include "platform/runtime/log.h"
#include "protocol/transport.h"
#include "server/database_setup.h"
#include "server/socket_buffers.h"

namespace hokm::server {

using protocol::OPCODES;
using protocol::Packet;

namespace {

constexpr int kFramesPerSecond = 500;
// About a second of datagrams from 4 000 busy clients.
constexpr int kSocketBufferBytes = 8 << 20;

int WaitMilliseconds(double seconds) {
  if (seconds <= 0) return 0;
  return static_cast<int>(std::ceil(seconds * 1000.0));
}

}  // namespace

net::TransportOptions ServerTransportOptions() {
  using namespace protocol::transport;
  const EnetSettings enet = EnetSettingsFor(Side::Server);
  net::TransportOptions options;
  options.sendCap = enet.sendCapacity;
  options.receiveCap = enet.receiveCapacity;
  options.channelCount = kChannelCount;
  options.connectData = kConnectData;
  options.unreliableSendCap = kUnreliableCapacity;
  options.connectAttemptMs = enet.connectAttemptMs;
  options.connectAttempts = enet.connectAttempts;
  options.disconnectMs = enet.disconnectMs;
  options.pingIntervalMs = enet.pingIntervalMs;
  options.maxPeers = 4095;
  return options;
}

GameServer::GameServer(ServerConfig config, WallClock clock)
    : config_(std::move(config)),
      clock_(std::move(clock)),
      loop_(scheduler_, steadyClock_),
      transport_(ServerTransportOptions()) {
  loop_.SetTargetFrameRate(kFramesPerSecond);
}

GameServer::~GameServer() = default;

bool GameServer::Start(std::string& error) {
  store::StoreOptions options;
  options.sync = config_.sync;
  db_ = store::OpenStore(config_.storeUri, config_.settings.databaseName, options, &error);
  if (!db_) return false;
  if (auto seeded = SetGameInfoFirstTime(*db_, config_.settings.gameVersion); !seeded.ok()) {
    error = seeded.error;
    return false;
  }
  accounts_ = std::make_unique<AccountStore>(*db_);
  keptMessages_ = std::make_unique<KeptMessages>(*db_);
  onlineCounter_ = std::make_unique<OnlineCounter>(*db_);
  // Connection ids start again with every run: an account still marked with one from the last
  // run would be found by whoever gets that id now.
  auto cleared = accounts_->ClearStaleSignIns();
  if (!cleared.ok()) {
    error = cleared.error;
    return false;
  }
  if (cleared.value > 0) Log("Cleared Stale Sign-ins: " + std::to_string(cleared.value));
  if (auto reset = onlineCounter_->Reset(); !reset.ok()) {
    error = reset.error;
    return false;
  }
  services_.reset(new ServerServices{*db_, *accounts_, *this, connections_, keptMessages_.get(),
                                     &noLeaderboard_, clock_});
  RegisterLoopHandlers();
  signIn_ = std::make_unique<SignInHandlers>(*services_);
  profile_ = std::make_unique<ProfileHandlers>(*services_);
  coins_ = std::make_unique<CoinHandlers>(*services_);
  signIn_->Register(dispatcher_);
  profile_->Register(dispatcher_);
  coins_->Register(dispatcher_);
  Bind();
  return true;
}

void GameServer::Bind() {
  const uint16_t port = protocol::transport::ServerBindPort(config_.settings);
  std::string why;
  if (!transport_.Listen(port, config_.bindAddress, &why)) {
    Log("Faild To Bind To Port " + std::to_string(port));
    return;
  }
  EnlargeSocketBuffers(transport_.port(), kSocketBufferBytes);
  Log("Server Started!");
  Log("Serving on UDP port " + std::to_string(transport_.port()) + ", " + DescribeForLog(config_));
}

void GameServer::RegisterLoopHandlers() {
  dispatcher_.Register(OPCODES::Keep_Connection_Alive, [this](const Packet&, int connection) {
    Send(connection, protocol::MakePacket(OPCODES::None), /*reliable=*/false);
  });
  dispatcher_.Register(OPCODES::Down_Server,
                       [this](const Packet& packet, int) { RequestDownServer(packet); });
  dispatcher_.SetSenderCheck([this](int connection, const std::string& userId) {
    auto account = accounts_->FindUserByInternalid(connection);
    return account.ok() && account.value && account.value->userId == userId;
  });
}

void GameServer::RequestDownServer(const Packet& packet) {
  auto record = protocol::ReadData<protocol::Model_Users>(packet);
  const std::string& expected = config_.secrets.shutdownPassword;
  // Without a configured password there is no password that could match.
  if (!record || expected.empty() || !crypto::ConstantTimeEquals(record->password, expected)) {
    return;
  }
  Log("Server Down!");
  downServer_ = true;
}

void GameServer::RunOnce(double maxWaitSeconds) {
  const double wait = loop_.IdleWait(maxWaitSeconds);
  if (downServer_ || !transport_.listening()) {
    // Silent (or never bound): the transport is left alone, timed work still runs.
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    loop_.Step();
    return;
  }
  std::vector<net::NetEvent> events = transport_.Service(WaitMilliseconds(wait));
  loop_.Step();
  for (net::NetEvent& event : events) {
    if (downServer_) break;
    HandleEvent(event);
  }
  transport_.Flush();
}

void GameServer::Run(const std::atomic<bool>& stop) {
  while (!stop.load(std::memory_order_relaxed)) RunOnce();
}

void GameServer::HandleEvent(net::NetEvent& event) {
  switch (event.kind) {
    case net::NetEventKind::kConnect:
      OnConnect(event.connection);
      break;
    case net::NetEventKind::kData:
      if (connections_.Contains(event.connection))
        dispatcher_.Dispatch(event.data, event.connection);
      break;
    case net::NetEventKind::kDisconnect:
      OnDisconnect(event.connection);
      break;
  }
}

void GameServer::OnConnect(int connection) {
  if (!connections_.Add(connection)) return;
  onlineCounter_->AddOnlines();
  Log("User Connected..." + std::to_string(connection));
}

void GameServer::OnDisconnect(int connection) {
  if (!connections_.Contains(connection)) return;
  Log("User DisConnected..." + std::to_string(connection));
  for (auto& hook : disconnectHooks_) {
    // A failing hook must not keep the account signed in or the connection listed.
    try {
      hook(connection);
    } catch (const std::exception& failure) {
      Log(std::string("Disconnect hook failed: ") + failure.what());
    }
  }
  accounts_->ChangeUserConnectionStatus(connection);
  onlineCounter_->DecOnlines();
  connections_.Remove(connection);
}

void GameServer::AddDisconnectHook(std::function<void(int)> hook) {
  disconnectHooks_.push_back(std::move(hook));
}

void GameServer::Send(int connection, const Packet& packet, bool reliable) {
  transport_.Send(connection, reliable ? net::Channel::kReliable : net::Channel::kUnreliable,
                  protocol::ToJson(packet));
}

void GameServer::SendRT(int connection, const protocol::PacketRT& packet, bool reliable) {
  transport_.Send(connection, reliable ? net::Channel::kReliable : net::Channel::kUnreliable,
                  protocol::ToJson(packet));
}

}  // namespace hokm::server
