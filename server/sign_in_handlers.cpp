#include "server/sign_in_handlers.h"

#include "platform/crypto/password_hasher.h"
#include "platform/runtime/log.h"
#include "protocol/error_codes.h"
#include "server/account_replies.h"
#include "server/collections.h"
#include "server/document_mapping.h"
#include "server/handler_support.h"
#include "server/referral.h"

namespace hokm::server {

using crypto::SecurePasswordHasher;
using protocol::Model_Users;
using protocol::OPCODES;

void SignInHandlers::Register(Dispatcher& dispatcher) {
  dispatcher.Register(OPCODES::Register,
                      [this](const protocol::Packet& p, int c) { RequestRegister(p, c); });
  dispatcher.Register(OPCODES::Login,
                      [this](const protocol::Packet& p, int c) { RequestLogin(p, c); });
  dispatcher.Register(OPCODES::Device_Login,
                      [this](const protocol::Packet& p, int c) { RequestdeviceLogin(p, c); });
}

bool SignInHandlers::CreateUser_2(Model_Users& account, int connection, std::string userId) {
  if (!account.password.empty()) account.password = SecurePasswordHasher::Hash(account.password);
  account.scriptData = protocol::ToJson(protocol::ScriptData{});
  account.userId = std::move(userId);
  if (!s_.accounts.BindToConnection(account, connection).ok()) return false;
  account.lastLoginDate = LocalDateTimeText(s_.clock());
  account.blocked = 0;
  if (!s_.accounts.InsertUser(account).ok()) return false;
  protocol::Model_Friend friends;
  friends.userId = account.userId;
  return s_.db.Insert(collections::kFriends, ToDocument(friends)).ok();
}

void SignInHandlers::SignedIn(int connection, OPCODES code, const protocol::User_Data& reply) {
  Reply(s_.outbox, connection, code, reply);
  s_.messages->RetriveAllUserMessage(connection);
}

void SignInHandlers::RequestRegister(const protocol::Packet& packet, int connection) {
  auto record = protocol::ReadData<Model_Users>(packet);
  if (!record) return;
  auto existing = s_.accounts.FindUserByUserName(record->userName);
  if (!existing.ok()) return;
  if (existing.value) {
    Log("Dunplicate Username...");
    ReplyCode(s_.outbox, connection, OPCODES::RegisterErr,
              static_cast<int32_t>(protocol::RegisterError::UserNameTaken));
    return;
  }
  auto id = s_.accounts.CreateRandomID();
  if (!id.ok() || !CreateUser_2(*record, connection, id.value)) return;
  SignedIn(connection, OPCODES::RegisterSuscess, CreationReply(*record));
}

void SignInHandlers::RequestLogin(const protocol::Packet& packet, int connection) {
  auto record = protocol::ReadData<Model_Users>(packet);
  if (!record) return;
  auto found = s_.accounts.FindUserByUserName(record->userName);
  if (!found.ok()) return;
  const int32_t refused = static_cast<int32_t>(protocol::LoginError::BadCredentials);
  if (!found.value) {
    Log("No Such User ...");
    ReplyCode(s_.outbox, connection, OPCODES::LoginErr, refused);
    return;
  }
  Model_Users& account = *found.value;
  if (!SecurePasswordHasher::Verify(record->password, account.password)) {
    Log("Wrong Pass ...");
    ReplyCode(s_.outbox, connection, OPCODES::LoginErr, refused);
    return;
  }
  if (!s_.accounts.BindToConnection(account, connection).ok()) return;
  account.lastLoginDate = LocalDateTimeText(s_.clock());
  if (!s_.accounts.UpdateUser(account).ok()) return;
  SignedIn(connection, OPCODES::LoginSuscess, LoginReply(account));
}

void SignInHandlers::RequestdeviceLogin(const protocol::Packet& packet, int connection) {
  auto record = protocol::ReadData<Model_Users>(packet);
  if (!record) return;
  // Accounts made by registration carry no device id; an empty one would sign into them.
  if (record->deviceId.empty()) {
    Log("Device Login Refused: no device id");
    return;
  }
  auto device = s_.accounts.FindUserByDeviceId(record->deviceId);
  if (!device.ok()) return;
  if (!record->refferalCode.empty()) {
    auto owner = s_.accounts.FindUserByReferralCode(record->refferalCode);
    if (!owner.ok()) return;
    using protocol::DeviceLoginError;
    if (!owner.value || device.value) {
      const auto error = !owner.value ? DeviceLoginError::UnknownReferralCode
                                      : DeviceLoginError::DeviceAlreadyHasAccount;
      ReplyCode(s_.outbox, connection, OPCODES::Device_LoginErr, static_cast<int32_t>(error));
      return;
    }
    auto settings = s_.accounts.getSettings();
    if (!settings.ok()) return;
    const int32_t prize = settings.value.refralprize;
    if (!PayReferralPrize(s_, *owner.value, record->displayName, prize)) return;
    record->coincount = ClampedBalance(record->coincount, prize);
  } else if (device.value) {
    Log("User Exist...");
    Model_Users& account = *device.value;
    if (!s_.accounts.BindToConnection(account, connection).ok()) return;
    account.lastLoginDate = LocalDateTimeText(s_.clock());
    if (!s_.accounts.UpdateUser(account).ok()) return;
    auto reply = fillUserData(s_.accounts, *s_.messages, account);
    if (!reply.ok()) return;
    SignedIn(connection, OPCODES::Device_LoginSuscess, reply.value);
    return;
  }
  Log("New User ...");
  auto id = s_.accounts.CreateRandomID();
  if (!id.ok()) return;
  record->refferalCode = id.value.substr(0, 6);
  record->userName = "guest" + id.value;
  if (!CreateUser_2(*record, connection, id.value)) return;
  SignedIn(connection, OPCODES::Device_LoginSuscess, CreationReply(*record));
}

}  // namespace hokm::server
