// The HTTP client against a server on loopback: what goes out, what comes back, and the ways a
// transfer fails.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "platform/http/http_client.h"
#include "platform/http/tests/loopback_http_server.h"

namespace hokm::http {
namespace {

using hokm::testing::HttpAnswer;
using hokm::testing::HttpExchange;
using hokm::testing::LoopbackHttpServer;

// Polls until the transfer has called back, or 20 s have passed.
Response PollUntilDone(HttpClient& client, const Request& request) {
  // Stays empty until the callback runs, which tells "not finished" apart from a finished but
  // failed transfer.
  std::optional<Response> result;
  client.Start(request, [&](Response r) { result = std::move(r); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!result && std::chrono::steady_clock::now() < deadline) client.Poll();
  // A fatal assertion cannot be used in a function that returns a value, so a time-out is recorded
  // here and an empty Response is returned.
  EXPECT_TRUE(result.has_value());
  return result.value_or(Response{});
}

TEST(HttpClientTest, GetAndPostCarryWhatTheCallerGave) {
  LoopbackHttpServer server([](const HttpExchange& e) {
    // Echoing the method and target lets the answer's body prove that the query string arrived
    // unchanged.
    return HttpAnswer{200, "{\"echo\":\"" + e.method + " " + e.target + "\"}"};
  });
  const Response got = Perform(Get(server.base() + "/ip?format=json"));
  EXPECT_TRUE(got.ok());
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.body, "{\"echo\":\"GET /ip?format=json\"}");

  // A body larger than curl's "Expect: 100-continue" threshold goes out at once, headers intact.
  const std::string body(2000, 'x');
  const Response posted =
      Perform(Post(server.base() + "/send", body,
                   {{"Authorization", "key=abc"}, {"Content-Type", "text/plain"}}));
  EXPECT_TRUE(posted.ok());
  const std::vector<HttpExchange> seen = server.exchanges();
  // Fatal, because the checks below index the second exchange.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].method, "POST");
  EXPECT_EQ(seen[1].body, body);
  // The exchange's headers are looked up by lower-case name, although the request spelled them
  // with capitals.
  EXPECT_EQ(seen[1].headers.at("authorization"), "key=abc");
  EXPECT_EQ(seen[1].headers.at("content-type"), "text/plain");
  // The empty "Expect:" entry added by Prepare removes the header altogether rather than sending
  // it blank.
  EXPECT_EQ(seen[1].headers.count("expect"), 0u);
}

TEST(HttpClientTest, ErrorStatusIsAnAnswerNotATransportError) {
  LoopbackHttpServer server([](const HttpExchange&) { return HttpAnswer{404, "missing"}; });
  const Response got = Perform(Get(server.base() + "/nothing"));
  // The two checks together pin the difference: an answer arrived, but 404 lies outside the 200 to
  // 299 that ok() accepts.
  EXPECT_TRUE(got.transportOk);
  EXPECT_FALSE(got.ok());
  EXPECT_EQ(got.status, 404);
  EXPECT_EQ(got.body, "missing");
}

TEST(HttpClientTest, FailuresComeBackWithAReason) {
  LoopbackHttpServer hanging([](const HttpExchange&) {
    HttpAnswer answer;
    // Leaves the client without an answer, so the request's own time-out has to end the transfer.
    answer.hang = true;
    return answer;
  });
  LoopbackHttpServer huge([](const HttpExchange&) {
    // One byte over the limit, 1048577 in all, is the smallest body that WriteBody must refuse.
    return HttpAnswer{200, std::string(kMaxBodyBytes + 1, 'a')};
  });
  // A port that was just free: nothing listens there.
  uint16_t closedPort = 0;
  {
    // The temporary server is destroyed at the end of this statement, leaving just its port
    // number.
    closedPort = LoopbackHttpServer([](const HttpExchange&) { return HttpAnswer{}; }).port();
  }

  Request slow = Get(hanging.base() + "/");
  // Far below the default of 10000 ms, so the case ends quickly.
  slow.timeoutMs = 300;
  const struct {
    const char* name;
    Request request;
  } cases[] = {
      {"time-out", slow},
      {"too long", Get(huge.base() + "/")},
      {"refused", Get("http://127.0.0.1:" + std::to_string(closedPort) + "/")},
      {"not http", Get("file:///etc/hostname")},
      {"no address", Get("")},
  };
  for (const auto& c : cases) {
    // The cases fail at different stages, from a rejected address or scheme to an answer cut off
    // midway, yet must all give the same shape: no transport, a reason and no body.
    const Response got = Perform(c.request);
    EXPECT_FALSE(got.transportOk) << c.name;
    EXPECT_FALSE(got.error.empty()) << c.name;
    EXPECT_TRUE(got.body.empty()) << c.name;
  }
}

TEST(HttpClientTest, TransfersOnTheLoopRunSideBySideAndCallBackOnce) {
  LoopbackHttpServer server([](const HttpExchange& e) { return HttpAnswer{200, e.target}; });
  HttpClient client;
  std::vector<std::string> bodies;
  int calls = 0;
  for (int i = 0; i < 3; ++i) {
    // The callbacks write to locals without a lock, since they run inside Poll on this same
    // thread.
    client.Start(Get(server.base() + "/" + std::to_string(i)), [&](Response r) {
      ++calls;
      bodies.push_back(r.body);
    });
  }
  // A transfer that cannot start still calls back, from Poll and not from Start.
  client.Start(Get("gopher://127.0.0.1/"), [&](Response r) {
    ++calls;
    EXPECT_FALSE(r.transportOk);
  });
  // No Poll has run yet, so any call counted here would have come from within Start.
  EXPECT_EQ(calls, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (client.pending() > 0 && std::chrono::steady_clock::now() < deadline) client.Poll();
  // Three answers and one failure; a repeated callback would push the count past 4.
  EXPECT_EQ(calls, 4);
  // Transfers running side by side may finish in any order, so the bodies are sorted before they
  // are compared.
  std::sort(bodies.begin(), bodies.end());
  EXPECT_EQ(bodies, (std::vector<std::string>{"/0", "/1", "/2"}));

  // A callback may start the next transfer.
  std::optional<Response> second;
  client.Start(Get(server.base() + "/first"), [&](Response) {
    // This Start runs while Poll is walking its own list of finished transfers, so the new one
    // joins the running list and completes in a later Poll.
    client.Start(Get(server.base() + "/second"), [&](Response r) { second = std::move(r); });
  });
  while (!second && std::chrono::steady_clock::now() < deadline) client.Poll();
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->body, "/second");
  // The same client is used once more, showing that finished and failed transfers leave it able to
  // take new work.
  EXPECT_EQ(PollUntilDone(client, Get(server.base() + "/x")).body, "/x");
}

}  // namespace
}  // namespace hokm::http
