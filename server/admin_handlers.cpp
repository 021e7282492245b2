/*
 * Runs the administrator's requests as coroutines that check the caller, do one piece of work and
 * reply. Most of them start with CheckedRecord, which tests the connection's isAdmin mark, then
 * parses the record, then has IsAdminPassCorrect lock and read the settings and verify the
 * password. The settings read there travel on in Checked, so handlers that replace the document
 * build on that copy instead of reading again. RequestLoginAdmin sets the mark the others depend
 * on, and RequestSendMessageAdmin relies on the mark alone. When a store call fails, a handler
 * returns without its success reply.
 */
#include "server/admin_handlers.h"

#include "platform/crypto/password_hasher.h"
#include "platform/runtime/log.h"
#include "protocol/list_reply.h"
#include "protocol/transport.h"
#include "server/collections.h"
#include "server/handler_support.h"
#include "server/settings_store.h"

namespace hokm::server {

using crypto::SecurePasswordHasher;
using protocol::Model_Message;
using protocol::Model_Settings;
using protocol::Model_Users;
using protocol::OPCODES;

// The lambdas capture this, so the object must outlive every dispatch made through them.
void AdminHandlers::Register(Dispatcher& dispatcher) {
  dispatcher.Register(OPCODES::Login_Admin, [this](Request& r) { return RequestLoginAdmin(r); });
  dispatcher.Register(OPCODES::Update_Setings,
                      [this](Request& r) { return RequestUpdateSettings(r); });
  dispatcher.Register(OPCODES::Search_User_Admin,
                      [this](Request& r) { return RequestSearchUserAdmin(r); });
  dispatcher.Register(OPCODES::Get_All_Sms,
                      [this](Request& r) { return RequestGetAllMessageAdmin(r); });
  dispatcher.Register(OPCODES::Change_Pass_Admin,
                      [this](Request& r) { return RequestChangePassAdmin(r); });
  dispatcher.Register(OPCODES::Delete_Sms_Admin,
                      [this](Request& r) { return RequestDeleteSMSAdmin(r); });
  dispatcher.Register(OPCODES::Block_User, [this](Request& r) { return RequestBlockUserAdmin(r); });
  dispatcher.Register(OPCODES::Set_CoinCount,
                      [this](Request& r) { return RequestSetCoinCountAdmin(r); });
  dispatcher.Register(OPCODES::Send_Sms, [this](Request& r) { return RequestSendMessageAdmin(r); });
}

// The mark is looked up in the connection table on every call, not remembered in the request, so a
// connection that has closed counts as no administrator even if its request is still running.
bool AdminHandlers::IsAdminConnection(const Request& request) const {
  const Connection* live = s_.connections.Find(request.connection());
  return live != nullptr && live->isAdmin && request.connected();
}

Task<std::optional<Model_Settings>> AdminHandlers::IsAdminPassCorrect(Request& request,
                                                                      std::string password) {
  // The lock comes before the read, so two first checks cannot both find an empty hash and store
  // their own. It also covers the Replace that a caller makes later in the same request with the
  // settings returned here.
  std::vector<std::string> keys = {SettingsKey()};
  co_await request.Lock(std::move(keys));
  SettingsStore store(request.db());
  auto found = co_await store.Find();
  if (!found.ok()) co_return std::nullopt;
  // A missing document is treated as default settings; storing the first hash below then writes
  // those defaults along with it.
  Model_Settings settings = found.value.value_or(Model_Settings{});
  if (settings.adminPass.empty()) {
    // Nothing is hashed from an unset initial password: an empty one would let anybody in.
    if (initialPassword_.empty()) {
      Log("Admin Sign-in Refused: no administrator password is configured");
      co_return std::nullopt;
    }
    // The hash is stored before the given password is compared, so the first check fills the
    // document even when the password turns out to be wrong.
    settings.adminPass = SecurePasswordHasher::Hash(initialPassword_);
    const store::Status stored = co_await store.Replace(settings);
    if (!stored.ok()) co_return std::nullopt;
  }
  // A mismatch gives the same empty result as a failed store call or an unconfigured password, so
  // callers cannot tell these apart.
  if (!SecurePasswordHasher::Verify(password, settings.adminPass)) co_return std::nullopt;
  co_return settings;
}

Task<std::optional<AdminHandlers::Checked>> AdminHandlers::CheckedRecord(Request& request) {
  // Before anything else: a stranger's request costs no password work.
  if (!IsAdminConnection(request)) co_return std::nullopt;
  auto record = protocol::ReadData<Model_Users>(request.packet());
  if (!record) co_return std::nullopt;
  auto settings = co_await IsAdminPassCorrect(request, record->password);
  if (!settings) {
    Log("Wrong Pass ...");
    co_return std::nullopt;
  }
  // Both parts are moved out, and handlers may take them over in turn, as RequestChangePassAdmin
  // does with the settings.
  co_return Checked{std::move(*record), std::move(*settings)};
}

Routine AdminHandlers::RequestLoginAdmin(Request& request) {
  auto record = protocol::ReadData<Model_Users>(request.packet());
  if (!record) co_return;
  const Connection* live = s_.connections.Find(request.connection());
  if (live == nullptr) co_return;
  // The generation is copied before the first co_await, because the connection may close while
  // this routine is suspended and its id may pass to a newcomer. After that point only the id and
  // generation are used, not the live pointer.
  const uint64_t generation = live->generation;
  const uint32_t address = addressOf_ ? addressOf_(request.connection()) : 0;
  // One clock reading serves both the throttle test and the recorded failure, so the delay counts
  // from the start of the request, not from the end of the password check.
  const int64_t now = s_.clock();
  protocol::CallbackReturn reply;
  // A refused attempt is not recorded as a failure, so retrying during the delay does not lengthen
  // it. The reply is the same untouched CallbackReturn that a wrong password gets.
  if (!throttle_.Allowed(request.connection(), generation, address, now)) {
    Log("Admin Sign-in Refused: too many failed attempts");
    co_return request.Reply(OPCODES::Login_Admin_CallBack, reply);
  }
  auto settings = co_await IsAdminPassCorrect(request, record->password);
  if (!settings) {
    Log("Wrong Pass ...");
    throttle_.Failed(request.connection(), generation, address, now);
    co_return request.Reply(OPCODES::Login_Admin_CallBack, reply);
  }
  throttle_.Succeeded(request.connection(), address);
  reply.Sucsess = true;
  // On success the Error field carries the settings as JSON, with the secrets blanked.
  reply.Error = protocol::ToJson(protocol::WithoutSecrets(*settings));
  // The connection becomes an administrator connection only with the stored hash kept.
  request.OnKept([&connections = s_.connections, id = request.connection(), generation] {
    // The connection is looked up again when the callback runs, since it may have gone by then.
    // The generation comparison keeps the mark off a different connection that now has the same
    // id.
    Connection* connection = connections.Find(id);
    if (connection != nullptr && connection->generation == generation) connection->isAdmin = true;
  });
  Log("Admin Signed In on connection " + std::to_string(request.connection()));
  request.Reply(OPCODES::Login_Admin_CallBack, reply);
}

Routine AdminHandlers::RequestUpdateSettings(Request& request) {
  auto checked = co_await CheckedRecord(request);
  if (!checked) co_return;
  // The new settings arrive as JSON nested in scriptData and replace the whole document, so
  // anything that must survive has to be copied over from checked->settings below.
  auto settings = protocol::FromJson<Model_Settings>(checked->record.scriptData);
  if (!settings) co_return;
  // A problem goes back as text under the same reply code that success uses without any text.
  if (std::string problem = SettingsProblem(*settings); !problem.empty()) {
    co_return request.Reply(OPCODES::Update_Setings_CallBack, problem);
  }
  // An edited copy comes back with the secrets blanked: the stored hash stays, and the push
  // credentials live in the deployment's configuration, never in the document.
  settings->adminPass = checked->settings.adminPass;
  settings->SERVER_KEY_TOKEN.clear();
  settings->SENDER_ID.clear();
  const store::Status stored = co_await SettingsStore(request.db()).Replace(std::move(*settings));
  if (!stored.ok()) co_return;
  Log("Settings Updated");
  request.Reply(OPCODES::Update_Setings_CallBack);
}

Routine AdminHandlers::RequestSearchUserAdmin(Request& request) {
  auto checked = co_await CheckedRecord(request);
  if (!checked) co_return;
  auto script = ReadScript(checked->record.scriptData);
  if (!script) co_return;
  store::Result<protocol::User_Data> reply;
  // An extrInt of 1 searches by display name, and every other value searches by account id. Both
  // answer with Find_Player_Succ, and a failed search sends nothing.
  if (script->extrInt == 1) {
    reply = co_await profiles_.SearchUserByDisplayname(request.db(), script->extraString);
  } else {
    reply = co_await profiles_.SearchUserByID(request.db(), script->extraString);
  }
  if (reply.ok()) request.Reply(OPCODES::Find_Player_Succ, reply.value);
}

Routine AdminHandlers::RequestGetAllMessageAdmin(Request& request) {
  auto checked = co_await CheckedRecord(request);
  if (!checked) co_return;
  auto messages = co_await s_.messages->getAllSMS(request.db());
  if (!messages.ok()) co_return;
  // The reply is built against the client's receive capacity, because the number of messages is
  // not bounded here.
  request.Send(protocol::ListReply(OPCODES::Get_All_Sms_CallBack, messages.value,
                                   protocol::transport::kClientReceiveCapacity));
}

Routine AdminHandlers::RequestChangePassAdmin(Request& request) {
  auto checked = co_await CheckedRecord(request);
  if (!checked) co_return;
  auto script = ReadScript(checked->record.scriptData);
  if (!script) co_return;
  // An empty password would open administration to anybody who tries one.
  if (script->extraString.empty()) {
    co_return request.Reply(OPCODES::Change_Pass_Admin_CallBack, "the new password is empty");
  }
  // Starting from the settings just verified keeps the other fields as they were, since Replace
  // writes the whole document.
  Model_Settings settings = std::move(checked->settings);
  settings.adminPass = SecurePasswordHasher::Hash(script->extraString);
  const store::Status stored = co_await SettingsStore(request.db()).Replace(std::move(settings));
  if (!stored.ok()) co_return;
  Log("Admin Password Changed");
  request.Reply(OPCODES::Change_Pass_Admin_CallBack);
}

Routine AdminHandlers::RequestDeleteSMSAdmin(Request& request) {
  auto checked = co_await CheckedRecord(request);
  if (!checked) co_return;
  auto message = protocol::FromJson<Model_Message>(checked->record.scriptData);
  if (!message) co_return;
  // Only the id of the sent message is used. The result's value is not looked at, so a successful
  // call that removed nothing is answered like any other.
  auto removed = co_await s_.messages->DeleteSMS(request.db(), message->id);
  if (!removed.ok()) co_return;
  request.Reply(OPCODES::Delete_Sms_Admin_CallBack);
}

// This is a plain function that hands back the routine of SetAccountField. The literal is both the
// stored field's name and what selects the value there.
Routine AdminHandlers::RequestBlockUserAdmin(Request& request) {
  return SetAccountField(request, "blocked", OPCODES::Block_User_CallBack);
}

Routine AdminHandlers::RequestSetCoinCountAdmin(Request& request) {
  return SetAccountField(request, "coincount", OPCODES::Set_CoinCount_CallBack);
}

// The field pointer is kept across suspensions, so callers must pass a string that outlives the
// routine, such as a literal.
Routine AdminHandlers::SetAccountField(Request& request, const char* field, OPCODES reply) {
  auto checked = co_await CheckedRecord(request);
  if (!checked) co_return;
  const Model_Users& record = checked->record;
  // Any name other than "blocked" takes the coincount value, so a further field needs its own case
  // here. The value replaces the stored one and is not added to it: sending 500 makes the balance
  // 500.
  const int32_t value = std::string_view(field) == "blocked" ? record.blocked : record.coincount;
  store::Document fields = {{field, value}};
  store::Filter account = store::Filter::Eq("userId", record.userId);
  // An unknown account changes nothing; the reply is sent all the same.
  auto set = co_await request.db().SetFields(collections::kUserAccounts, std::move(account),
                                             std::move(fields));
  if (!set.ok()) co_return;
  request.Reply(reply);
}

Routine AdminHandlers::RequestSendMessageAdmin(Request& request) {
  if (!IsAdminConnection(request)) co_return;
  auto message = protocol::ReadData<Model_Message>(request.packet());
  if (!message) co_return;
  // Only messages of type SMS are handed to AddMessageToAll; for other types the reply is the
  // whole effect.
  if (message->messageType == protocol::messageType::SMS) {
    const store::Status sent = co_await s_.messages->AddMessageToAll(request, *message);
    if (!sent.ok()) co_return;
  }
  request.Reply(OPCODES::Send_Sms_CallBack);
}

}  // namespace hokm::server
