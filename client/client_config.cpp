/*
 * Builds the client configuration in layers: built-in values first, then the JSON file, then a
 * server override. Input that fails a check adds a line to problems and leaves the earlier layer's
 * value in place, so callers get a usable ConfigLoad together with the complaints.
 */
#include "client/client_config.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/prefs/prefs.h"
#include "protocol/json_reader.h"

namespace hokm::protocol {
HOKM_RECORD(client::ClientConfig, HOKM_FIELD(serverSettings), HOKM_FIELD(ipEchoService),
            HOKM_FIELD(geolocationService));
}  // namespace hokm::protocol

namespace hokm::client {

bool IsIpv4(const std::string& host) {
  // inet_pton returns 1 only for a complete dotted address, so names, IPv6 text and an empty
  // string all give false.
  in_addr address{};
  return inet_pton(AF_INET, host.c_str(), &address) == 1;
}

std::optional<protocol::transport::Endpoint> ParseHostPort(std::string_view text) {
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string host(text.substr(0, colon));
  if (host == "localhost") host = "127.0.0.1";
  if (!IsIpv4(host)) return std::nullopt;
  const std::string_view portText = text.substr(colon + 1);
  int port = 0;
  const auto [end, error] =
      std::from_chars(portText.data(), portText.data() + portText.size(), port);
  // from_chars stops at the first non-digit, so the end check is what rejects "80x". The range
  // check must come before the cast below, where 65536 would wrap to 0.
  if (error != std::errc{} || end != portText.data() + portText.size() || port < 1 ||
      port > 65535) {
    return std::nullopt;
  }
  return protocol::transport::Endpoint{host, static_cast<uint16_t>(port)};
}

namespace {

// A port in the file that no socket can use is a problem of its own; the address text is
// checked when the connection starts.
void CheckPorts(ConfigLoad& load) {
  protocol::ServerSettings& server = load.config.serverSettings;
  const protocol::ServerSettings defaults;
  // The two ports are checked separately, so one bad value does not reset the other.
  if (server.serverPort < 1 || server.serverPort > 65535) {
    load.problems.push_back("serverPort " + std::to_string(server.serverPort) + " is no port");
    server.serverPort = defaults.serverPort;
  }
  if (server.serverPort_Live < 1 || server.serverPort_Live > 65535) {
    load.problems.push_back("serverPort_Live " + std::to_string(server.serverPort_Live) +
                            " is no port");
    server.serverPort_Live = defaults.serverPort_Live;
  }
}

}  // namespace

ConfigLoad LoadClientConfig(const std::filesystem::path& file,
                            std::optional<std::string> serverOverride) {
  ConfigLoad load;
  std::error_code error;
  // The error_code overload returns false instead of throwing when the path cannot be examined,
  // which is then treated like a missing file.
  if (std::filesystem::exists(file, error)) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Tests the file stream, which fails if the open failed. An empty file sets the fail bit on
    // text instead, so it goes on to FromJson as an empty string.
    if (!in) {
      load.problems.push_back(file.string() + " could not be read");
    } else if (auto read = protocol::FromJson<ClientConfig>(text.str())) {
      load.config = std::move(*read);
      CheckPorts(load);
    } else {
      load.problems.push_back(file.string() + " is not a readable client configuration");
    }
  }
  // Applied after the file so that it wins. A malformed override changes nothing and the file's
  // server stays.
  if (serverOverride) {
    if (auto endpoint = ParseHostPort(*serverOverride)) {
      // The override names the one server of this run, live or not.
      protocol::ServerSettings& server = load.config.serverSettings;
      server.serverIP = server.serverIP_Live = endpoint->host;
      server.serverPort = server.serverPort_Live = endpoint->port;
    } else {
      load.problems.push_back("HOKM_SERVER \"" + *serverOverride + "\" is not HOST:PORT");
    }
  }
  return load;
}

ConfigLoad LoadClientConfig() {
  const char* value = std::getenv("HOKM_SERVER");
  std::optional<std::string> override;
  // A variable that is set but empty counts as unset; otherwise it would be reported as not being
  // HOST:PORT.
  if (value != nullptr && *value != '\0') override = value;
  return LoadClientConfig(DataDir() / kClientConfigFile, override);
}

}  // namespace hokm::client
