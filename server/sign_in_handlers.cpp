/*
 * Signs players in by registration, by user name and password, or by device id, where an unknown
 * device gets a new account on the spot. The handlers read the packet, find or create the account,
 * and tie it to the connection through CreateUser_2 or SignIntoAccount. They finish in SignedIn,
 * which queues the account reply and then has the message store deliver the account's messages. A
 * refusal the client should hear of gets an error code; an unreadable packet or a failed store
 * call simply ends the handler.
 */
#include "server/sign_in_handlers.h"

#include "platform/crypto/password_hasher.h"
#include "platform/runtime/log.h"
#include "protocol/error_codes.h"
#include "server/account_replies.h"
#include "server/collections.h"
#include "server/display_names.h"
#include "server/document_mapping.h"
#include "server/handler_support.h"
#include "server/referral.h"

namespace hokm::server {

using crypto::SecurePasswordHasher;
using protocol::Model_Users;
using protocol::OPCODES;

// The callbacks keep a pointer to this object, so it must outlive the dispatcher's use of them.
void SignInHandlers::Register(Dispatcher& dispatcher) {
  dispatcher.Register(OPCODES::Register, [this](Request& r) { return RequestRegister(r); });
  dispatcher.Register(OPCODES::Login, [this](Request& r) { return RequestLogin(r); });
  dispatcher.Register(OPCODES::Device_Login, [this](Request& r) { return RequestdeviceLogin(r); });
}

// Completes the record in place and stores it with an empty friends document. The caller builds
// its reply from the same record afterwards, so the reply carries the new id and sign-in date.
// False means a store call failed, and the caller then stops.
Task<bool> SignInHandlers::CreateUser_2(Request& request, Model_Users& account,
                                        std::string userId) {
  // Callers pass the password as it was sent; hashing it before the call as well would make Verify
  // fail at the next login.
  if (!account.password.empty()) account.password = SecurePasswordHasher::Hash(account.password);
  account.scriptData = protocol::ToJson(protocol::ScriptData{});
  account.userId = std::move(userId);
  AccountStore accounts(request.db());
  // Cleared before the first store call, so a failure further on does not leave the connection
  // marked with the account it had before.
  s_.connections.ClearAccount(request.connection());
  const store::Status bound = co_await accounts.BindToConnection(account, request.connection());
  if (!bound.ok()) co_return false;
  account.lastLoginDate = LocalDateTimeText(s_.clock());
  // Set here so that a new account starts unblocked whatever the packet carried.
  account.blocked = 0;
  const store::Status inserted = co_await accounts.InsertUser(account);
  if (!inserted.ok()) co_return false;
  protocol::Model_Friend friends;
  friends.userId = account.userId;
  const store::Status listed =
      co_await request.db().Insert(collections::kFriends, ToDocument(friends));
  co_return listed.ok();
}

// The connection's sign-in hint follows once everything is stored.
Task<bool> SignInHandlers::SignedIn(Request& request, OPCODES code, protocol::User_Data reply) {
  // Queued before the messages because sends go out in order: the client gets its account first
  // and its messages after it.
  request.Reply(code, reply);
  const store::Status delivered =
      co_await s_.messages->RetriveAllUserMessage(request, reply.userId);
  if (delivered.ok()) s_.connections.SetAccount(request.connection(), reply.userId);
  co_return delivered.ok();
}

// The counterpart of CreateUser_2 for an account already stored: only the connection and the
// sign-in mark are updated. The date is also set on the caller's record, so a reply must be built
// after this call to show it.
Task<bool> SignInHandlers::SignIntoAccount(Request& request, Model_Users& account) {
  AccountStore accounts(request.db());
  s_.connections.ClearAccount(request.connection());
  const store::Status bound = co_await accounts.BindToConnection(account, request.connection());
  if (!bound.ok()) co_return false;
  account.lastLoginDate = LocalDateTimeText(s_.clock());
  const store::Status marked = co_await accounts.MarkSignedIn(account);
  co_return marked.ok();
}

Routine SignInHandlers::RequestRegister(Request& request) {
  auto record = protocol::ReadData<Model_Users>(request.packet());
  if (!record) co_return;
  // Normalizing changes the name in place, so the accepted form is what gets stored. A refused
  // name ends the registration with the same code as a taken user name.
  if (!NormalizeDisplayName(record->displayName, /*emptyAllowed=*/true)) {
    Log("Display Name Refused...");
    request.ReplyCode(OPCODES::RegisterErr,
                      static_cast<int32_t>(protocol::RegisterError::UserNameTaken));
    co_return;
  }
  // Two registrations of one name must not both find it free.
  std::vector<std::string> keys = {AccountFieldKey("userName", record->userName)};
  co_await request.Lock(std::move(keys));
  AccountStore accounts(request.db());
  // The lookup has to come after the lock; made earlier, it could find the name free while another
  // registration was about to store it.
  auto existing = co_await accounts.FindUserByUserName(record->userName);
  if (!existing.ok()) co_return;
  if (existing.value) {
    Log("Dunplicate Username...");
    request.ReplyCode(OPCODES::RegisterErr,
                      static_cast<int32_t>(protocol::RegisterError::UserNameTaken));
    co_return;
  }
  auto id = co_await accounts.CreateRandomID();
  // The || stops at a failed id, so no account is created without one.
  if (!id.ok() || !co_await CreateUser_2(request, *record, id.value)) co_return;
  co_await SignedIn(request, OPCODES::RegisterSuscess, CreationReply(*record));
}

// Signing in changes two fields that no other request reads to decide anything, each set in
// one atomic call: no lock.
Routine SignInHandlers::RequestLogin(Request& request) {
  auto record = protocol::ReadData<Model_Users>(request.packet());
  if (!record) co_return;
  AccountStore accounts(request.db());
  auto found = co_await accounts.FindUserByUserName(record->userName);
  if (!found.ok()) co_return;
  // An unknown name and a wrong password share this code, so the reply does not tell the client
  // which of the two it was.
  const int32_t refused = static_cast<int32_t>(protocol::LoginError::BadCredentials);
  if (!found.value) {
    Log("No Such User ...");
    request.ReplyCode(OPCODES::LoginErr, refused);
    co_return;
  }
  Model_Users& account = *found.value;
  if (!SecurePasswordHasher::Verify(record->password, account.password)) {
    Log("Wrong Pass ...");
    request.ReplyCode(OPCODES::LoginErr, refused);
    co_return;
  }
  const bool signedIn = co_await SignIntoAccount(request, account);
  if (!signedIn) co_return;
  co_await SignedIn(request, OPCODES::LoginSuscess, LoginReply(account));
}

// A known device without a referral code signs in, and one that sends a code is refused. An
// unknown device gets a new account, and a valid code then pays both its owner and the new player.
Routine SignInHandlers::RequestdeviceLogin(Request& request) {
  auto record = protocol::ReadData<Model_Users>(request.packet());
  if (!record) co_return;
  // Accounts made by registration carry no device id; an empty one would sign into them.
  if (record->deviceId.empty()) {
    Log("Device Login Refused: no device id");
    co_return;
  }
  // A new account starts without a name it may not keep; the client asks for one when the
  // name is empty, and that change is checked again.
  if (!NormalizeDisplayName(record->displayName, /*emptyAllowed=*/true))
    record->displayName.clear();
  AccountStore accounts(request.db());
  // The device's lock keeps two first sign-ins of one device from both making an account; a
  // code's owner is found first, to lock its account too, and read again under the lock.
  std::vector<std::string> keys = {AccountFieldKey("deviceId", record->deviceId)};
  std::optional<Model_Users> owner;
  if (!record->refferalCode.empty()) {
    auto found = co_await accounts.FindUserByReferralCode(record->refferalCode);
    if (!found.ok()) co_return;
    if (!found.value) {
      request.ReplyCode(OPCODES::Device_LoginErr,
                        static_cast<int32_t>(protocol::DeviceLoginError::UnknownReferralCode));
      co_return;
    }
    owner = std::move(found.value);
    // The keys are gathered in one vector because a request may call Lock only once: with a code
    // that is the device, the owner's account and the owner's messages.
    for (std::string& key : ReferralKeys(owner->userId)) keys.push_back(std::move(key));
  }
  co_await request.Lock(std::move(keys));
  auto device = co_await accounts.FindUserByDeviceId(record->deviceId);
  if (!device.ok()) co_return;
  if (owner) {
    // A code counts only towards a device's first account. The refusal comes before the payment,
    // so repeating the request earns the owner nothing.
    if (device.value) {
      request.ReplyCode(OPCODES::Device_LoginErr,
                        static_cast<int32_t>(protocol::DeviceLoginError::DeviceAlreadyHasAccount));
      co_return;
    }
    // Other requests may have changed the owner's balance before the lock was held. If it was 100
    // at the first lookup and is 150 now, a prize of 50 must give 200; the earlier copy would give
    // 150 and lose the difference.
    auto fresh = co_await accounts.FindUserWithID(owner->userId);
    if (!fresh.ok() || !fresh.value) co_return;
    auto settings = co_await accounts.getSettings();
    if (!settings.ok()) co_return;
    const int32_t prize = settings.value.refralprize;
    const store::Status paid =
        co_await PayReferralPrize(request, s_, *fresh.value, record->displayName, prize);
    if (!paid.ok()) co_return;
    // Added before CreateUser_2 stores the record, so the new account starts with the prize and
    // needs no second write.
    record->coincount = ClampedBalance(record->coincount, prize);
  } else if (device.value) {
    Log("User Exist...");
    Model_Users& account = *device.value;
    const bool signedIn = co_await SignIntoAccount(request, account);
    if (!signedIn) co_return;
    // Built after SignIntoAccount so that the reply is filled from the updated record.
    auto reply = co_await fillUserData(accounts, *s_.messages, account);
    if (!reply.ok()) co_return;
    co_await SignedIn(request, OPCODES::Device_LoginSuscess, reply.value);
    co_return;
  }
  Log("New User ...");
  auto id = co_await accounts.CreateRandomID();
  if (!id.ok()) co_return;
  // Both values derive from the new id and replace what the packet held: id "48213750966" gives
  // the code "482137" and the user name "guest48213750966".
  record->refferalCode = id.value.substr(0, 6);
  record->userName = "guest" + id.value;
  if (!co_await CreateUser_2(request, *record, id.value)) co_return;
  co_await SignedIn(request, OPCODES::Device_LoginSuscess, CreationReply(*record));
}

}  // namespace hokm::server
