// The country lookup: the IP-echo service names the device's address, the geolocation service
// its country. Only the first request is retried, a second later, until it answers.
#include <algorithm>
#include <cctype>
#include <memory>

#include "client/core.h"
#include "protocol/json_reader.h"

namespace hokm::client::detail {
struct IpEcho {
  std::string ip;
};
struct Geolocation {
  std::string country;
};
}  // namespace hokm::client::detail

namespace hokm::protocol {
HOKM_RECORD(client::detail::IpEcho, HOKM_FIELD(ip));
HOKM_RECORD(client::detail::Geolocation, HOKM_FIELD(country));
}  // namespace hokm::protocol

namespace hokm::client {

namespace {

// Awaits one transfer on the frame loop. The state is shared with the callback, so a routine
// stopped while the transfer runs leaves nothing dangling.
Routine Fetch(http::HttpClient& client, http::Request request,
              std::shared_ptr<std::optional<http::Response>> out) {
  client.Start(request, [out](http::Response response) { *out = std::move(response); });
  while (!out->has_value()) {
    client.Poll();
    if (out->has_value()) break;
    co_await NextFrame{};
  }
}

std::string Failure(const http::Response& response) {
  if (!response.transportOk) return response.error;
  return "HTTP " + std::to_string(response.status);
}

}  // namespace

Routine Core::getCountry(double delay) {
  if (http_ == nullptr || config_.ipEchoService.empty() || config_.geolocationService.empty()) {
    co_return;  // no lookup configured: the country stays as it is
  }
  co_await WaitRealtime{delay};
  auto echo = std::make_shared<std::optional<http::Response>>();
  co_await Fetch(*http_, http::Get(config_.ipEchoService + "?format=json"), echo);
  if (!(*echo)->ok()) {
    Log("ERROR: " + Failure(**echo));
    scheduler_.Start(getCountry(1), owner_);
    co_return;
  }
  auto ip = protocol::FromJson<detail::IpEcho>((*echo)->body);
  if (!ip || ip->ip.empty()) {
    Log("ERROR: the IP-echo answer names no address");
    co_return;
  }
  auto where = std::make_shared<std::optional<http::Response>>();
  co_await Fetch(*http_, http::Get(config_.geolocationService + ip->ip), where);
  if (!(*where)->ok()) {
    Log("ERROR: " + Failure(**where));
    co_return;
  }
  Processjson((*where)->body);
}

void Core::Processjson(const std::string& data) {
  auto found = protocol::FromJson<detail::Geolocation>(data);
  if (!found || found->country.empty()) {
    Log("ERROR: the geolocation answer names no country");
    return;
  }
  std::string country = found->country;
  std::transform(country.begin(), country.end(), country.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  mycountry = country;
  Log("get country " + found->country);
}

}  // namespace hokm::client
