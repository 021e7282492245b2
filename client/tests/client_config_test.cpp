// The client's configuration file and the HOKM_SERVER override.
#include <gtest/gtest.h>

#include <fstream>

#include "client/client_config.h"
#include "testing/temp_dir.h"

namespace hokm::client {
namespace {

// The temporary stream is closed at the end of the statement, so the text is in the file before
// the next load reads it. Binary mode keeps line ends as given.
void Write(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

TEST(ClientConfigTest, BuiltInValuesFileValuesAndTheOverride) {
  hokm::testing::TempDir dir;
  const auto file = dir.path() / "client.json";
  // The file does not exist yet. That is no problem to report; the built-in values apply.
  ConfigLoad load = LoadClientConfig(file, std::nullopt);
  EXPECT_TRUE(load.problems.empty());
  EXPECT_EQ(load.config.serverSettings.serverIP, "127.0.0.1");
  EXPECT_EQ(load.config.serverSettings.serverPort, 11500);
  EXPECT_TRUE(load.config.ipEchoService.empty());

  Write(file,
        "{\"serverSettings\":{\"serverIP\":\"10.0.0.5\",\"serverPort\":12000,\"isLive\":true,"
        "\"serverIP_Live\":\"10.0.0.6\",\"gameVersion\":3},\"ipEchoService\":\"http://echo\"}");
  load = LoadClientConfig(file, std::nullopt);
  EXPECT_TRUE(load.problems.empty());
  EXPECT_EQ(load.config.serverSettings.serverPort, 12000);
  EXPECT_EQ(load.config.serverSettings.gameVersion, 3);
  EXPECT_EQ(protocol::transport::ClientEndpoint(load.config.serverSettings).host, "10.0.0.6");
  EXPECT_EQ(load.config.ipEchoService, "http://echo");

  // The override names the server of the run, live or not.
  load = LoadClientConfig(file, "127.0.0.1:40001");
  const auto endpoint = protocol::transport::ClientEndpoint(load.config.serverSettings);
  EXPECT_EQ(endpoint.host, "127.0.0.1");
  EXPECT_EQ(endpoint.port, 40001);
  // The override changes the address alone; the version still comes from the file.
  EXPECT_EQ(load.config.serverSettings.gameVersion, 3);
}

// Each case has one fault, in the file or in the override, and must give exactly one problem.
// Ports must fit 1 to 65535, so 0, 65536 and 70000 fail, as does a port written as JSON text.
TEST(ClientConfigTest, BadInputIsReportedAndLeavesTheBuiltInValues) {
  hokm::testing::TempDir dir;
  const auto file = dir.path() / "client.json";
  const struct {
    const char* text;
    const char* override;
  } cases[] = {
      {"not json", nullptr},
      {"{\"serverSettings\":{\"serverPort\":\"11500\"}}", nullptr},
      {"{\"serverSettings\":{\"serverPort\":70000}}", nullptr},
      {"{}", "127.0.0.1"},
      {"{}", "127.0.0.1:0"},
      {"{}", "127.0.0.1:65536"},
      {"{}", "server.example:11500"},
      {"{}", "127.0.0.1:11500x"},
  };
  for (const auto& c : cases) {
    Write(file, c.text);
    // Without an override the optional has to stay empty, because a std::string cannot be built
    // from a null pointer.
    std::optional<std::string> override;
    if (c.override) override = c.override;
    const ConfigLoad load = LoadClientConfig(file, override);
    EXPECT_EQ(load.problems.size(), 1u) << c.text << " " << (c.override ? c.override : "");
    EXPECT_EQ(load.config.serverSettings.serverPort, 11500) << c.text;
    EXPECT_EQ(load.config.serverSettings.serverIP, "127.0.0.1") << c.text;
  }
  // The name localhost is accepted and turned into the numeric address, while server.example above
  // is refused.
  EXPECT_EQ(ParseHostPort("localhost:9")->host, "127.0.0.1");
}

}  // namespace
}  // namespace hokm::client
