#pragma once
// Small pieces every request handler uses.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/task.h"
#include "protocol/envelope.h"
#include "protocol/records/account.h"
#include "server/account_store.h"
#include "server/request.h"

namespace hokm::server {

// The arguments record carried in a request's scriptData. The empty text stands for a record
// with its defaults; a text that is not a ScriptData gives nothing (the request is dropped).
inline std::optional<protocol::ScriptData> ReadScript(const std::string& text) {
  if (text.empty()) return protocol::ScriptData{};
  return protocol::FromJson<protocol::ScriptData>(text);
}

// The arguments of a request whose record is a Model_Users; nothing when either layer cannot be
// read.
inline std::optional<protocol::ScriptData> ReadArguments(const protocol::Packet& packet) {
  auto record = protocol::ReadData<protocol::Model_Users>(packet);
  if (!record) return std::nullopt;
  return ReadScript(record->scriptData);
}

// The account of the request's connection, to be changed, read under its lock (with the keys
// `moreKeys` gives for its userId, in the request's one Lock call). The connection's sign-in
// hint names the account to lock, so this is one read; without a hint the account is found,
// locked and read again. Nothing when the connection has no account, or no longer has it once
// locked.
using MoreKeys = std::function<std::vector<std::string>(const std::string& userId)>;
Task<FoundAccount> LockedConnectionAccount(Request& request, MoreKeys moreKeys = nullptr);

}  // namespace hokm::server
