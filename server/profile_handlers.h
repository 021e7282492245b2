#pragma once
// Display name, player search, cosmetic choices and the push token (codes 11, 14, 44, 46, 48,
// 50).
#include "server/dispatcher.h"
#include "server/services.h"

namespace hokm::server {

class ProfileHandlers {
 public:
  explicit ProfileHandlers(ServerServices& services) : s_(services) {}
  void Register(Dispatcher& dispatcher);

  void RequestChangeDisplayname(const protocol::Packet& packet, int connection);
  void RequestSearchUser(const protocol::Packet& packet, int connection);
  void RequestSetTokenId(const protocol::Packet& packet, int connection);

  // A search reply: the first account with the name as a full account reply with isOnline
  // set, or an empty record when there is none.
  store::Result<protocol::User_Data> SearchUserByDisplayname(const std::string& displayName);
  store::Result<protocol::User_Data> SearchUserByID(const std::string& userId);

 private:
  // The three cosmetic choices differ only in the fields they set and the reply code.
  using Apply = void (*)(protocol::Model_Users&, const protocol::ScriptData&);
  void ChangeCosmetic(const protocol::Packet& packet, int connection, Apply apply,
                      protocol::OPCODES reply);
  store::Result<protocol::User_Data> SearchReply(const FoundAccount& found);

  ServerServices& s_;
};

}  // namespace hokm::server
