#include "server/game_server.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <iterator>
#include <thread>

#include "platform/crypto/crypto.h"
#include "platform/runtime/log.h"
#include "protocol/transport.h"
#include "server/database_setup.h"

namespace hokm::server {

using protocol::OPCODES;
using protocol::Packet;

namespace {

// A request waits for the next frame and its commit; at a thousand frames a second the wait is
// short (a millisecond at most, a few hundred microseconds on average at a few thousand requests a
// second) while a frame still gathers enough requests to share its commit. At 500 a second
// paced sign-ins waited twice as long for no saving in loop time.
constexpr int kFramesPerSecond = 1000;
// The shortest time between two services of the transport between frames.
constexpr double kPassSpacing = 0.0005;
// Room for the datagrams thousands of clients send while a frame is busy (the system's usual
// ceiling, net.core.rmem_max, must allow it).
constexpr std::size_t kSocketBufferBytes = 4 << 20;

int WaitMilliseconds(double seconds) {
  if (seconds <= 0) return 0;
  return static_cast<int>(std::ceil(seconds * 1000.0));
}

// Keep-alives and in-game messages need no commit: they are served as they come.
bool NeedsNoFrame(std::string_view text) {
  auto envelope = protocol::ReadEnvelope(text);
  if (std::holds_alternative<protocol::PacketRT>(envelope)) return true;
  auto* packet = std::get_if<protocol::Packet>(&envelope);
  return packet != nullptr && packet->OpCode == OPCODES::Keep_Connection_Alive;
}

}  // namespace

net::WebSocketOptions WebSocketDoorOptions(std::string webRoot) {
  using namespace protocol::transport;
  const EnetSettings enet = EnetSettingsFor(Side::Server);
  net::WebSocketOptions options;
  options.sendCap = enet.sendCapacity;
  options.receiveCap = enet.receiveCapacity;
  options.idleMs = enet.disconnectMs;
  options.webRoot = std::move(webRoot);
  return options;
}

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
  options.pingSpreadMs = enet.pingIntervalMs / 10;
  options.maxPeers = 4095;
  options.socketBufferBytes = kSocketBufferBytes;
  return options;
}

GameServer::GameServer(ServerConfig config, WallClock clock)
    : config_(std::move(config)),
      clock_(std::move(clock)),
      loop_(scheduler_, steadyClock_),
      transport_(ServerTransportOptions()) {
  loop_.SetTargetFrameRate(kFramesPerSecond);
}

GameServer::~GameServer() {
  // Requests stop first, while the store, the locks and the outbox they use are all there.
  if (dispatcher_) dispatcher_->StopAll();
  if (dailyOwner_ != 0) scheduler_.StopOwned(dailyOwner_);
  onlineCounter_.reset();
}

bool GameServer::Start(std::string& error) {
  store::StoreOptions options;
  options.sync = config_.sync;
  options.workers = config_.storeWorkers;
  options.timeout = std::chrono::milliseconds(config_.storeTimeoutMs);
  db_ = store::OpenStore(config_.storeUri, config_.settings.databaseName, options, &error);
  if (!db_) return false;
  if (storeLayer_) db_ = storeLayer_(std::move(db_));
  if (auto seeded = SetGameInfoFirstTime(*db_, config_.settings.gameVersion); !seeded.ok()) {
    error = seeded.error;
    return false;
  }
  leaderboards_ = std::make_unique<LeaderboardStore>(clock_);
  if (auto loaded = leaderboards_->Load(*db_); !loaded.ok()) {
    error = loaded.error;
    return false;
  }
  onlineCounter_ = std::make_unique<OnlineCounter>(*db_, &inbox_, scheduler_);
  // Connection ids start again with every run: an account still marked with one from the last
  // run would be found by whoever gets that id now.
  auto cleared = ClearStaleSignIns(*db_);
  if (!cleared.ok()) {
    error = cleared.error;
    return false;
  }
  if (cleared.value > 0) Log("Cleared Stale Sign-ins: " + std::to_string(cleared.value));
  if (auto reset = onlineCounter_->Reset(); !reset.ok()) {
    error = reset.error;
    return false;
  }
  services_.reset(new ServerServices{connections_, &messages_, leaderboards_.get(), clock_});
  context_.reset(
      new RequestContext{*db_, &inbox_, *this, connections_, locks_, [this] { RestartBatch(); }});
  dispatcher_ = std::make_unique<Dispatcher>(scheduler_, *context_);
  RegisterLoopHandlers();
  signIn_ = std::make_unique<SignInHandlers>(*services_);
  profile_ = std::make_unique<ProfileHandlers>(*services_);
  coins_ = std::make_unique<CoinHandlers>(*services_);
  signIn_->Register(*dispatcher_);
  profile_->Register(*dispatcher_);
  coins_->Register(*dispatcher_);
  friendships_ = std::make_unique<Friendships>(messages_);
  friendHandlers_ = std::make_unique<FriendHandlers>(*friendships_);
  leaderboardHandlers_ = std::make_unique<LeaderboardHandlers>(*leaderboards_);
  friendHandlers_->Register(*dispatcher_);
  leaderboardHandlers_->Register(*dispatcher_);
  StartAdministration();
  dailyOwner_ = scheduler_.NewOwner();
  scheduler_.Start(Daily(*leaderboards_, resetCounters_, *db_, &inbox_), dailyOwner_);
  match_ = std::make_unique<MatchHandlers>(scheduler_, *this, messages_);
  match_->Register(*dispatcher_);
  AddDisconnectHook([this](int connection) { match_->RemoveAllConnectionThisUser(connection); });
  Bind();
  return true;
}

// The push credentials are the deployment's: they never enter the settings document.
void GameServer::StartAdministration() {
  admin_ = std::make_unique<AdminHandlers>(
      *services_, *profile_, config_.secrets.adminPassword, [this](int connection) {
        return door_ && door_->Owns(connection) ? door_->PeerAddress(connection)
                                                : transport_.PeerAddress(connection);
      });
  admin_->Register(*dispatcher_);
  if (config_.pushUrl.empty()) {
    Log("Push Disabled: no endpoint configured");
    return;
  }
  PushOptions push;
  push.url = config_.pushUrl;
  push.serverKey = config_.secrets.pushServerKey;
  push.senderId = config_.secrets.pushSenderId;
  push.timeoutMs = static_cast<uint32_t>(config_.pushTimeoutMs);
  push_ = std::make_unique<HttpPushSender>(std::move(push), inbox_);
  messages_.SetPushSender(push_.get());
}

void GameServer::Bind() {
  const uint16_t port = protocol::transport::ServerBindPort(config_.settings);
  std::string why;
  if (!transport_.Listen(port, config_.bindAddress, &why)) {
    Log("Faild To Bind To Port " + std::to_string(port));
    return;
  }
  Log("Server Started!");
  Log("Serving on UDP port " + std::to_string(transport_.port()) + ", " + DescribeForLog(config_));
  if (config_.wsPort != 0) OpenDoor();
}

void GameServer::OpenDoor() {
  door_ = std::make_unique<net::WebSocketDoor>(WebSocketDoorOptions(config_.webRoot));
  std::string why;
  if (!door_->Listen(static_cast<uint16_t>(config_.wsPort), config_.bindAddress, &why)) {
    Log("Faild To Bind To WebSocket Port " + std::to_string(config_.wsPort) + ": " + why);
    door_.reset();
    return;
  }
  Log("WebSocket door on TCP port " + std::to_string(door_->port()) +
      (config_.webRoot.empty() ? "" : ", serving " + config_.webRoot));
}

namespace {

Routine KeepAlive(Request& request) {
  request.Send(protocol::MakePacket(OPCODES::None), /*reliable=*/false);
  co_return;
}

}  // namespace

void GameServer::RegisterLoopHandlers() {
  dispatcher_->Register(OPCODES::Keep_Connection_Alive, KeepAlive);
  dispatcher_->Register(OPCODES::Down_Server, [this](Request& r) { return RequestDownServer(r); });
  dispatcher_->SetSenderCheck(
      [this](Request& r, const std::string& userId) { return RequesterIs(r, userId); });
}

// The sign-in hint answers without a round trip; without one (after undone writes) the store
// does, and the answer becomes the hint again.
Task<bool> GameServer::RequesterIs(Request& request, std::string userId) {
  if (const std::string* hint = connections_.AccountOf(request.connection())) {
    co_return *hint == userId;
  }
  auto account = co_await AccountStore(request.db()).FindUserByInternalid(request.connection());
  if (!account.ok() || !account.value) co_return false;
  connections_.SetAccount(request.connection(), account.value->userId);
  co_return account.value->userId == userId;
}

Routine GameServer::RequestDownServer(Request& request) {
  auto record = protocol::ReadData<protocol::Model_Users>(request.packet());
  const std::string& expected = config_.secrets.shutdownPassword;
  // Without a configured password there is no password that could match.
  if (!record || expected.empty() || !crypto::ConstantTimeEquals(record->password, expected)) {
    co_return;
  }
  Log("Server Down!");
  downServer_ = true;
}

void GameServer::RunOnce(double maxWaitSeconds) {
  // A store answer runs the frame at once; held requests are due with the frame.
  const double wait = inbox_.Pending() ? 0
                      : held_.empty()  ? loop_.IdleWait(maxWaitSeconds)
                                       : std::min(loop_.SecondsUntilNextFrame(), maxWaitSeconds);
  const bool serving = !downServer_ && transport_.listening();
  if (serving) {
    if (transport_.WaitReadable(WaitMilliseconds(wait), inbox_.wakeDescriptor(),
                                door_ ? door_->descriptor() : -1) &&
        !FrameDue()) {
      ServeBetweenFrames();
      if (!FrameDue()) return;
    }
    Hold(TakeArrivals());
  } else if (wait > 0) {
    // Silent (or never bound): the transport is left alone, timed work still runs.
    inbox_.Wait(wait);
  }
  std::vector<net::NetEvent> events = std::move(held_);
  held_.clear();
  BeginFrame(/*batch=*/!events.empty());
  loop_.Step();
  // Store answers first: they belong to requests that came before this frame's events.
  inbox_.Drain();
  for (net::NetEvent& event : events) {
    if (downServer_) break;
    HandleEvent(event);
  }
  EndFrame();
  if (serving) FlushSends();
}

void GameServer::FlushSends() {
  transport_.Flush();
  if (door_) door_->Flush();
}

// Requests that come in before the frame is due join it instead of starting frames of their own:
// a frame costs a commit however few requests it has, so at a steady few thousand a second
// frames of one or two requests would spend most of the loop's time on commits. What needs no
// commit (a keep-alive, an in-game message to relay) is served as it comes. Every service of the
// transport walks all of its connections, so between frames the transport is served at most every
// kPassSpacing seconds.
void GameServer::ServeBetweenFrames() {
  const double sincePass = steadyClock_.Now() - lastPass_;
  if (sincePass < kPassSpacing) {
    inbox_.Wait(std::min(kPassSpacing - sincePass, loop_.SecondsUntilNextFrame()));
    if (FrameDue()) return;
  }
  for (net::NetEvent& event : TakeArrivals()) {
    if (downServer_) return;
    if (AnswersBetweenFrames(event)) {
      HandleEvent(event);
    } else {
      held_.push_back(std::move(event));
    }
  }
  FlushSends();
}

// A store answer is served by the frame as soon as it comes.
bool GameServer::FrameDue() {
  return inbox_.Pending() || loop_.SecondsUntilNextFrame() <= 0;
}

// Keep-alives and in-game messages of a connection with nothing held (its earlier events, a
// connect included, keep their order).
bool GameServer::AnswersBetweenFrames(const net::NetEvent& event) const {
  if (event.kind != net::NetEventKind::kData || !connections_.Contains(event.connection) ||
      !NeedsNoFrame(event.data)) {
    return false;
  }
  return std::none_of(held_.begin(), held_.end(), [&](const net::NetEvent& held) {
    return held.connection == event.connection;
  });
}

std::vector<net::NetEvent> GameServer::TakeArrivals() {
  lastPass_ = steadyClock_.Now();
  std::vector<net::NetEvent> events = transport_.Service(0);
  if (door_) {
    std::vector<net::NetEvent> browsers = door_->Service();
    std::move(browsers.begin(), browsers.end(), std::back_inserter(events));
  }
  return events;
}

void GameServer::Hold(std::vector<net::NetEvent> events) {
  std::move(events.begin(), events.end(), std::back_inserter(held_));
}

// A frame's requests share one commit, and their replies wait for it: a reply is only sent for
// a write that is on disk, and one commit per frame instead of per request is what lets the
// store keep up with thousands of sign-ins a second.
void GameServer::BeginFrame(bool batch) {
  inFrame_ = true;
  batched_ = batch && db_ && db_->BeginBatch().ok();
}

// A request's I/O error has undone the frame's transaction: what the frame's requests wrote so
// far is gone, so their held answers go too, and the rest of the frame gets a transaction of its
// own.
void GameServer::RestartBatch() {
  if (!batched_) return;
  Log("Commit Failed, Replies Dropped: " + std::to_string(pending_.size()));
  pending_.clear();
  connections_.ClearAllAccounts();
  allMaybeBound_ = true;
  db_->CommitBatch();  // fails, and closes the undone batch
  batched_ = db_->BeginBatch().ok();
  ReloadRankings();
}

// The rankings followed the writes of the frame's requests that ended first; those writes are
// gone now.
void GameServer::ReloadRankings() {
  if (auto reloaded = leaderboards_->Load(*db_); !reloaded.ok())
    Log("Leaderboard Reload Failed: " + reloaded.error);
}

void GameServer::EndFrame() {
  inFrame_ = false;
  if (batched_) {
    batched_ = false;
    if (!db_->CommitBatch().ok()) {
      // The store has logged why; none of the frame's writes is kept, so nothing is confirmed.
      Log("Commit Failed, Replies Dropped: " + std::to_string(pending_.size()));
      pending_.clear();
      // Sign-ins and sign-outs of the frame are undone with it.
      connections_.ClearAllAccounts();
      allMaybeBound_ = true;
      ReloadRankings();
    }
  }
  for (PendingSend& send : pending_) SendNow(send.connection, send.channel, send.payload);
  pending_.clear();
}

void GameServer::Run(const std::atomic<bool>& stop) {
  while (!stop.load(std::memory_order_relaxed)) {
    RunOnce();
    FlushLog();
  }
}

void GameServer::HandleEvent(net::NetEvent& event) {
  switch (event.kind) {
    case net::NetEventKind::kConnect:
      OnConnect(event.connection);
      break;
    case net::NetEventKind::kData:
      if (connections_.Contains(event.connection))
        dispatcher_->Dispatch(event.data, event.connection);
      break;
    case net::NetEventKind::kDisconnect:
      OnDisconnect(event.connection);
      break;
  }
}

void GameServer::OnConnect(int connection) {
  if (!connections_.Add(connection)) return;
  // An account can still be bound to this id when the sign-out of its last holder failed or
  // was rolled back with its frame; a newcomer on the id must never inherit it. (When the last
  // holder's sign-out is still in the line, it may yet fail: the newcomer signs out again.)
  if (allMaybeBound_ || maybeBound_.contains(connection) || dispatcher_->Busy(connection)) {
    dispatcher_->Enqueue(connection, [this](Request& r) { return SignOutConnection(r); });
  }
  onlineCounter_->AddOnlines();
  Log("User Connected..." + std::to_string(connection));
}

// The connection leaves the registry at once (ENet may give its id to a newcomer in this very
// frame); what it leaves behind is cleared in its line, after the requests it sent before.
void GameServer::OnDisconnect(int connection) {
  if (!connections_.Contains(connection)) return;
  // Held replies must not reach a newcomer on the id.
  std::erase_if(pending_, [&](const PendingSend& send) { return send.connection == connection; });
  Log("User DisConnected..." + std::to_string(connection));
  connections_.Remove(connection);
  onlineCounter_->DecOnlines();
  dispatcher_->Enqueue(connection, [this](Request& r) { return ConnectionClosed(r); });
}

Routine GameServer::ConnectionClosed(Request& request) {
  for (auto& hook : disconnectHooks_) {
    // A failing hook must not keep the account signed in.
    try {
      hook(request.connection());
    } catch (const std::exception& failure) {
      Log(std::string("Disconnect hook failed: ") + failure.what());
    }
  }
  co_await SignOutConnection(request);
}

Routine GameServer::SignOutConnection(Request& request) {
  auto status =
      co_await AccountStore(request.db()).ChangeUserConnectionStatus(request.connection());
  if (status.ok()) {
    maybeBound_.erase(request.connection());
  } else {
    maybeBound_.insert(request.connection());
    Log("Sign-Out Failed: " + status.error);
  }
}

void GameServer::AddDisconnectHook(std::function<void(int)> hook) {
  disconnectHooks_.push_back(std::move(hook));
}

void GameServer::Send(int connection, const Packet& packet, bool reliable) {
  Queue(connection, reliable, protocol::ToJson(packet));
}

void GameServer::SendRT(int connection, const protocol::PacketRT& packet, bool reliable) {
  Queue(connection, reliable, protocol::ToJson(packet));
}

void GameServer::Queue(int connection, bool reliable, std::string payload) {
  const net::Channel channel = reliable ? net::Channel::kReliable : net::Channel::kUnreliable;
  if (inFrame_) {
    pending_.push_back({connection, channel, std::move(payload)});
  } else {
    SendNow(connection, channel, payload);
  }
}

// A browser's connection is one ordered stream: both channels go down it.
void GameServer::SendNow(int connection, net::Channel channel, std::string_view payload) {
  if (door_ && door_->Owns(connection)) {
    door_->Send(connection, payload);
  } else {
    transport_.Send(connection, channel, payload);
  }
}

}  // namespace hokm::server
