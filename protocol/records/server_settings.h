#pragma once
// The configuration record shared by the client and the server builds: where the client
// connects, which port the server binds, which database it opens.
#include <cstdint>
#include <string>

#include "protocol/schema.h"

namespace hokm::protocol {

struct ServerSettings {
  std::string serverIP = "127.0.0.1";       // the client's server while not live
  int32_t serverPort = 11500;               // the port the server binds, live or not
  std::string serverIP_Live = "127.0.0.1";  // the client's server when live
  int32_t serverPort_Live = 11500;
  std::string databaseName = "test";
  std::string mongoURI = "mongodb://127.0.0.1:27017";
  int32_t gameVersion = 1;
  bool isLive = false;
  friend bool operator==(const ServerSettings&, const ServerSettings&) = default;
};
HOKM_RECORD(ServerSettings, HOKM_FIELD(serverIP), HOKM_FIELD(serverPort), HOKM_FIELD(serverIP_Live),
            HOKM_FIELD(serverPort_Live), HOKM_FIELD(databaseName), HOKM_FIELD(mongoURI),
            HOKM_FIELD(gameVersion), HOKM_FIELD(isLive));

}  // namespace hokm::protocol
