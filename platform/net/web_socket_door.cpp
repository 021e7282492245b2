/*
 * Serves WebSocket clients and plain HTTP file requests on one TCP port without a thread of its
 * own: the Asio handlers run inside Flush, on the caller's thread. They queue what happens as
 * NetEvents, which Service hands over. One epoll descriptor watches the listening socket and the
 * sessions' sockets, so the caller can sleep on it. A session reads one HTTP request, then either
 * upgrades and keeps reading messages or sends one file and closes; only upgraded sessions produce
 * events.
 */
#include "platform/net/web_socket_door.h"

#include <arpa/inet.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <unordered_map>

#include "platform/net/web_files.h"
#include "platform/runtime/log.h"

namespace hokm::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

namespace {

// A message between the receive cap and this is read and thrown away with the connection kept;
// a longer one is not worth reading: the connection is closed.
constexpr std::size_t kMessageCeiling = 1 << 20;
// How much of a message one read takes in, so that an oversized one is never held whole.
constexpr std::size_t kReadChunk = 16 * 1024;
constexpr std::size_t kHeaderLimit = 8 * 1024;
// Used for each step of getting started: reading the request, the WebSocket handshake and writing
// a file.
constexpr auto kHandshakeTime = std::chrono::seconds(10);

}  // namespace

struct WebSocketDoor::State {
  struct Session;

  explicit State(WebSocketDoor& owner) : door(owner), io(1), acceptor(io) {}
  ~State() {
    if (epoll >= 0) close(epoll);
  }

  // The flags replace the whole set for the descriptor, so a later change has to repeat EPOLLIN or
  // reads would stop waking the caller.
  void Watch(int fd, std::uint32_t flags, int op) {
    epoll_event event{};
    event.events = flags;
    event.data.fd = fd;
    epoll_ctl(epoll, op, fd, &event);
  }
  void Accept();
  // Only queues; the caller sees the event at its next Service. The channel is left at its
  // default, kReliable.
  void Emit(NetEventKind kind, int connection, std::string data = {}) {
    NetEvent event;
    event.kind = kind;
    event.connection = connection;
    event.data = std::move(data);
    events.push_back(std::move(event));
  }

  WebSocketDoor& door;
  // Declared before the acceptor and the sessions, so it is destroyed after them.
  asio::io_context io;
  tcp::acceptor acceptor;
  int epoll = -1;
  // Counts up for every accepted TCP connection, plain HTTP ones included, so the ids of WebSocket
  // clients can have gaps.
  int nextId = 0;
  std::unordered_map<int, std::shared_ptr<Session>> sessions;
  std::vector<NetEvent> events;
};

// One TCP connection: an HTTP request first, then either the WebSocket it upgrades to or one
// file of the web root.
struct WebSocketDoor::State::Session : std::enable_shared_from_this<Session> {
  Session(State& door, tcp::socket socket, int id)
      : state(door), ws(std::move(socket)), id(id), fd(ws.next_layer().socket().native_handle()) {}

  const WebSocketOptions& options() const { return state.door.options(); }

  // Separate from the constructor because shared_from_this needs a shared_ptr that already owns
  // the session. Each handler keeps such a pointer, which holds the session and its buffers alive
  // until the operation ends.
  void Start() {
    state.Watch(fd, EPOLLIN, EPOLL_CTL_ADD);
    request.emplace();
    request->header_limit(kHeaderLimit);
    // A client that connects and then sends no complete request is closed after this time.
    beast::get_lowest_layer(ws).expires_after(kHandshakeTime);
    http::async_read(
        ws.next_layer(), buffer, *request,
        [self = shared_from_this()](ErrorCode error, std::size_t) { self->OnRequest(error); });
  }

  void OnRequest(ErrorCode error) {
    if (error) return Close();
    if (websocket::is_upgrade(request->get())) return Upgrade();
    ServeFile();
  }

  void Upgrade() {
    // The WebSocket stream brings its own time-outs; the deadline from Start would otherwise run
    // on and cut an open connection.
    beast::get_lowest_layer(ws).expires_never();
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = kHandshakeTime;
    timeouts.idle_timeout = std::chrono::milliseconds(options().idleMs);
    // Pings a quiet client before the idle time is up, so only one that no longer answers times
    // out.
    timeouts.keep_alive_pings = true;
    ws.set_option(timeouts);
    ws.read_message_max(kMessageCeiling);
    ws.text(true);
    ws.async_accept(request->get(), [self = shared_from_this()](ErrorCode error) {
      if (error) return self->Close();
      // Set before the connect event is queued: Close reports a disconnect only for an open
      // session, so the two events come in pairs.
      self->open = true;
      self->request.reset();
      self->buffer.clear();
      self->state.Emit(NetEventKind::kConnect, self->id);
      self->Read();
    });
  }

  void Read() {
    ws.async_read_some(
        buffer, kReadChunk,
        [self = shared_from_this()](ErrorCode error, std::size_t) { self->OnRead(error); });
  }

  void OnRead(ErrorCode error) {
    if (error) return Close();
    // With a cap of 40000 and full chunks of 16384, a longer message is caught at the third chunk,
    // at 49152 bytes. The rest is thrown away piece by piece until the message ends. Testing
    // dropping first keeps it to one log line per message.
    if (!dropping && buffer.size() > options().receiveCap) {
      Log("WebSocket message over " + std::to_string(options().receiveCap) +
          " bytes dropped from " + std::to_string(id));
      dropping = true;
    }
    if (dropping) buffer.clear();
    if (ws.is_message_done()) {
      if (!dropping) state.Emit(NetEventKind::kData, id, beast::buffers_to_string(buffer.data()));
      buffer.clear();
      dropping = false;
    }
    Read();
  }

  void ServeFile() {
    beast::get_lowest_layer(ws).expires_after(kHandshakeTime);
    beast::async_write(ws.next_layer(), WebFileResponse(options().webRoot, request->get()),
                       [self = shared_from_this()](ErrorCode, std::size_t) { self->Close(); });
  }

  void Send(std::string payload) {
    outbox.push_back(std::move(payload));
    // A WebSocket stream allows one write at a time. A size of 1 means nothing was under way;
    // otherwise the running write's handler picks this payload up.
    if (outbox.size() == 1) Write();
  }

  void Write() {
    // The buffer only points at the front string, so that stays in the queue until the write is
    // done. Pushing to a deque does not move its elements.
    ws.async_write(asio::buffer(outbox.front()),
                   [self = shared_from_this()](ErrorCode error, std::size_t) {
                     if (error) return self->Close();
                     self->outbox.pop_front();
                     if (!self->outbox.empty()) self->Write();
                   });
  }

  void Shut() {
    // Does nothing for a session still at its HTTP request, or for a second call.
    if (!open || closing) return;
    closing = true;
    ws.async_close(websocket::close_code::normal,
                   [self = shared_from_this()](ErrorCode) { self->Close(); });
  }

  // Idempotent: every failing operation of a session ends here.
  void Close() {
    if (closed) return;
    closed = true;
    // Done while fd still belongs to this socket; after the close the system may give the number
    // to a new connection.
    epoll_ctl(state.epoll, EPOLL_CTL_DEL, fd, nullptr);
    ErrorCode ignored;
    beast::get_lowest_layer(ws).socket().close(ignored);
    if (open) state.Emit(NetEventKind::kDisconnect, id);
    open = false;
    // May drop the map's reference, so the caller must hold one of its own: the handlers do
    // through self, and the door's destructor through its copied list.
    state.sessions.erase(id);
  }

  // Wakes the caller's wait for writability too while a write is held up by a full socket.
  void WatchWrites() {
    const bool want = !outbox.empty();
    // Watching for writability all the time would wake the caller without pause, since an idle
    // socket is nearly always writable. The system call is made only when the wish changes.
    if (want == watchingWrites || closed) return;
    watchingWrites = want;
    state.Watch(fd, want ? EPOLLIN | EPOLLOUT : EPOLLIN, EPOLL_CTL_MOD);
  }

  State& state;
  websocket::stream<beast::tcp_stream> ws;
  const int id;
  // Taken from ws in the constructor, so it must stay declared after it.
  const int fd;
  beast::flat_buffer buffer;
  std::optional<http::request_parser<http::empty_body>> request;
  std::deque<std::string> outbox;
  bool open = false;
  bool closing = false;
  bool closed = false;
  bool dropping = false;
  bool watchingWrites = false;
};

void WebSocketDoor::State::Accept() {
  acceptor.async_accept([this](ErrorCode error, tcp::socket socket) {
    if (!error) {
      socket.non_blocking(true);
      // Sends small messages at once instead of holding them back to be joined with later ones.
      socket.set_option(tcp::no_delay(true));
      const int id = nextId++;
      auto session = std::make_shared<Session>(*this, std::move(socket), id);
      sessions.emplace(id, session);
      session->Start();
    } else if (error == asio::error::operation_aborted) {
      // The acceptor was closed, so accepting ends; after another error it goes on.
      return;
    }
    Accept();
  });
}

WebSocketDoor::WebSocketDoor(WebSocketOptions options)
    : options_(std::move(options)), state_(std::make_unique<State>(*this)) {
  state_->nextId = options_.firstConnectionId;
}

WebSocketDoor::~WebSocketDoor() {
  // Sessions hold the io_context's handlers and the handlers hold sessions: close them all first.
  std::vector<std::shared_ptr<State::Session>> sessions;
  // Close erases from the map, so the loop runs over a copy.
  for (auto& [id, session] : state_->sessions) sessions.push_back(session);
  for (auto& session : sessions) session->Close();
  ErrorCode ignored;
  state_->acceptor.close(ignored);
  state_->io.stop();
}

bool WebSocketDoor::Listen(std::uint16_t port, const std::string& address, std::string* error) {
  ErrorCode failure;
  // An empty address means all interfaces. Otherwise it must be a numeric IPv4 address; host names
  // are not looked up. The first step that fails skips the rest, and its message is the one
  // reported.
  const auto ip =
      address.empty() ? asio::ip::address_v4::any() : asio::ip::make_address_v4(address, failure);
  tcp::acceptor& acceptor = state_->acceptor;
  if (!failure) acceptor.open(tcp::v4(), failure);
  // Lets a restarted server bind again while old connections on the port are still winding down.
  if (!failure) acceptor.set_option(tcp::acceptor::reuse_address(true), failure);
  if (!failure) acceptor.bind({ip, port}, failure);
  if (!failure) acceptor.listen(asio::socket_base::max_listen_connections, failure);
  if (!failure) acceptor.non_blocking(true, failure);
  if (failure) {
    if (error) *error = failure.message();
    ErrorCode ignored;
    // Listening() asks whether the acceptor is open, so one that failed after opening must be
    // closed again.
    acceptor.close(ignored);
    return false;
  }
  state_->epoll = epoll_create1(EPOLL_CLOEXEC);
  state_->Watch(acceptor.native_handle(), EPOLLIN, EPOLL_CTL_ADD);
  state_->Accept();
  return true;
}

bool WebSocketDoor::listening() const {
  return state_->acceptor.is_open();
}

std::uint16_t WebSocketDoor::port() const {
  ErrorCode ignored;
  return listening() ? state_->acceptor.local_endpoint(ignored).port() : 0;
}

int WebSocketDoor::descriptor() const {
  return listening() ? state_->epoll : -1;
}

// Time-outs also fire only in here and do not wake the epoll descriptor, so the caller must call
// this now and then even when nothing arrives.
void WebSocketDoor::Flush() {
  if (!listening()) return;
  // An io_context that ran out of work stays stopped, and poll would then do nothing.
  if (state_->io.stopped()) state_->io.restart();
  state_->io.poll();
  // Comes after poll, whose handlers may have emptied or refilled the outboxes.
  for (auto& [id, session] : state_->sessions) session->WatchWrites();
}

std::vector<NetEvent> WebSocketDoor::Service() {
  Flush();
  std::vector<NetEvent> events;
  events.swap(state_->events);
  return events;
}

// True means queued, not delivered. An unknown id, a session not yet upgraded, one that is closing
// and a payload over the cap are all refused.
bool WebSocketDoor::Send(int connection, std::string_view payload) {
  auto found = state_->sessions.find(connection);
  if (found == state_->sessions.end() || !found->second->open || found->second->closing) {
    return false;
  }
  if (payload.size() > options_.sendCap) {
    Log("WebSocket send of " + std::to_string(payload.size()) + " bytes refused for " +
        std::to_string(connection));
    return false;
  }
  // Copied, because the write may finish long after the caller's view is gone.
  found->second->Send(std::string(payload));
  return true;
}

bool WebSocketDoor::IsConnected(int connection) const {
  auto found = state_->sessions.find(connection);
  return found != state_->sessions.end() && found->second->open && !found->second->closing;
}

std::uint32_t WebSocketDoor::PeerAddress(int connection) const {
  if (!IsConnected(connection)) return 0;
  ErrorCode error;
  const auto remote =
      beast::get_lowest_layer(state_->sessions.at(connection)->ws).socket().remote_endpoint(error);
  if (error || !remote.address().is_v4()) return 0;
  return htonl(remote.address().to_v4().to_uint());
}

// Only starts the closing handshake; the disconnect event follows in a later Service.
void WebSocketDoor::Disconnect(int connection) {
  auto found = state_->sessions.find(connection);
  if (found != state_->sessions.end()) found->second->Shut();
}

std::size_t WebSocketDoor::connectionCount() const {
  std::size_t count = 0;
  // Leaves out plain HTTP requests but, unlike IsConnected, still counts sessions that are
  // closing.
  for (const auto& [id, session] : state_->sessions) count += session->open ? 1 : 0;
  return count;
}

}  // namespace hokm::net
