#pragma once
// Where the server's settings come from. Each value is taken from the first source that has it:
// the command line, then the environment, then the configuration file (TOML or JSON), then the
// built-in defaults. Deployment secrets have no built-in value at all.
#include <functional>
#include <optional>
#include <string>

#include "platform/store/document_store.h"
#include "protocol/records/server_settings.h"

namespace hokm::server {

inline constexpr const char* kDefaultStoreUri = "sqlite:hokm-data/hokm.db";

using SyncMode = store::SyncMode;

// Deployment secrets; an empty text means "not configured".
struct Secrets {
  std::string adminPassword;     // HOKM_ADMIN_PASSWORD: the initial administrator password
  std::string shutdownPassword;  // HOKM_SHUTDOWN_PASSWORD: without it, shutdown is refused
  std::string pushServerKey;     // HOKM_PUSH_SERVER_KEY
  std::string pushSenderId;      // HOKM_PUSH_SENDER_ID
};

struct ServerConfig {
  protocol::ServerSettings settings;
  std::string storeUri = kDefaultStoreUri;  // "sqlite:PATH" or a MongoDB connection string
  SyncMode sync = SyncMode::kNormal;        // SQLite durability: NORMAL or FULL
  std::string bindAddress;                  // empty: every IPv4 address
  // The WebSocket door for browsers, on a TCP port of its own (0: closed), on bindAddress; and
  // the folder whose files it serves over plain HTTP (empty: none).
  int wsPort = 0;
  std::string webRoot;
  // MongoDB: worker threads (one client each) and the time-out of one store call.
  int storeWorkers = 4;
  int storeTimeoutMs = 5000;
  // The push service's send endpoint (empty: nothing is pushed) and the time-out of one push.
  std::string pushUrl;
  int pushTimeoutMs = 5000;
  Secrets secrets;
};

// What the command line said; an option left unset leaves the choice to the other sources.
struct CommandLineOptions {
  std::optional<std::string> configFile;
  std::optional<int> port;
  std::optional<std::string> storeUri;
  std::optional<std::string> databaseName;
  std::optional<std::string> sync;
  std::optional<std::string> bindAddress;
  std::optional<int> wsPort;
  std::optional<std::string> webRoot;
  std::optional<int> storeWorkers;
  std::optional<int> storeTimeoutMs;
};

using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
// The process environment; unset and empty variables both read as absent.
EnvLookup ProcessEnvironment();

// Merges the sources into `out`. False with a readable reason in `error` for an unreadable
// file, an unknown key, a value of the wrong type or out of range.
bool ResolveConfig(const CommandLineOptions& cli, const EnvLookup& env, ServerConfig& out,
                   std::string& error);

// The store part of the start-up log line: never a secret, and a store address with its
// credentials masked.
std::string DescribeForLog(const ServerConfig& config);
// The store address with any user:password part replaced by "***".
std::string MaskCredentials(const std::string& uri);

}  // namespace hokm::server
