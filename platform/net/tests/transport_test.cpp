/*
 * Runs real client and server transports against each other over loopback UDP, with the test
 * itself driving both ends through Service, Flush or the pump helpers. The fixture appends what
 * each pumping round returns to one event log for the server and one per client, and tests wait on
 * conditions over those logs before checking their contents. The logs are not cleared within a
 * test, so counts cover everything since SetUp. The tests outside the fixture build their own
 * transports, because they need special time-outs, a late server, a chosen socket buffer or a
 * failing bind.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/client_transport.h"
#include "platform/net/server_transport.h"
#include "testing/free_port.h"
#include "testing/temp_dir.h"

namespace hokm::net {
namespace {

// Payload caps in bytes, one per direction. They differ, so a side that applied the wrong one of
// its two caps would fail the cap tests.
constexpr size_t kServerReceives = 10000;
constexpr size_t kClientReceives = 40000;

// The mirror image of ClientOptions: what one side may send reliably is exactly what the other
// accepts, so with these defaults a refusal happens at the sender and not on arrival.
TransportOptions ServerOptions() {
  TransportOptions options;
  options.sendCap = kClientReceives;
  options.receiveCap = kServerReceives;
  return options;
}

TransportOptions ClientOptions() {
  TransportOptions options;
  options.sendCap = kServerReceives;
  options.receiveCap = kClientReceives;
  return options;
}

// One server on loopback and any number of clients, pumped together until a condition holds.
class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port_ = hokm::testing::FreeLoopbackPort();
    std::string error;
    ASSERT_TRUE(server_.Listen(port_, "127.0.0.1", &error)) << error;
    // AddClient connects to port_, so the server must really be on the requested port and not on
    // another one.
    ASSERT_EQ(server_.port(), port_);
  }

  // Only starts the connect; the caller has to pump before the client is connected. The returned
  // reference stays good when more clients are added, since the vector moves the unique_ptrs and
  // not the transports.
  ClientTransport& AddClient(TransportOptions options = ClientOptions()) {
    clients_.push_back(std::make_unique<ClientTransport>(options));
    // Grows in step with clients_, because Pump files the events of client i under
    // clientEvents_[i].
    clientEvents_.emplace_back();
    EXPECT_TRUE(clients_.back()->Connect("127.0.0.1", port_));
    return *clients_.back();
  }

  // Services everybody until `done` or a generous deadline; false on the deadline.
  bool PumpUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is tested before the clock and before any pumping, so one that already holds
    // returns true without servicing anybody. The twenty seconds are only spent when a test is
    // failing.
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Pump();
    }
    return true;
  }

  void Pump() {
    // Only the server may wait, for up to 1 ms; the clients are polled with 0. An idle round thus
    // costs about a millisecond however many clients there are.
    for (auto& event : server_.Service(1)) serverEvents_.push_back(std::move(event));
    for (size_t i = 0; i < clients_.size(); ++i) {
      for (auto& event : clients_[i]->Service(0)) clientEvents_[i].push_back(std::move(event));
    }
  }

  // Connects a client and returns the server's id for it.
  int ConnectClient() {
    ClientTransport& client = AddClient();
    size_t index = clients_.size() - 1;
    int id = -1;
    // Both sides must have finished: the client is connected, and the server has logged a connect
    // under the id the client was told. The id is looked up again on every check, so a value found
    // before the client was connected is not kept.
    EXPECT_TRUE(PumpUntil([&] {
      id = FindServer(NetEventKind::kConnect, [&](const NetEvent& e) {
        return e.connection == client.serverConnectionId();
      });
      return client.connected() && id >= 0;
    }));
    // The whole log of this new client is counted, so a connect reported twice fails here.
    EXPECT_EQ(CountClient(index, NetEventKind::kConnect), 1);
    return id;
  }

  // Returns the connection of the earliest matching event, or -1 if there is none. Callers test
  // for >= 0, because 0 counts as a found connection.
  int FindServer(NetEventKind kind, const std::function<bool(const NetEvent&)>& match) {
    for (const auto& event : serverEvents_) {
      if (event.kind == kind && match(event)) return event.connection;
    }
    return -1;
  }

  int CountClient(size_t index, NetEventKind kind) const {
    int count = 0;
    for (const auto& event : clientEvents_[index]) count += event.kind == kind;
    return count;
  }

  // The pointers lead into serverEvents_, and the next Pump may reallocate that vector. Call this
  // again after pumping instead of keeping the result.
  std::vector<const NetEvent*> ServerData() const {
    std::vector<const NetEvent*> data;
    for (const auto& event : serverEvents_) {
      if (event.kind == NetEventKind::kData) data.push_back(&event);
    }
    return data;
  }

  // As with ServerData, the pointers last only until the next Pump.
  std::vector<const NetEvent*> ClientData(size_t index) const {
    std::vector<const NetEvent*> data;
    for (const auto& event : clientEvents_[index]) {
      if (event.kind == NetEventKind::kData) data.push_back(&event);
    }
    return data;
  }

  std::uint16_t port_ = 0;
  ServerTransport server_{ServerOptions()};
  // Declared after server_, so the clients are destroyed before the server they talk to.
  std::vector<std::unique_ptr<ClientTransport>> clients_;
  std::vector<NetEvent> serverEvents_;
  std::vector<std::vector<NetEvent>> clientEvents_;
};

TEST_F(TransportTest, EchoesOnBothChannels) {
  int id = ConnectClient();
  ASSERT_GE(id, 0);
  ClientTransport& client = *clients_[0];
  // Non-ASCII text takes several bytes per letter in UTF-8; the comparisons below are on bytes, so
  // any change of encoding or length on the way would show.
  const std::string persian = "{\"OpCode\":8,\"Data\":\"سلام حکم\"}";
  ASSERT_TRUE(client.Send(Channel::kReliable, persian));
  ASSERT_TRUE(client.Send(Channel::kUnreliable, "ping"));
  ASSERT_TRUE(PumpUntil([&] { return ServerData().size() == 2; }));
  for (const NetEvent* event : ServerData()) {
    EXPECT_EQ(event->connection, id);
    // Each message goes back on the channel it came in on, which lets the client's log prove the
    // channel in both directions.
    ASSERT_TRUE(server_.Send(id, event->channel, event->data));
  }
  EXPECT_EQ(ServerData()[0]->channel, Channel::kReliable);
  EXPECT_EQ(ServerData()[0]->data, persian);

  ASSERT_TRUE(PumpUntil([&] { return ClientData(0).size() == 2; }));
  std::vector<std::pair<Channel, std::string>> received;
  for (const NetEvent* event : ClientData(0)) received.emplace_back(event->channel, event->data);
  EXPECT_EQ(received, (std::vector<std::pair<Channel, std::string>>{
                          {Channel::kReliable, persian}, {Channel::kUnreliable, "ping"}}));
}

TEST_F(TransportTest, ReliableMessagesArriveInOrderBothWays) {
  int id = ConnectClient();
  constexpr int kCount = 3000;
  for (int i = 0; i < kCount; ++i) {
    ASSERT_TRUE(clients_[0]->Send(Channel::kReliable, std::to_string(i)));
    ASSERT_TRUE(server_.Send(id, Channel::kReliable, std::to_string(i)));
    // Pumps at i = 0, 100, ... 2900, thirty times in all, so traffic flows while more messages are
    // being queued and order is tested under both conditions.
    if (i % 100 == 0) Pump();
  }
  ASSERT_TRUE(
      PumpUntil([&] { return ServerData().size() == kCount && ClientData(0).size() == kCount; }));
  // Each log holds exactly kCount messages by now, so matching every index rules out gaps,
  // duplicates and swaps together.
  for (int i = 0; i < kCount; ++i) {
    ASSERT_EQ(ServerData()[i]->data, std::to_string(i));
    ASSERT_EQ(ClientData(0)[i]->data, std::to_string(i));
  }
}

// A message at exactly the receiver's cap is fragmented and reassembled; one byte more is
// refused on send and nothing of it reaches the other side.
TEST_F(TransportTest, PayloadCapsAreEnforcedOnSend) {
  int id = ConnectClient();
  ClientTransport& client = *clients_[0];
  // Must exist before the refused sends, whose log line is checked below.
  hokm::testing::LogCapture log;

  EXPECT_FALSE(client.Send(Channel::kReliable, std::string(kServerReceives + 1, 'x')));
  // Unreliable messages must fit one datagram: ENet would otherwise fragment them reliably.
  EXPECT_FALSE(client.Send(Channel::kUnreliable, std::string(1373, 'u')));
  EXPECT_FALSE(server_.Send(id, Channel::kReliable, std::string(kClientReceives + 1, 'y')));
  EXPECT_TRUE(log.Contains("over the cap"));

  const std::string toServer(kServerReceives, 'a');
  const std::string toClient(kClientReceives, 'b');
  // 1372 is the default unreliableSendCap, 1400 - 4 - 24, so this is the longest unreliable
  // payload that passes; the 1373 bytes tried above are one too many.
  const std::string datagram(1372, 'd');
  ASSERT_TRUE(client.Send(Channel::kReliable, toServer));
  ASSERT_TRUE(client.Send(Channel::kUnreliable, datagram));
  ASSERT_TRUE(server_.Send(id, Channel::kReliable, toClient));
  // The refused sends came first. Had any of them gone out, it would disturb the counts or the
  // positions checked below.
  ASSERT_TRUE(PumpUntil([&] { return ServerData().size() == 2 && !ClientData(0).empty(); }));
  EXPECT_EQ(ServerData()[0]->data, toServer);
  EXPECT_EQ(ServerData()[1]->data, datagram);
  EXPECT_EQ(ServerData()[1]->channel, Channel::kUnreliable);
  ASSERT_EQ(ClientData(0).size(), 1u);
  EXPECT_EQ(ClientData(0)[0]->data, toClient);
}

// A peer that ignores the caps gets its oversized message dropped on arrival; the connection
// stays and its next message is served.
TEST_F(TransportTest, OversizedArrivalsAreDropped) {
  TransportOptions rogue = ClientOptions();
  // Raises the client's own limit to 20000, so its send check lets 10001 bytes through and the
  // server's receiveCap of 10000 has to act.
  rogue.sendCap = kServerReceives * 2;
  ClientTransport& client = AddClient(rogue);
  ASSERT_TRUE(PumpUntil([&] { return client.connected(); }));
  hokm::testing::LogCapture log;
  ASSERT_TRUE(client.Send(Channel::kReliable, std::string(kServerReceives + 1, 'x')));
  ASSERT_TRUE(client.Send(Channel::kReliable, "next"));
  // The reliable channel keeps order, so once "next" is here the oversized message before it has
  // already been dealt with. No extra wait is needed to show that it was dropped.
  ASSERT_TRUE(PumpUntil([&] { return !ServerData().empty(); }));
  EXPECT_EQ(ServerData().size(), 1u);
  EXPECT_EQ(ServerData()[0]->data, "next");
  EXPECT_TRUE(log.Contains("Dropped an oversized message"));
}

TEST_F(TransportTest, DisconnectsAreReportedBothWays) {
  int first = ConnectClient();
  int second = ConnectClient();
  EXPECT_NE(first, second);

  clients_[0]->Disconnect();
  ASSERT_TRUE(PumpUntil([&] {
    return FindServer(NetEventKind::kDisconnect, [&](auto& e) { return e.connection == first; }) >=
           0;
  }));
  // Checked without further pumping: by the time the server has logged the disconnect, the client
  // that asked for it must have logged its own, once.
  EXPECT_EQ(CountClient(0, NetEventKind::kDisconnect), 1);
  EXPECT_FALSE(server_.IsConnected(first));
  EXPECT_FALSE(server_.Send(first, Channel::kReliable, "gone"));

  server_.Disconnect(second);
  // Here the server starts the disconnect, and the test waits for both logs because either side
  // may report first.
  ASSERT_TRUE(PumpUntil([&] {
    return CountClient(1, NetEventKind::kDisconnect) == 1 &&
           FindServer(NetEventKind::kDisconnect, [&](auto& e) { return e.connection == second; }) >=
               0;
  }));
  EXPECT_EQ(clients_[1]->state(), ConnectionState::kDisconnected);
  EXPECT_FALSE(clients_[1]->Send(Channel::kReliable, "gone"));

  // A client that connects again is served under a fresh connection.
  ASSERT_TRUE(clients_[1]->Connect("127.0.0.1", port_));
  // The count is 2 because the log still holds the connect from ConnectClient. The server is asked
  // about the id the client now holds, not about the old one.
  ASSERT_TRUE(PumpUntil([&] {
    return CountClient(1, NetEventKind::kConnect) == 2 &&
           server_.IsConnected(clients_[1]->serverConnectionId());
  }));
}

TEST_F(TransportTest, TwoDisconnectsInOneServiceAreBothReported) {
  int first = ConnectClient();
  int second = ConnectClient();
  int third = ConnectClient();
  clients_[2]->Send(Channel::kReliable, "still here");
  clients_[0]->Disconnect();
  clients_[1]->Disconnect();
  // Flush sends the queued packets without servicing the clients, so the data and both disconnects
  // are on their way before the server looks at its socket.
  for (auto& client : clients_) client->Flush();

  // A single call has to return all three events; a service that stopped after the first
  // disconnect would fail the checks below.
  std::vector<NetEvent> events = server_.Service(2000);
  std::vector<int> gone;
  bool thirdServed = false;
  for (const auto& event : events) {
    if (event.kind == NetEventKind::kDisconnect) gone.push_back(event.connection);
    thirdServed |= event.kind == NetEventKind::kData && event.connection == third;
  }
  // The order matters too: the disconnects are expected in the order in which the clients were
  // flushed.
  EXPECT_EQ(gone, (std::vector<int>{first, second}));
  EXPECT_TRUE(thirdServed);
  EXPECT_TRUE(server_.IsConnected(third));
}

// ENet hands back a completed connect at once and stops reading there: the datagrams behind it
// (other connects, their first messages) must still be taken by the same service.
TEST_F(TransportTest, OneServiceTakesEverythingThatArrivedBehindConnects) {
  constexpr size_t kClients = 20;
  for (size_t i = 0; i < kClients; ++i) AddClient();
  // The server answers the connects; the clients complete them and speak at once.
  for (int round = 0; round < 1000; ++round) {
    // The server goes first in each round, and the loop ends right after the clients' turn. What
    // the clients sent in the last round is therefore still unread when the single large service
    // below runs.
    for (auto& event : server_.Service(0)) serverEvents_.push_back(std::move(event));
    bool all = true;
    for (auto& client : clients_) {
      client->Service(0);
      all &= client->connected();
    }
    if (all) break;
  }
  for (auto& client : clients_) {
    ASSERT_TRUE(client->connected());
    ASSERT_TRUE(client->Send(Channel::kReliable, "hello"));
    // Sends the message at once, with no service that could handle anything else in between.
    client->Flush();
  }
  std::vector<NetEvent> events = server_.Service(2000);
  size_t connects = 0, messages = 0;
  // Some connects may have completed on the server during the rounds above and others only in the
  // last service, so just their sum is fixed. Messages were first sent after the rounds, so they
  // are counted in the last service alone.
  for (auto& event : serverEvents_) connects += event.kind == NetEventKind::kConnect;
  for (auto& event : events) {
    connects += event.kind == NetEventKind::kConnect;
    messages += event.kind == NetEventKind::kData;
  }
  EXPECT_EQ(connects, kClients);
  EXPECT_EQ(messages, kClients);
}

TEST_F(TransportTest, GarbageDatagramsDoNotHurtTheServer) {
  // A plain UDP socket puts the bytes on the wire as they are, without ENet framing them.
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port_);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The header string is built with an explicit length of 12, because it contains NUL bytes and
  // would otherwise end at the first one.
  const std::vector<std::string> garbage = {
      std::string(1, '\0'), std::string(4, '\xff'), std::string(2000, 'G'),
      // A header that claims peer 0 with a connect command and a bogus length.
      std::string("\x00\x00\x00\x00\x82\xff\x00\x01\xff\xff\xff\xff", 12),
      std::string(1400, '\x01')};
  for (const auto& datagram : garbage) {
    sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  close(fd);
  for (int i = 0; i < 20; ++i) server_.Service(1);
  EXPECT_TRUE(serverEvents_.empty());

  // After the garbage, an ordinary client must still be able to connect and be heard.
  int id = ConnectClient();
  ASSERT_TRUE(clients_[0]->Send(Channel::kReliable, "ok"));
  ASSERT_TRUE(PumpUntil([&] { return ServerData().size() == 1; }));
  EXPECT_EQ(ServerData()[0]->connection, id);
}

// Each attempt gives up after connectAttemptMs; only when every attempt failed is the loss
// reported, once. The frame step never waits on the network meanwhile.
TEST(ClientTransportTest, ConnectToNobodyFailsAfterEveryAttempt) {
  TransportOptions options = ClientOptions();
  options.connectAttemptMs = 100;
  options.connectAttempts = 3;
  ClientTransport client(options);
  // Connect succeeds although nobody listens: it only starts the first attempt, and the failure
  // arrives later as an event.
  ASSERT_TRUE(client.Connect("127.0.0.1", hokm::testing::FreeLoopbackPort()));
  EXPECT_EQ(client.state(), ConnectionState::kConnecting);
  EXPECT_FALSE(client.Send(Channel::kReliable, "too early"));

  auto start = std::chrono::steady_clock::now();
  int disconnects = 0;
  auto deadline = start + std::chrono::seconds(20);
  while (disconnects == 0 && std::chrono::steady_clock::now() < deadline) {
    auto before = std::chrono::steady_clock::now();
    for (const auto& event : client.Service(0)) {
      EXPECT_NE(event.kind, NetEventKind::kConnect);
      disconnects += event.kind == NetEventKind::kDisconnect;
    }
    // The bound equals one attempt's length, so a Service(0) that sat out an attempt would be
    // caught.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100));
    // Sleeps 1 ms between polls so the loop does not spin while the attempts run out.
    usleep(1000);
  }
  // Leaving the loop by the deadline gives 0 here, and a loss reported twice in one service gives
  // 2; both fail.
  EXPECT_EQ(disconnects, 1);
  // Three attempts of 100 ms each cannot all have failed sooner.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  EXPECT_EQ(client.state(), ConnectionState::kDisconnected);
}

// A server that comes up late is reached by a later attempt, with one connect event.
TEST(ClientTransportTest, ALaterAttemptReachesALateServer) {
  TransportOptions options = ClientOptions();
  options.connectAttemptMs = 100;
  // Fifty attempts of 100 ms make about five seconds, far more than the 250 ms during which there
  // is no server.
  options.connectAttempts = 50;
  ClientTransport client(options);
  std::uint16_t port = hokm::testing::FreeLoopbackPort();
  ASSERT_TRUE(client.Connect("127.0.0.1", port));
  std::vector<NetEvent> events;
  // Let the first attempts fail against nobody before the server binds.
  auto retried = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
  // 250 ms is long enough for two whole attempts to fail, so the connect that succeeds must come
  // from a later one.
  while (std::chrono::steady_clock::now() < retried) {
    for (auto& e : client.Service(1)) events.push_back(std::move(e));
  }
  ServerTransport server(ServerOptions());
  ASSERT_TRUE(server.Listen(port, "127.0.0.1"));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!client.connected() && std::chrono::steady_clock::now() < deadline) {
    server.Service(1);
    for (auto& e : client.Service(0)) events.push_back(std::move(e));
  }
  ASSERT_TRUE(client.connected());
  // The failed attempts must leave no trace: a disconnect event for any of them would make this
  // more than one.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, NetEventKind::kConnect);
}

// A client that vanishes without a word is dropped after the disconnect time-out.
TEST(ServerTransportTest, SilentClientIsDroppedAfterTheDisconnectTimeOut) {
  // The lambda is called on the spot, because the options must be complete when the server is
  // constructed.
  ServerTransport server([] {
    TransportOptions options = ServerOptions();
    // The server's heartbeats give the silent client something to acknowledge. With one every 50
    // ms, 300 ms without an answer is enough to count it as gone.
    options.pingIntervalMs = 50;
    options.disconnectMs = 300;
    return options;
  }());
  // Port 0 lets the system choose; server.port() then tells the client where to connect.
  ASSERT_TRUE(server.Listen(0, "127.0.0.1"));
  auto client = std::make_unique<ClientTransport>(ClientOptions());
  ASSERT_TRUE(client->Connect("127.0.0.1", server.port()));
  int id = -1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (id < 0 && std::chrono::steady_clock::now() < deadline) {
    for (const auto& e : server.Service(1)) {
      if (e.kind == NetEventKind::kConnect) id = e.connection;
    }
    client->Service(0);
  }
  ASSERT_GE(id, 0);
  // Stop servicing the client: from the server's side it simply goes quiet.
  bool dropped = false;
  // Shares the deadline set before the connect, so both phases together get twenty seconds.
  while (!dropped && std::chrono::steady_clock::now() < deadline) {
    for (const auto& e : server.Service(5)) {
      dropped |= e.kind == NetEventKind::kDisconnect && e.connection == id;
    }
  }
  EXPECT_TRUE(dropped);
}

// The option reaches the socket: a small buffer comes out smaller than ENet's own, a large one
// at least as large (the system may cap both).
TEST(ServerTransportTest, SocketBufferOptionSizesTheSocket) {
  auto listening = [](std::size_t bytes) {
    TransportOptions options = ServerOptions();
    options.socketBufferBytes = bytes;
    auto server = std::make_unique<ServerTransport>(options);
    EXPECT_TRUE(server->Listen(0, "127.0.0.1"));
    return server;
  };
  // Each server is a temporary that lives to the end of its statement: its socket is open while
  // the size is read and gone before the next one is made.
  const std::size_t standard = listening(0)->socketReceiveBufferBytes();
  const std::size_t small = listening(32 << 10)->socketReceiveBufferBytes();
  const std::size_t large = listening(4 << 20)->socketReceiveBufferBytes();
  // The getter is expected to give back the requested 32768 bytes, although Linux itself reports
  // twice the size that was set.
  EXPECT_EQ(small, std::size_t{32} << 10);
  EXPECT_LT(small, standard);
  EXPECT_GE(large, standard);
  // A server that never listened has no socket, hence 0.
  EXPECT_EQ(ServerTransport(ServerOptions()).socketReceiveBufferBytes(), 0u);
}

TEST(ServerTransportTest, BindFailureIsReported) {
  ServerTransport first(ServerOptions());
  ASSERT_TRUE(first.Listen(0, "127.0.0.1"));
  ServerTransport second(ServerOptions());
  std::string error;
  // The first server still holds the port, so the second bind must fail.
  EXPECT_FALSE(second.Listen(first.port(), "127.0.0.1", &error));
  EXPECT_FALSE(second.listening());
  EXPECT_FALSE(error.empty());
  // Servicing after a failed Listen is allowed and yields no events.
  EXPECT_TRUE(second.Service(5).empty());
  ServerTransport bad(ServerOptions());
  EXPECT_FALSE(bad.Listen(0, "not-an-address", &error));
}

}  // namespace
}  // namespace hokm::net
