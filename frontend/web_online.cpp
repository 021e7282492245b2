/*
 * Builds the page's online client and drives it from the frame loop. The server address and the
 * choice of plain or secure socket come from the browser's location or the page's query. They feed
 * the settings shared by the connection and the hub. Start must come first: it creates the single
 * instance, publishes it for Instance, and only then starts the hub and the connection. After
 * that, Step moves the network on each time it is called, and StateJson reads counters and account
 * fields without changing them.
 */
#include "frontend/web_online.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include "client/core.h"
#include "client/recording_view.h"
#include "client/web_socket_link.h"
#include "frontend/web_client.h"
#include "platform/http/http_client.h"
#include "platform/prefs/prefs.h"
#include "platform/runtime/scheduler.h"

namespace hokm {

namespace {

constexpr uint16_t kDoorPort = 11501;

std::string PageScript(const char* script) {
  // Copied into a string at once, because Emscripten may reuse the returned buffer on the next
  // call.
  return emscripten_run_script_string(script);
}

// "HOST:PORT" of the server this page talks to.
protocol::transport::Endpoint ServerOfPage() {
  protocol::transport::Endpoint server;
  const std::string chosen = PageQueryValue("server");
  // The last colon splits the text, so "[::1]:9000" gives host "[::1]" and port 9000. A value
  // without a colon is ignored and the page's own address is used.
  const size_t colon = chosen.rfind(':');
  if (colon != std::string::npos) {
    server.host = chosen.substr(0, colon);
    server.port = static_cast<uint16_t>(std::atoi(chosen.c_str() + colon + 1));
    return server;
  }
  server.host = PageScript("location.hostname");
  // The browser reports an empty port for a scheme's default one; atoi turns that into 0, which
  // selects kDoorPort.
  const int port = std::atoi(PageScript("location.port").c_str());
  server.port = port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : kDoorPort;
  return server;
}

WebOnline* gOnline = nullptr;

}  // namespace

// Members are destroyed in reverse order, so the core goes before the connection, view and HTTP
// client it was given.
struct WebOnline::Parts {
  protocol::transport::Endpoint server;
  http::HttpClient http;
  // The online screens are not in the browser build yet: the hub shows into a recording.
  client::RecordingView view;
  std::unique_ptr<client::ClientBehaviourScript> net;
  std::unique_ptr<client::Core> core;
};

WebOnline::WebOnline() : parts_(std::make_unique<Parts>()) {
  Parts& p = *parts_;
  p.server = ServerOfPage();
  protocol::ServerSettings settings;
  settings.serverIP = p.server.host;
  settings.serverPort = p.server.port;
  client::WebSocketLinkOptions options;
  // Browsers block plain WebSockets from an https page, so the link follows the page's scheme.
  options.secure = PageScript("location.protocol") == "https:";
  p.net = std::make_unique<client::ClientBehaviourScript>(
      std::make_unique<client::WebSocketLink>(options), settings,
      client::DeviceIdentifier(PlainPrefs::Instance()));
  client::CoreServices services(*p.net, p.view, Scheduler::Instance(), ProtectedPrefs::Instance());
  services.http = &p.http;
  services.config.serverSettings = settings;
  p.core = std::make_unique<client::Core>(std::move(services));
}

WebOnline::~WebOnline() {
  // Runs before parts_ is destroyed, so Instance no longer hands out an object being torn down.
  if (gOnline == this) gOnline = nullptr;
}

WebOnline& WebOnline::Start() {
  static std::unique_ptr<WebOnline> online;
  if (!online) {
    online.reset(new WebOnline());
    // Set before the core starts, so code run during start-up can already reach the client through
    // Instance.
    gOnline = online.get();
    online->parts_->core->Start();
    online->parts_->net->InitializeServer();
  }
  return *online;
}

WebOnline* WebOnline::Instance() {
  return gOnline;
}

void WebOnline::Step(double deltaSeconds) {
  Parts& p = *parts_;
  p.net->Step(deltaSeconds);
  // The browser hides a WebSocket's pings: the keep-alive and its answer are what tell the
  // link that a quiet connection is still there.
  p.net->SendKeepAlive(deltaSeconds);
  p.http.Poll();
}

std::string WebOnline::StateJson() const {
  const Parts& p = *parts_;
  nlohmann::json state = {
      {"server", p.server.host + ":" + std::to_string(p.server.port)},
      {"connected", p.net->connectedToServer},
      {"connects", p.net->connects},
      {"signIns", p.core->signIns},
      {"userId", p.core->myUser.userId},
      {"displayName", p.core->myUser.displayName},
  };
  return state.dump();
}

}  // namespace hokm
