#pragma once
// The server process: the frame loop, the UDP transport, the connection registry and the
// dispatch of requests to their handlers. One thread; requests are routines that wait on the
// store without holding up the loop (see dispatcher.h), and the writes of a frame's requests
// are committed before any of the frame's replies is sent.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/net/server_transport.h"
#include "platform/net/web_socket_door.h"
#include "platform/runtime/frame_loop.h"
#include "platform/runtime/loop_inbox.h"
#include "platform/runtime/scheduler.h"
#include "platform/store/document_store.h"
#include "server/account_store.h"
#include "server/admin_handlers.h"
#include "server/coin_handlers.h"
#include "server/config.h"
#include "server/connection_registry.h"
#include "server/dispatcher.h"
#include "server/document_locks.h"
#include "server/friend_handlers.h"
#include "server/http_push_sender.h"
#include "server/leaderboard_handlers.h"
#include "server/leaderboard_reset.h"
#include "server/leaderboard_store.h"
#include "server/match_handlers.h"
#include "server/message_store.h"
#include "server/online_counter.h"
#include "server/outbox.h"
#include "server/profile_handlers.h"
#include "server/services.h"
#include "server/sign_in_handlers.h"

namespace hokm::server {

class GameServer final : public Outbox {
 public:
  explicit GameServer(ServerConfig config, WallClock clock = SystemWallClock());
  ~GameServer() override;
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Opens the store, writes the first-start documents, signs out the accounts an earlier run
  // left signed in and binds the port. False, with the reason, when the store cannot be used.
  // A port that cannot be bound is logged and leaves the server running without serving.
  bool Start(std::string& error);
  // Puts a layer around the store before Start opens it (tests: a store that answers late).
  using StoreLayer =
      std::function<std::unique_ptr<store::DocumentStore>(std::unique_ptr<store::DocumentStore>)>;
  void LayerStore(StoreLayer layer) { storeLayer_ = std::move(layer); }

  // One frame: waits in the transport until the next frame or timer is due (at most
  // `maxWaitSeconds`), advances the scheduler and handles every event of the wait.
  void RunOnce(double maxWaitSeconds = 0.05);
  // Frames until `stop` becomes true.
  void Run(const std::atomic<bool>& stop);

  // Components that close connections' other state (rooms) register here; called on every
  // disconnect before the account is signed out, in the connection's line (after the requests
  // it sent before closing).
  void AddDisconnectHook(std::function<void(int connection)> hook);

  void Send(int connection, const protocol::Packet& packet, bool reliable = true) override;
  void SendRT(int connection, const protocol::PacketRT& packet, bool reliable = true) override;

  uint16_t port() const { return transport_.port(); }
  // The WebSocket door's TCP port; 0 when it is closed.
  uint16_t wsPort() const { return door_ ? door_->port() : 0; }
  bool listening() const { return transport_.listening(); }
  // Set by an accepted shutdown request: the transport is no longer served.
  bool downServer() const { return downServer_; }

  const ServerConfig& config() const { return config_; }
  Scheduler& scheduler() { return scheduler_; }
  Dispatcher& dispatcher() { return *dispatcher_; }
  DocumentLocks& locks() { return locks_; }
  LoopInbox& inbox() { return inbox_; }
  ServerServices& services() { return *services_; }
  // The messages of accounts: the one way components tell a player something.
  MessageStore& messages() { return messages_; }
  LeaderboardStore& leaderboards() { return *leaderboards_; }
  const ResetCounters& resetCounters() const { return resetCounters_; }
  MatchHandlers& match() { return *match_; }
  ConnectionRegistry& connections() { return connections_; }
  store::DocumentStore& db() { return *db_; }

 private:
  void Bind();
  void StartAdministration();
  void OpenDoor();
  void FlushSends();
  void ServeBetweenFrames();
  bool FrameDue();
  bool AnswersBetweenFrames(const net::NetEvent& event) const;
  std::vector<net::NetEvent> TakeArrivals();
  void Hold(std::vector<net::NetEvent> events);
  void RegisterLoopHandlers();
  void HandleEvent(net::NetEvent& event);
  void OnConnect(int connection);
  void OnDisconnect(int connection);
  // Signs out every account bound to the connection id (logged when the store fails).
  Routine SignOutConnection(Request& request);
  Routine ConnectionClosed(Request& request);
  Routine RequestDownServer(Request& request);
  Task<bool> RequesterIs(Request& request, std::string userId);
  void BeginFrame(bool batch);
  void RestartBatch();
  void EndFrame();
  void ReloadRankings();
  void Queue(int connection, bool reliable, std::string payload);
  void SendNow(int connection, net::Channel channel, std::string_view payload);

  // A reply held until its frame's writes are committed.
  struct PendingSend {
    int connection;
    net::Channel channel;
    std::string payload;
  };

  ServerConfig config_;
  WallClock clock_;
  Scheduler scheduler_;
  SteadyClock steadyClock_;
  FrameLoop loop_;
  net::ServerTransport transport_;
  // Browsers' connections, served from this loop into the same registry (see web_socket_door.h).
  std::unique_ptr<net::WebSocketDoor> door_;
  ConnectionRegistry connections_;
  // Before the store: workers hand their answers here until the store has stopped them.
  LoopInbox inbox_;
  DocumentLocks locks_;
  std::unique_ptr<store::DocumentStore> db_;
  std::unique_ptr<RequestContext> context_;
  std::unique_ptr<Dispatcher> dispatcher_;
  MessageStore messages_;
  std::unique_ptr<LeaderboardStore> leaderboards_;
  std::unique_ptr<Friendships> friendships_;
  ResetCounters resetCounters_;
  uint64_t dailyOwner_ = 0;
  std::unique_ptr<OnlineCounter> onlineCounter_;
  std::unique_ptr<ServerServices> services_;
  std::unique_ptr<SignInHandlers> signIn_;
  std::unique_ptr<ProfileHandlers> profile_;
  std::unique_ptr<CoinHandlers> coins_;
  std::unique_ptr<FriendHandlers> friendHandlers_;
  std::unique_ptr<LeaderboardHandlers> leaderboardHandlers_;
  std::unique_ptr<MatchHandlers> match_;
  std::unique_ptr<AdminHandlers> admin_;
  std::unique_ptr<HttpPushSender> push_;
  std::vector<std::function<void(int)>> disconnectHooks_;
  StoreLayer storeLayer_;
  // Connection ids an account may still be bound to in the store: their sign-out failed (all
  // of them once a frame's writes were undone). Only these need a sign-out when a newcomer
  // gets the id; every other id was signed out when its connection closed.
  std::unordered_set<int> maybeBound_;
  bool allMaybeBound_ = false;
  bool downServer_ = false;
  bool inFrame_ = false;
  bool batched_ = false;
  std::vector<PendingSend> pending_;
  // Events taken from the transport between frames that wait for the next one.
  std::vector<net::NetEvent> held_;
  double lastPass_ = 0;
};

// The transport settings of the server's side of the protocol.
net::TransportOptions ServerTransportOptions();
// The same caps and time-out for the WebSocket door.
net::WebSocketOptions WebSocketDoorOptions(std::string webRoot);

}  // namespace hokm::server
