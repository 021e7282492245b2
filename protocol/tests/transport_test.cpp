/*
 * Pins the numbers and choices of the transport header: size limits per link and channel, the ENet
 * settings of both sides, and which address and port are used. Everything is computed from plain
 * values, so no socket is opened.
 */
#include <gtest/gtest.h>

#include <string>

#include "protocol/transport.h"

namespace hokm::protocol::transport {
namespace {

TEST(WireTransport, SendersRefuseWhatTheReceiverCannotReassemble) {
  // Each limit is tried at its last fitting size and one byte beyond. The unreliable limit, 1372
  // bytes, ignores the link, so its two rows can use different ones.
  struct Case {
    size_t size;
    Link link;
    Channel channel;
    bool fits;
  };
  const Case cases[] = {
      {10000, Link::ClientToServer, Channel::Reliable, true},
      {10001, Link::ClientToServer, Channel::Reliable, false},
      {40000, Link::ServerToClient, Channel::Reliable, true},
      {40001, Link::ServerToClient, Channel::Reliable, false},
      {kUnreliableCapacity, Link::ClientToServer, Channel::Unreliable, true},
      {kUnreliableCapacity + 1, Link::ServerToClient, Channel::Unreliable, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fits(std::string(c.size, 'x'), c.link, c.channel), c.fits) << c.size;
  }
}

TEST(WireTransport, EachSideReceivesWhatTheOtherMaySend) {
  constexpr EnetSettings server = EnetSettingsFor(Side::Server);
  constexpr EnetSettings client = EnetSettingsFor(Side::Client);
  EXPECT_EQ(server.receiveCapacity, client.sendCapacity);
  EXPECT_EQ(client.receiveCapacity, server.sendCapacity);
  EXPECT_EQ(server.disconnectMs, 5000u);
  EXPECT_EQ(client.disconnectMs, 3000u);
  // 60 attempts of 1000 ms each give the client one minute before it gives up.
  EXPECT_EQ(client.connectAttemptMs * client.connectAttempts, 60000u);
  EXPECT_EQ(client.pingIntervalMs, 500u);
}

TEST(WireTransport, EndpointsFollowTheLiveSwitch) {
  ServerSettings settings;
  settings.serverIP = "10.0.0.1";
  settings.serverPort = 12000;
  settings.serverIP_Live = "10.0.0.2";
  settings.serverPort_Live = 13000;
  // Relies on isLive being false by default, as the test has not set it yet.
  EXPECT_EQ(ClientEndpoint(settings).host, "10.0.0.1");
  EXPECT_EQ(ClientEndpoint(settings).port, 12000);
  settings.isLive = true;
  EXPECT_EQ(ClientEndpoint(settings).host, "10.0.0.2");
  EXPECT_EQ(ClientEndpoint(settings).port, 13000);
  // The server binds serverPort whatever isLive says.
  EXPECT_EQ(ServerBindPort(settings), 12000);
  settings.serverPort = 70000;
  // Cutting 70000 down to 16 bits would give port 4464; the result must be 0 instead.
  EXPECT_EQ(ServerBindPort(settings), 0);
}

}  // namespace
}  // namespace hokm::protocol::transport
