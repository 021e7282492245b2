#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/transport_options.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace hokm::net {

// The client's one connection to the server. Nothing here blocks: the frame step calls
// Service(0) and handles the events it returns.
class ClientTransport {
 public:
  explicit ClientTransport(TransportOptions options);
  ~ClientTransport();
  ClientTransport(const ClientTransport&) = delete;
  ClientTransport& operator=(const ClientTransport&) = delete;

  // Starts connecting (any earlier connection is dropped without notice). False, with the
  // reason in `error`, when the address cannot be resolved or no connection can be started.
  // The connect event, or a disconnect event once every attempt has failed, comes later from
  // Service.
  bool Connect(const std::string& host, std::uint16_t port, std::string* error = nullptr);
  ConnectionState state() const;
  bool connected() const { return state() == ConnectionState::kConnected; }
  // The id the server knows this connection by; -1 until connected.
  int serverConnectionId() const;

  std::vector<NetEvent> Service(int timeoutMs = 0);

  // False when not connected or the payload is longer than the server accepts (then logged and
  // nothing is sent).
  bool Send(Channel channel, std::string_view payload);
  // Graceful close; the disconnect event follows from Service.
  void Disconnect();
  void Flush();

  const TransportOptions& options() const { return options_; }

 private:
  bool StartAttempt();
  // A failed attempt is retried quietly while attempts are left.
  bool RetryFailedAttempt(ENetPeer* peer);
  // ENet only notices a lost connect at its next resend; an attempt is timed here instead.
  void CheckAttemptDeadline(std::vector<NetEvent>& events);

  TransportOptions options_;
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  std::uint32_t serverHost_ = 0;  // the server's address, kept for the next attempt
  std::uint16_t serverPort_ = 0;
  std::uint32_t attempts_ = 0;
  std::uint32_t attemptStartMs_ = 0;
  bool everConnected_ = false;
};

}  // namespace hokm::net
