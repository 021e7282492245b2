// The country lookup over HTTP, against services on loopback.
#include <gtest/gtest.h>

#include <atomic>

#include "client/tests/core_rig.h"
#include "platform/http/tests/loopback_http_server.h"

namespace hokm::client {
namespace {

using hokm::testing::HttpAnswer;
using hokm::testing::HttpExchange;
using hokm::testing::LoopbackHttpServer;
using testing::CoreRig;

// Steps the rig's frames (real waits are virtual here) until `done` or many frames passed.
template <typename Pred>
bool StepUntil(CoreRig& rig, Pred done) {
  // The cap allows 200000 steps of 0.01, or 2000 virtual seconds, so a condition that never holds
  // fails the test instead of hanging it.
  for (int i = 0; i < 200000 && !done(); ++i) rig.Step(0.01);
  return done();
}

TEST(CountryLookupTest, TheFirstServiceIsAskedAgainUntilItAnswersThenTheCountryIsKept) {
  std::atomic<int> echoes{0};
  LoopbackHttpServer echo([&](const HttpExchange& e) {
    // Requests 1 and 2 get a 500 and request 3 gets the address, so the count must end at 3.
    if (++echoes < 3) return HttpAnswer{500, "busy"};
    return HttpAnswer{200, "{\"ip\":\"10.1.2.3\"}"};
  });
  LoopbackHttpServer geo([](const HttpExchange& e) {
    return HttpAnswer{200, "{\"status\":\"success\",\"country\":\"Germany\"}"};
  });
  // Declared before the rig, which keeps only a pointer to it, so the client outlives the hub.
  http::HttpClient http;
  ClientConfig config;
  config.ipEchoService = echo.base() + "/";
  config.geolocationService = geo.base() + "/json/";
  CoreRig rig({}, nullptr, &http, config);
  EXPECT_EQ(rig.core->mycountry, "iran");
  ASSERT_TRUE(StepUntil(rig, [&] { return rig.core->mycountry != "iran"; }));
  // The service said "Germany"; the hub keeps the name in lower case.
  EXPECT_EQ(rig.core->mycountry, "germany");
  EXPECT_EQ(echoes.load(), 3);
  EXPECT_EQ(echo.exchanges()[0].target, "/?format=json");
  ASSERT_EQ(geo.exchanges().size(), 1u);
  // The address from the first answer is appended to the configured path.
  EXPECT_EQ(geo.exchanges()[0].target, "/json/10.1.2.3");
}

TEST(CountryLookupTest, AFailingSecondServiceOrNoServicesLeaveIran) {
  LoopbackHttpServer echo([](const HttpExchange&) {
    return HttpAnswer{200, "{\"ip\":\"10.1.2.3\"}"};
  });
  LoopbackHttpServer geo([](const HttpExchange&) { return HttpAnswer{404, "{}"}; });
  http::HttpClient http;
  ClientConfig config;
  config.ipEchoService = echo.base() + "/";
  config.geolocationService = geo.base() + "/";
  CoreRig rig({}, nullptr, &http, config);
  // Waiting for the request alone would be too early; with nothing pending, the 404 has come back
  // as well.
  ASSERT_TRUE(StepUntil(rig, [&] { return geo.exchanges().size() == 1 && http.pending() == 0; }));
  // Five more virtual seconds give a retry the chance to show up in the counts below.
  for (int i = 0; i < 500; ++i) rig.Step(0.01);
  EXPECT_EQ(rig.core->mycountry, "iran");
  EXPECT_EQ(echo.exchanges().size(), 1u);
  EXPECT_EQ(geo.exchanges().size(), 1u);

  // Shares the HTTP client with the rig above, which has nothing pending by now, so a request
  // started here would show in the final count.
  CoreRig unconfigured({}, nullptr, &http, ClientConfig{});
  for (int i = 0; i < 500; ++i) unconfigured.Step(0.01);
  EXPECT_EQ(unconfigured.core->mycountry, "iran");
  EXPECT_EQ(http.pending(), 0u);
}

}  // namespace
}  // namespace hokm::client
