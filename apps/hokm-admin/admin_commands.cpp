/*
 * Carries out each command over an already connected AdminClient and returns its exit code. Most
 * requests go through Ask, which signs in on the connection, sends the record and waits for the
 * one reply code that answers it. The settings commands call Login themselves, because its reply
 * also carries the document they print or change. Accepted turns an empty or worded reply into
 * output and an exit code. Session holds the streams, the timeout and the sign-in outcome that Ask
 * leaves for NoAnswer. Shutdown alone sends its request without signing in.
 */
#include "apps/hokm-admin/admin_commands.h"

#include <charconv>
#include <fstream>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "protocol/items.h"
#include "protocol/records/account.h"
#include "protocol/records/social.h"

namespace hokm::admin {

using protocol::Model_Message;
using protocol::Model_Settings;
using protocol::Model_Users;
using protocol::OPCODES;
using protocol::ScriptData;

namespace {

// Turns a missing reply into an exit code. When the sign-in itself met silence, Login has called
// this with signIn still kOk and printed the text; Ask then stores kNoAnswer, so the command's own
// call returns 3 without printing it again.
int NoAnswer(Session& s) {
  // A request never sent because the sign-in before it was refused has its reason printed.
  if (s.signIn != kOk) return s.signIn;
  s.err << kNoAnswerText << "\n";
  return kNoAnswer;
}

// The reply of a request made on a signed-in connection.
std::optional<protocol::Packet> Ask(Session& s, OPCODES code, const std::string& data,
                                    OPCODES reply) {
  Model_Settings ignored;
  s.signIn = Login(s, ignored);
  // Nothing is sent after a failed sign-in; the caller sees an empty result and learns the cause
  // from s.signIn through NoAnswer.
  if (s.signIn != kOk) return std::nullopt;
  s.client.Send(code, data);
  return s.client.Await(reply, s.timeoutSeconds);
}

Model_Users Signed(Session& s) {
  Model_Users record;
  record.password = s.password;
  return record;
}

void PrintJson(Session& s, const std::string& text) {
  // Parsing with exceptions off yields a discarded value for bad text instead of throwing, and the
  // ordered type keeps the keys in the order of the text.
  s.out << nlohmann::ordered_json::parse(text, nullptr, false).dump(2) << "\n";
}

// Two columns, the names padded to the longest.
void PrintPairs(Session& s, const std::vector<std::pair<std::string, std::string>>& rows) {
  // Widths are counted in bytes. With a longest name of 11 bytes, every value starts after 13; the
  // values come last, so their own encoding cannot upset the columns.
  size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.first.size());
  for (const auto& [name, value] : rows) {
    s.out << std::left << std::setw(static_cast<int>(width) + 2) << name << value << "\n";
  }
}

// Turns a record's fields into name and value text, choosing the form by field type at compile
// time. Fields that are neither strings nor scalars get no row.
template <protocol::IsRecord T>
std::vector<std::pair<std::string, std::string>> Rows(const T& record) {
  std::vector<std::pair<std::string, std::string>> rows;
  protocol::ForEachField(record, [&](std::string_view key, protocol::FieldKind, const auto& v) {
    using V = std::decay_t<decltype(v)>;
    if constexpr (std::is_same_v<V, std::string>) {
      rows.emplace_back(std::string(key), v);
    } else if constexpr (std::is_same_v<V, bool>) {
      rows.emplace_back(std::string(key), v ? "true" : "false");
    } else if constexpr (std::is_enum_v<V>) {
      rows.emplace_back(std::string(key), std::to_string(static_cast<int32_t>(v)));
    } else if constexpr (std::is_arithmetic_v<V>) {
      rows.emplace_back(std::string(key), std::to_string(v));
    }
  });
  return rows;
}

// An empty reply accepts; any text is the server's reason for refusing.
int Accepted(Session& s, const std::optional<protocol::Packet>& reply, const std::string& done) {
  if (!reply) return NoAnswer(s);
  if (!reply->Data.empty()) {
    s.err << "refused: " << reply->Data << "\n";
    return kRefused;
  }
  if (s.json) {
    s.out << "{\"ok\":true}\n";
  } else {
    s.out << done << "\n";
  }
  return kOk;
}

// Sends the whole document, not just the changed keys, so callers must start from the one the
// server returned. It does not sign in: the caller has to have done so on this connection.
int SendSettings(Session& s, const Model_Settings& settings) {
  Model_Users record = Signed(s);
  record.scriptData = protocol::ToJson(settings);
  s.client.Send(OPCODES::Update_Setings, record);
  return Accepted(s, s.client.Await(OPCODES::Update_Setings_CallBack, s.timeoutSeconds),
                  "settings saved");
}

}  // namespace

// Sends the password and reads the outcome from a CallbackReturn. A reply that cannot be read
// counts as a refusal, just like one with Sucsess false.
int Login(Session& s, Model_Settings& settings) {
  Model_Users record = Signed(s);
  s.client.Send(OPCODES::Login_Admin, record);
  auto reply = s.client.Await(OPCODES::Login_Admin_CallBack, s.timeoutSeconds);
  if (!reply) return NoAnswer(s);
  auto result = protocol::ReadData<protocol::CallbackReturn>(*reply);
  if (!result || !result->Sucsess) {
    s.err << "sign-in refused: wrong password, no administrator password set up on the server, "
             "or too many failed attempts (wait a minute)\n";
    return kRefused;
  }
  // On success the field named Error holds the settings document as JSON text.
  auto document = protocol::FromJson<Model_Settings>(result->Error);
  if (document) settings = std::move(*document);
  return kOk;
}

int RunLogin(Session& s) {
  Model_Settings settings;
  const int signedIn = Login(s, settings);
  if (signedIn != kOk) return signedIn;
  s.out << (s.json ? "{\"ok\":true}" : "signed in as administrator") << "\n";
  return kOk;
}

int SettingsGet(Session& s) {
  Model_Settings settings;
  const int signedIn = Login(s, settings);
  if (signedIn != kOk) return signedIn;
  if (s.json) {
    PrintJson(s, protocol::ToJson(settings));
  } else {
    PrintPairs(s, Rows(settings));
  }
  return kOk;
}

bool ApplyAssignment(Model_Settings& settings, const std::string& assignment, std::string& error) {
  // The split is at the first '=', so a value may contain more of them: "a=b=c" gives key "a" and
  // value "b=c".
  const size_t equals = assignment.find('=');
  if (equals == std::string::npos) {
    error = "\"" + assignment + "\" is not KEY=VALUE";
    return false;
  }
  const std::string key = assignment.substr(0, equals);
  const std::string value = assignment.substr(equals + 1);
  bool found = false;
  bool ok = true;
  protocol::ForEachField(settings, [&](std::string_view name, protocol::FieldKind, auto& field) {
    if (name != key) return;
    found = true;
    using V = std::decay_t<decltype(field)>;
    if constexpr (std::is_same_v<V, std::string>) {
      field = value;
    } else if constexpr (std::is_same_v<V, int32_t>) {
      int32_t number = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
      // The whole text must be consumed: "5x" parses as 5 but stops at the x and is refused, as
      // are an empty value and a number outside 32 bits.
      ok = ec == std::errc() && end == value.data() + value.size() && !value.empty();
      if (ok) field = number;
    }
  });
  // These keys are refused after the walk above may already have written the field, so a record
  // that got false back must not be sent.
  if (!found || key == "adminPass" || key == "SERVER_KEY_TOKEN" || key == "SENDER_ID") {
    error = found ? "\"" + key +
                        "\" is not set through the settings (see passwd and the "
                        "server's configuration)"
                  : "unknown setting \"" + key + "\"";
    return false;
  }
  if (!ok) error = "\"" + key + "\" takes a whole number, not \"" + value + "\"";
  return ok;
}

// Applies the assignments twice. The first pass, on a blank record, catches usage errors before
// anything is sent; the second changes the document Login fetched. A key given twice keeps its
// last value.
int SettingsSet(Session& s, const std::vector<std::string>& assignments) {
  Model_Settings settings;
  for (const std::string& assignment : assignments) {
    std::string error;
    if (!ApplyAssignment(settings, assignment, error)) {
      s.err << error << "\n";
      return kUsage;
    }
  }
  const int signedIn = Login(s, settings);
  if (signedIn != kOk) return signedIn;
  for (const std::string& assignment : assignments) {
    std::string error;
    // The result needs no check: whether an assignment is valid depends on its text, not on the
    // record, and the first pass accepted it.
    ApplyAssignment(settings, assignment, error);
  }
  return SendSettings(s, settings);
}

// Rewrites the file's members as KEY=VALUE texts and hands them to SettingsSet, so both commands
// share the same rules. Keys the file leaves out keep the server's values.
int SettingsLoad(Session& s, const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  auto object = nlohmann::json::parse(text.str(), nullptr, false);
  if (!file || object.is_discarded() || !object.is_object()) {
    s.err << path << ": not a JSON object of settings\n";
    return kUsage;
  }
  std::vector<std::string> assignments;
  Model_Settings check;
  for (auto& [key, value] : object.items()) {
    // The output of `settings get --json` can include these keys, so they are skipped;
    // ApplyAssignment would refuse the whole file.
    if (key == "adminPass" || key == "SERVER_KEY_TOKEN" || key == "SENDER_ID") continue;
    std::string error;
    const std::string assignment =
        key + "=" + (value.is_string() ? value.get<std::string>() : value.dump());
    // Tried here as well as in SettingsSet so that the error can name the file.
    if (!ApplyAssignment(check, assignment, error)) {
      s.err << path << ": " << error << "\n";
      return kUsage;
    }
    assignments.push_back(assignment);
  }
  return SettingsSet(s, assignments);
}

int UserFind(Session& s, bool byName, const std::string& text) {
  Model_Users record = Signed(s);
  // The search travels as JSON inside scriptData, with extrInt 1 for a display name and 0 for an
  // account id.
  record.scriptData = protocol::ToJson(ScriptData{.extrInt = byName ? 1 : 0, .extraString = text});
  auto reply =
      Ask(s, OPCODES::Search_User_Admin, protocol::ToJson(record), OPCODES::Find_Player_Succ);
  if (!reply) return NoAnswer(s);
  auto account = protocol::ReadData<protocol::User_Data>(*reply);
  // A search without a match can come back as an account with an empty userId.
  if (!account || account->userId.empty()) {
    s.err << "no such account\n";
    return kRefused;
  }
  account->scriptData.clear();  // the settings every account reply carries
  if (s.json) {
    PrintJson(s, protocol::ToJson(*account));
  } else {
    auto rows = Rows(*account);
    // The cleared field would still make an empty row in the table.
    std::erase_if(rows, [](const auto& row) { return row.first == "scriptData"; });
    PrintPairs(s, rows);
  }
  return kOk;
}

int UserBlock(Session& s, const std::string& userId, bool blocked) {
  Model_Users record = Signed(s);
  record.userId = userId;
  record.blocked = blocked ? 1 : 0;
  return Accepted(
      s, Ask(s, OPCODES::Block_User, protocol::ToJson(record), OPCODES::Block_User_CallBack),
      blocked ? "blocked " + userId : "unblocked " + userId);
}

// The amount replaces the balance; it is not added to it.
int UserCoins(Session& s, const std::string& userId, int32_t amount) {
  Model_Users record = Signed(s);
  record.userId = userId;
  record.coincount = amount;
  return Accepted(
      s, Ask(s, OPCODES::Set_CoinCount, protocol::ToJson(record), OPCODES::Set_CoinCount_CallBack),
      "balance of " + userId + " set to " + std::to_string(amount));
}

// The message record is itself the request data, with no password field filled in, so the request
// rests on the sign-in Ask makes. A recipient of "-1" means everybody.
int SmsSend(Session& s, const std::string& to, const std::string& title, const std::string& body,
            bool notify) {
  Model_Message message;
  message.title = title;
  message.desc = body;
  message.userId = to;
  message.messageType = protocol::messageType::SMS;
  message.sendAsNotify = notify;
  return Accepted(s,
                  Ask(s, OPCODES::Send_Sms, protocol::ToJson(message), OPCODES::Send_Sms_CallBack),
                  to == "-1" ? "message sent to everybody" : "message sent to " + to);
}

int SmsList(Session& s) {
  auto reply =
      Ask(s, OPCODES::Get_All_Sms, protocol::ToJson(Signed(s)), OPCODES::Get_All_Sms_CallBack);
  if (!reply) return NoAnswer(s);
  auto list = protocol::ReadData<protocol::ItemList<Model_Message>>(*reply);
  // Only an unreadable reply fails; an empty list prints the heading and a count of 0.
  if (!list) {
    s.err << "unreadable message list\n";
    return kRefused;
  }
  if (s.json) {
    PrintJson(s, reply->Data);
    return kOk;
  }
  // The heading goes through PrintPairs as an ordinary row, so it lines up with the ids below it.
  std::vector<std::pair<std::string, std::string>> rows = {{"ID", "TITLE | TEXT"}};
  for (const Model_Message& m : list->Items) rows.emplace_back(m.id, m.title + " | " + m.desc);
  PrintPairs(s, rows);
  s.out << list->Items.size() << " message(s) to everybody\n";
  return kOk;
}

int SmsDelete(Session& s, const std::string& id) {
  Model_Message message;
  message.id = id;
  Model_Users record = Signed(s);
  record.scriptData = protocol::ToJson(message);
  return Accepted(s,
                  Ask(s, OPCODES::Delete_Sms_Admin, protocol::ToJson(record),
                      OPCODES::Delete_Sms_Admin_CallBack),
                  "deleted " + id);
}

// The record's password is the current one, which also signs in; the new one goes in scriptData.
int Passwd(Session& s, const std::string& newPassword) {
  Model_Users record = Signed(s);
  record.scriptData = protocol::ToJson(ScriptData{.extraString = newPassword});
  return Accepted(s,
                  Ask(s, OPCODES::Change_Pass_Admin, protocol::ToJson(record),
                      OPCODES::Change_Pass_Admin_CallBack),
                  "administrator password changed");
}

// Here s.password is the shutdown password, so no administrator sign-in is made.
int Shutdown(Session& s) {
  s.client.Send(OPCODES::Down_Server, Signed(s));
  // On the reliable channel, after the shutdown request: answered only if the server still
  // serves once the request has been handled.
  s.client.Send(OPCODES::Keep_Connection_Alive, "");
  // The keep-alive's answer carries the code None. Silence for the whole timeout and a dropped
  // connection both end the wait empty, and both count as stopped.
  if (s.client.Await(OPCODES::None, s.timeoutSeconds)) {
    s.err << "refused: the server is still serving (wrong shutdown password, or none set up)\n";
    return kRefused;
  }
  s.out << (s.json ? "{\"ok\":true}" : "the server has stopped serving") << "\n";
  return kOk;
}

}  // namespace hokm::admin
