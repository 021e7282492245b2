/*
 * Keeps one client link connected and moves traffic both ways across it. InitializeServer picks
 * the endpoint and makes the first connect attempt; after that the owner calls Step once a frame,
 * which either services the link or tries to connect again. Incoming link events go through
 * processNetworkEvents, which updates connectedToServer and raises the matching event or passes
 * data to Recive_Data. A file-level pointer marks the live instance, while a separate owning
 * pointer holds the one made by Create.
 */
#include "client/client_behaviour_script.h"

#include "client/client_config.h"
#include "platform/runtime/log.h"

namespace hokm::client {

namespace {
ClientBehaviourScript* gInstance = nullptr;
std::unique_ptr<ClientBehaviourScript> gOwned;
}  // namespace

ClientBehaviourScript::ClientBehaviourScript(std::unique_ptr<ClientLink> link,
                                             protocol::ServerSettings settings,
                                             std::string deviceIdText)
    : serversetting(std::move(settings)),
      deviceId(std::move(deviceIdText)),
      link_(std::move(link)) {
  if (gInstance == nullptr) gInstance = this;
}

ClientBehaviourScript::~ClientBehaviourScript() {
  if (gInstance == this) gInstance = nullptr;
}

ClientBehaviourScript* ClientBehaviourScript::Instance() {
  return gInstance;
}

ClientBehaviourScript& ClientBehaviourScript::Create(std::unique_ptr<ClientLink> link,
                                                     protocol::ServerSettings settings,
                                                     std::string deviceIdText) {
  // On this path the arguments are dropped, and the link passed in is destroyed with its
  // parameter.
  if (gInstance != nullptr) return *gInstance;
  gOwned = std::make_unique<ClientBehaviourScript>(std::move(link), std::move(settings),
                                                   std::move(deviceIdText));
  // The result is ignored: with an unreachable address the caller still gets an instance, whose
  // connect attempts all return early in StartConnect.
  gOwned->InitializeServer();
  return *gOwned;
}

void ClientBehaviourScript::DestroyInstance() {
  // An instance constructed directly by a caller is left alone, since gOwned does not hold it. The
  // reset runs the destructor, which clears gInstance.
  if (gOwned && gInstance == gOwned.get()) gOwned.reset();
}

bool ClientBehaviourScript::InitializeServer() {
  serverendpoint = protocol::transport::ClientEndpoint(serversetting);
  addressValid_ = link_->Reaches(serverendpoint.host) && serverendpoint.port != 0;
  if (!addressValid_) {
    Log("Server address " + serverendpoint.host + ":" + std::to_string(serverendpoint.port) +
        " cannot be reached; not connecting");
    return false;
  }
  Log("Connecting To Server...");
  StartConnect();
  return true;
}

void ClientBehaviourScript::StartConnect() {
  if (!addressValid_) return;
  std::string error;
  if (!link_->Connect(serverendpoint.host, serverendpoint.port, &error)) {
    Log("Connect failed: " + error);
  }
}

void ClientBehaviourScript::Step(double deltaSeconds) {
  const net::ConnectionState state = link_->state();
  if (state == net::ConnectionState::kDisconnected && !_clientdisconnectedOnce) {
    _clientdisconnectedOnce = true;
    Log("Client Disconnected...");
  }
  if (state == net::ConnectionState::kConnecting && _clientdisconnectedOnce) {
    connectedToServer = false;
    _clientdisconnectedOnce = false;
    Log("Reconnecting To Server...");
  }
  // While connectedToServer is still true the link is serviced even when it is down, so a waiting
  // kDisconnect can reach DisconnectFromServer. Once the flag is false, a link that is down gets a
  // new connect attempt on each step.
  if (state != net::ConnectionState::kDisconnected || connectedToServer) {
    processNetworkEvents(link_->Service());
    return;
  }
  connectedToServer = false;
  StartConnect();
}

void ClientBehaviourScript::DisconnectFromServer() {
  connectedToServer = false;
  Log("Client Disconnected!");
  StartConnect();
  fromReconnect = true;
}

void ClientBehaviourScript::processNetworkEvents(std::vector<net::NetEvent> events) {
  for (net::NetEvent& event : events) {
    switch (event.kind) {
      case net::NetEventKind::kData:
        Log("recive data from server " + std::to_string(event.data.size()));
        Recive_Data(event.data);
        break;
      case net::NetEventKind::kConnect:
        Log("Connected... " + std::to_string(link_->connectionId()));
        connectedToServer = true;
        _clientdisconnectedOnce = false;
        keepaliveTemp = 0;
        ++connects;
        OnConnected.Raise();
        break;
      case net::NetEventKind::kDisconnect:
        // Runs before the event, so OnDisconnected handlers see connectedToServer false and a
        // reconnect already attempted.
        DisconnectFromServer();
        OnDisconnected.Raise();
        break;
    }
  }
}

void ClientBehaviourScript::SendDataVariable(const protocol::Packet& packet, bool Realable) {
  link_->Send(Realable ? net::Channel::kReliable : net::Channel::kUnreliable,
              protocol::ToJson(packet));
}

void ClientBehaviourScript::SendDataRT(protocol::PacketRT packet, bool Realable) {
  // The packet is a copy, so the caller's Sender and roomId are overwritten only here. Sender is 0
  // until myPeerId is installed.
  packet.Sender = myPeerId ? myPeerId() : 0;
  packet.roomId = currRoom.roomId;
  const std::string text = protocol::ToJson(packet);
  Log("send data rT " + text);
  link_->Send(Realable ? net::Channel::kReliable : net::Channel::kUnreliable, text);
}

void ClientBehaviourScript::SendKeepAlive(double deltaSeconds) {
  if (!connectedToServer) return;
  keepaliveTemp += deltaSeconds;
  if (keepaliveTemp < keppAliveSendDelay) return;
  // Time past the delay is dropped: with a delay of 1 and frames of 0.4, the send comes at 1.2 and
  // counting restarts from 0.
  keepaliveTemp = 0;
  SendDataVariable({protocol::OPCODES::Keep_Connection_Alive, link_->connectionId(), {}}, false);
}

}  // namespace hokm::client
