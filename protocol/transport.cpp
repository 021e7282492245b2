#include "protocol/transport.h"

namespace hokm::protocol::transport {
namespace {

// A port outside 1-65535 cannot be bound or reached; 0 makes the wrapper's bind or connect fail
// with its own clear error instead of silently using a wrapped-around number.
uint16_t ToPort(int32_t port) {
  return port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : 0;
}

}  // namespace

Endpoint ClientEndpoint(const ServerSettings& settings) {
  if (settings.isLive) return {settings.serverIP_Live, ToPort(settings.serverPort_Live)};
  return {settings.serverIP, ToPort(settings.serverPort)};
}

uint16_t ServerBindPort(const ServerSettings& settings) {
  return ToPort(settings.serverPort);
}

}  // namespace hokm::protocol::transport
