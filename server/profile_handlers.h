#pragma once
// Display name, player search, cosmetic choices and the push token (codes 11, 14, 44, 46, 48,
// 50).
#include "protocol/records/account.h"
#include "server/account_store.h"
#include "server/dispatcher.h"
#include "server/services.h"

namespace hokm::server {

class ProfileHandlers {
 public:
  explicit ProfileHandlers(ServerServices& services) : s_(services) {}
  void Register(Dispatcher& dispatcher);

  Routine RequestChangeDisplayname(Request& request);
  Routine RequestSearchUser(Request& request);
  Routine RequestSetTokenId(Request& request);

  // A search reply: the first account with the name (or id) as a full account reply with
  // isOnline set, or an empty record when there is none.
  Task<store::Result<protocol::User_Data>> SearchUserByDisplayname(store::StoreSession& db,
                                                                   std::string displayName);
  Task<store::Result<protocol::User_Data>> SearchUserByID(store::StoreSession& db,
                                                          std::string userId);

 private:
  // The three cosmetic choices differ only in the fields they set and the reply code: the
  // fields of `set` take extrInt and extraString.
  Routine ChangeCosmetic(Request& request, const char* number, const char* list,
                         protocol::OPCODES reply);
  Task<store::Result<protocol::User_Data>> SearchReply(store::StoreSession& db, FoundAccount found);

  ServerServices& s_;
};

}  // namespace hokm::server
