/*
 * Carries the client's messages over one browser WebSocket and turns the browser's callbacks into
 * queued net events. Connect opens the first attempt; the callbacks then change state_ or add to
 * events_, and Service applies the time limits and hands the queue over. Retries start only in
 * Service, so it must be called regularly or a connecting link neither retries nor gives up.
 * socket_ is 0 while no socket is held.
 */
#include "client/web_socket_link.h"

#include <emscripten/emscripten.h>
#include <emscripten/websocket.h>

#include <algorithm>

#include "platform/runtime/log.h"
#include "protocol/transport.h"

namespace hokm::client {

namespace {

// The pointer is the link that StartAttempt registered; the destructor deletes the socket, and its
// callbacks with it, before the link is gone.
WebSocketLink& LinkOf(void* user) {
  return *static_cast<WebSocketLink*>(user);
}

EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* user) {
  LinkOf(user).Opened();
  return EM_TRUE;
}

EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* event, void* user) {
  LinkOf(user).Received(event->data, event->numBytes, event->isText);
  return EM_TRUE;
}

EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void* user) {
  LinkOf(user).Closed();
  return EM_TRUE;
}

EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent*, void* user) {
  LinkOf(user).Closed();
  return EM_TRUE;
}

// Connect pastes the host straight into the URL, so characters that would shift its parts, such as
// ':', '/' or '@', are refused.
bool HostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}

}  // namespace

WebSocketLink::WebSocketLink(WebSocketLinkOptions options) : options_(options) {}

WebSocketLink::~WebSocketLink() {
  DropSocket();
}

bool WebSocketLink::Reaches(const std::string& host) const {
  // all_of is true for an empty range, so an empty host needs its own test.
  return !host.empty() && host.size() <= 253 &&
         std::all_of(host.begin(), host.end(), HostCharacter);
}

bool WebSocketLink::Connect(const std::string& host, uint16_t port, std::string* error) {
  DropSocket();
  // Events left from an earlier connection must not reach the next Service as if they belonged to
  // this one.
  events_.clear();
  if (!Reaches(host) || port == 0) {
    if (error) *error = "no server address: " + host + ":" + std::to_string(port);
    state_ = net::ConnectionState::kDisconnected;
    return false;
  }
  url_ =
      std::string(options_.secure ? "wss://" : "ws://") + host + ":" + std::to_string(port) + "/";
  attempts_ = 0;
  state_ = net::ConnectionState::kConnecting;
  // A failure here is told by the return value alone, with no event; once Connect has returned
  // true, failure arrives as a disconnect event from Service.
  if (!StartAttempt()) {
    if (error) *error = "the browser has no WebSocket";
    state_ = net::ConnectionState::kDisconnected;
    return false;
  }
  return true;
}

bool WebSocketLink::StartAttempt() {
  // An attempt still pending from before is let go first, so at most one socket calls back into
  // this link.
  DropSocket();
  ++attempts_;
  attemptStartMs_ = emscripten_get_now();
  EmscriptenWebSocketCreateAttributes attributes;
  emscripten_websocket_init_create_attributes(&attributes);
  attributes.url = url_.c_str();
  attributes.createOnMainThread = EM_TRUE;
  const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
  if (socket <= 0) return false;
  socket_ = socket;
  emscripten_websocket_set_onopen_callback(socket_, this, OnOpen);
  emscripten_websocket_set_onmessage_callback(socket_, this, OnMessage);
  emscripten_websocket_set_onerror_callback(socket_, this, OnError);
  emscripten_websocket_set_onclose_callback(socket_, this, OnClose);
  return true;
}

void WebSocketLink::DropSocket() {
  if (socket_ == 0) return;
  // Deleting unhooks the callbacks at once: a close reported later for a socket we let go of
  // is no news.
  const int socket = socket_;
  // Cleared before the socket is closed, so a Closed() arriving during these calls would find no
  // socket and return.
  socket_ = 0;
  emscripten_websocket_close(socket, 1000, "");
  emscripten_websocket_delete(socket);
}

void WebSocketLink::Opened() {
  if (state_ != net::ConnectionState::kConnecting) return;
  state_ = net::ConnectionState::kConnected;
  lastHeardMs_ = emscripten_get_now();
  events_.push_back({net::NetEventKind::kConnect, 0, net::Channel::kReliable, {}});
}

void WebSocketLink::Received(const std::uint8_t* data, std::uint32_t size, bool text) {
  if (state_ != net::ConnectionState::kConnected) return;
  // Noted before the size check, so even a message that is dropped as too long proves the
  // connection alive.
  lastHeardMs_ = emscripten_get_now();
  // A text message comes with its terminating zero.
  if (text && size > 0 && data[size - 1] == 0) --size;
  if (size > protocol::transport::kClientReceiveCapacity) {
    Log("WebSocket message of " + std::to_string(size) + " bytes dropped");
    return;
  }
  events_.push_back({net::NetEventKind::kData, 0, net::Channel::kReliable,
                     std::string(reinterpret_cast<const char*>(data), size)});
}

void WebSocketLink::Closed() {
  // Closed() can come twice for one socket (error, then close): the first one counts.
  if (socket_ == 0) return;
  if (state_ == net::ConnectionState::kConnected) {
    Lost();
    return;
  }
  // A failed attempt: the next one starts when this one's time is up (see Service), so a
  // refused connection is retried once a second, not in a burst.
  DropSocket();
}

// Ends a live connection or the whole series of attempts. The disconnect goes behind data already
// queued, so the reader still gets that data first.
void WebSocketLink::Lost() {
  DropSocket();
  state_ = net::ConnectionState::kDisconnected;
  events_.push_back({net::NetEventKind::kDisconnect, 0, net::Channel::kReliable, {}});
}

std::vector<net::NetEvent> WebSocketLink::Service() {
  const double now = emscripten_get_now();
  // With the default options and prompt calls, attempts start at about 0, 1000, up to 59000 ms; at
  // 60000 ms attempts_ is 60 and the link is lost. An attempt that failed early waits here for its
  // time to run out.
  if (state_ == net::ConnectionState::kConnecting &&
      now - attemptStartMs_ >= options_.connectAttemptMs) {
    if (attempts_ < options_.connectAttempts) {
      if (!StartAttempt()) Lost();
    } else {
      Lost();
    }
  } else if (state_ == net::ConnectionState::kConnected &&
             now - lastHeardMs_ >= options_.disconnectMs) {
    Log("WebSocket silent for " + std::to_string(options_.disconnectMs) + " ms");
    Lost();
  }
  std::vector<net::NetEvent> events;
  // The swap leaves events_ empty, so each event is delivered once, including a disconnect that
  // Lost queued just above.
  events.swap(events_);
  return events;
}

bool WebSocketLink::Send(net::Channel channel, std::string_view text) {
  if (state_ != net::ConnectionState::kConnected) return false;
  const auto link = protocol::transport::Link::ClientToServer;
  // The channel only selects which size limit applies; the message goes out on the same socket
  // either way.
  const auto which = channel == net::Channel::kReliable ? protocol::transport::Channel::Reliable
                                                        : protocol::transport::Channel::Unreliable;
  if (!protocol::transport::Fits(text, link, which)) {
    Log("send of " + std::to_string(text.size()) + " bytes refused: longer than the server takes");
    return false;
  }
  const std::string message(text);  // the browser reads a terminated string
  return emscripten_websocket_send_utf8_text(socket_, message.c_str()) == EMSCRIPTEN_RESULT_SUCCESS;
}

}  // namespace hokm::client
