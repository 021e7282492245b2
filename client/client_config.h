#pragma once
// The client's configuration: where the game server is (the configuration record shared with
// the server build) and the two services of the country lookup. It is read from client.json in
// the user's data folder; every key is optional and a missing file means the built-in values
// (the test server on 127.0.0.1:11500, no country lookup). HOKM_SERVER=HOST:PORT overrides the
// server for tests and local play.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/records/server_settings.h"
#include "protocol/transport.h"

namespace hokm::client {

struct ClientConfig {
  protocol::ServerSettings serverSettings;
  // The IP-echo service: asked with "?format=json", answers {"ip": ...}. Empty: no lookup.
  std::string ipEchoService;
  // The geolocation service: the IP is appended to this address, answers {"country": ...}.
  std::string geolocationService;
  friend bool operator==(const ClientConfig&, const ClientConfig&) = default;
};

struct ConfigLoad {
  ClientConfig config;
  // What was wrong and left at its built-in value, one line each (empty when all was well).
  std::vector<std::string> problems;
};

inline constexpr std::string_view kClientConfigFile = "client.json";

// Reads `file` (a missing file is not a problem) and then applies `serverOverride` when it is
// set (the value of HOKM_SERVER).
ConfigLoad LoadClientConfig(const std::filesystem::path& file,
                            std::optional<std::string> serverOverride);
// The game's configuration: <DataDir>/client.json and $HOKM_SERVER.
ConfigLoad LoadClientConfig();

// "HOST:PORT" with HOST an IPv4 address in dotted form or "localhost" and PORT 1 to 65535.
std::optional<protocol::transport::Endpoint> ParseHostPort(std::string_view text);
// Whether `host` is an IPv4 address in dotted form (the connection never waits on a name lookup).
bool IsIpv4(const std::string& host);

}  // namespace hokm::client
