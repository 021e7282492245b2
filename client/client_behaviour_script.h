#pragma once
// ClientBehaviourScript: the client's one connection to the game server for the whole run. It
// connects at start-up and reconnects for ever, sends requests (Packet) and in-game messages
// (PacketRT) as JSON text, and turns every reply into one raise of a typed event carrying the
// decoded record. In-game messages go straight to the handler the hub installs. Nothing here
// blocks: Step runs one frame's worth of transport work.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/client_link.h"
#include "client/event.h"
#include "protocol/envelope.h"
#include "protocol/records.h"
#include "protocol/transport.h"

namespace hokm::client {

class ClientBehaviourScript {
 public:
  // `link` is the transport; `deviceId` is what every request that names a device carries.
  ClientBehaviourScript(std::unique_ptr<ClientLink> link, protocol::ServerSettings settings,
                        std::string deviceId);
  ~ClientBehaviourScript();
  ClientBehaviourScript(const ClientBehaviourScript&) = delete;
  ClientBehaviourScript& operator=(const ClientBehaviourScript&) = delete;

  // The live component of the process, or nullptr. The first one created is it; a later one
  // created while it lives is not, and Create hands back the live one instead (the connection
  // of a later scene never replaces the first).
  static ClientBehaviourScript* Instance();
  static ClientBehaviourScript& Create(std::unique_ptr<ClientLink> link,
                                       protocol::ServerSettings settings, std::string deviceId);
  static void DestroyInstance();

  // Chooses the server and starts connecting. False when the link cannot reach the configured
  // address (natively: no IPv4 address; logged, and the component then never connects).
  bool InitializeServer();
  // The frame step: transport state, one update, the events.
  void Step(double deltaSeconds);
  void DisconnectFromServer();
  void Recive_Data(const std::string& datastr);

  void SendData(const protocol::Packet& packet, bool Realable) {
    SendDataVariable(packet, Realable);
  }
  void SendDataVariable(const protocol::Packet& packet, bool Realable);
  void SendDataRT(protocol::PacketRT packet, bool Realable);
  // Adds the frame's time and sends a keep-alive each keppAliveSendDelay while connected.
  void SendKeepAlive(double deltaSeconds);

  // Requests: each fills the fields the protocol asks of it and goes on the reliable channel.
  void Register(protocol::Model_Users rinfo);
  void Login(protocol::Model_Users rinfo);
  void DeviceLogin(protocol::Model_Users rinfo);
  void ChangeDisplayName(protocol::Model_Users rinfo);
  void SearchPlayer(protocol::Model_Users user);
  void FriendRequest(protocol::Model_Users rinfo);
  void GetAllFriends();
  void AcseptFriendRequest(protocol::Model_Users rinfo);
  void DeclineFriendRequest(protocol::Model_Users rinfo);
  void AddScoreToLeaderboard(const protocol::Leader_Data& ldata);
  void GetLeaderboard(const protocol::Leader_Data& ldata);
  void MatchMaking(protocol::User_Data udata);
  void AddCoin(protocol::Model_Users user);
  void SendPrize(protocol::Model_Users user);
  void GetNow(protocol::Model_Users user);
  void CanFreeCoin(protocol::Model_Users user);
  void DeclineFriendGameRequest(protocol::Model_Users rinfo);
  void ChangeCardFront(protocol::Model_Users user);
  void ChangeCard(protocol::Model_Users user);
  void ChangeAvatar(protocol::Model_Users user);
  void SetTokenId(protocol::Model_Users user);
  void SetSpin(protocol::Model_Users user);
  void GetMyRank(const protocol::Leader_Data& ldata);
  void RemoveRTsession();
  void CancelMatchMaking(protocol::User_Data udata);
  void SendFriendMatchRequest(protocol::User_Data udata);

  // Events, raised synchronously from Step, one per reply, in the order of arrival.
  Event<> OnConnected;
  Event<> OnDisconnected;
  Event<std::string> OnRegisterError;
  Event<protocol::User_Data> OnRegister;
  Event<std::string> OnLoginError;
  Event<protocol::User_Data> OnLogin;
  Event<int32_t> OnDeviceLoginError;
  Event<protocol::User_Data> OnDeviceLogin;
  Event<int32_t> OnChangeDisplaynameErr;
  Event<protocol::User_Data> OnChangeDisplayname;
  Event<protocol::User_Data> OnSearchPlayer;
  Event<protocol::Model_Message> OnMessage;
  Event<protocol::CallbackReturn> OnFriendRequest;
  Event<protocol::Model_Friend> OnFriendList;
  Event<protocol::CallbackReturn> OnAcseptFriend;
  Event<protocol::CallbackReturn> OnDeclineFriend;
  Event<> OnAddScoreLeaderboard;
  Event<std::string> OnGetLeaderBoard;
  Event<protocol::CallbackReturn> OnMatchMakingCallback;
  Event<> OnMatchNotFind;
  Event<protocol::Model_Room> OnMatchFind;
  Event<protocol::User_Room> OnDisconncetFromRoom;
  Event<protocol::CallbackReturn> OnSendCoin;
  Event<protocol::CallbackReturn> OnSendPrize;
  Event<protocol::ServerClock> OnGetNow;
  Event<int32_t> OnCanFreeCoin;
  Event<protocol::CallbackReturn> OnDeclineGame;
  Event<> OnChangeCardFront;
  Event<> OnChangeCard;
  Event<> OnChangeAvatar;
  Event<protocol::ServerClock> OnSetSpin;
  Event<protocol::Model_Leaderboard> OnGetMyRank;

  // Where received in-game envelopes go (the hub's ReciveRTPacket).
  std::function<void(const protocol::PacketRT&)> ReciveRTdata;
  // The peer id stamped on every in-game message (the hub's mypeerid).
  std::function<int32_t()> myPeerId;

  // State, as the rest of the client reads it.
  protocol::ServerSettings serversetting;
  protocol::transport::Endpoint serverendpoint;
  double keppAliveSendDelay = 1;
  bool connectedToServer = false;
  protocol::Model_Room currRoom;
  // Set once the connection has been lost (or a connect given up); stays set for the run.
  bool fromReconnect = false;
  bool _clientdisconnectedOnce = false;
  double keepaliveTemp = 0;
  protocol::User_Data myUser;
  std::string deviceId;
  // How many times this run has connected (the first connect and every reconnect).
  int connects = 0;

  ClientLink& link() { return *link_; }

 private:
  void StartConnect();
  void processNetworkEvents(std::vector<net::NetEvent> events);
  void Dispatch(const protocol::Packet& packet);
  template <typename T>
  void SendRecord(protocol::OPCODES code, const T& record);
  // A Model_Users request: deviceId always, the own userId when `withUserId`.
  void SendUsers(protocol::OPCODES code, protocol::Model_Users record, bool withUserId);
  void SendUserData(protocol::OPCODES code, protocol::User_Data record);

  std::unique_ptr<ClientLink> link_;
  bool addressValid_ = false;
};

}  // namespace hokm::client
