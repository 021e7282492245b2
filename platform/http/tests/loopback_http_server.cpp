/*
 * Runs a small HTTP server on its own thread. The constructor binds and listens before that thread
 * starts, so the port is known as soon as it returns. Serve accepts a connection, and Answer reads
 * one request through ReadRequest, records it, asks the handler and writes the reply. The waits
 * for input watch stop_, which is how the destructor gets the thread to end. Only exchanges_ is
 * shared under mutex_.
 */
#include "platform/http/tests/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace hokm::testing {

namespace {

// Waits up to `ms` for `fd` to be readable; false on time-out or when the server stops.
bool WaitReadable(int fd, int ms, const std::atomic<bool>& stop) {
  // Polls in 20 ms slices so that a stop is noticed soon. The time is rounded up to whole slices:
  // 50 gives three of them, 60 ms in all.
  for (int waited = 0; waited < ms && !stop; waited += 20) {
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, 20) > 0) return true;
  }
  return false;
}

// Gathers bytes until the headers and the whole body are in. False when the peer closes, a read
// fails, the server stops or no data comes for 5 seconds; `out` may then be partly filled.
bool ReadRequest(int fd, HttpExchange& out, const std::atomic<bool>& stop) {
  std::string data;
  char buffer[4096];
  size_t headerEnd = std::string::npos;
  size_t length = 0;
  while (true) {
    // The headers are parsed once; later rounds only wait for the body. Without a content-length
    // the length stays 0 and the body is empty.
    if (headerEnd == std::string::npos) {
      headerEnd = data.find("\r\n\r\n");
      if (headerEnd != std::string::npos) {
        std::istringstream lines(data.substr(0, headerEnd));
        std::string line;
        std::getline(lines, line);
        std::istringstream first(line);
        first >> out.method >> out.target;
        while (std::getline(lines, line)) {
          // getline splits at the line feed only, so the carriage return is still there.
          if (!line.empty() && line.back() == '\r') line.pop_back();
          const size_t colon = line.find(':');
          if (colon == std::string::npos) continue;
          std::string name = line.substr(0, colon);
          std::transform(name.begin(), name.end(), name.begin(),
                         [](unsigned char c) { return std::tolower(c); });
          std::string value = line.substr(colon + 1);
          value.erase(0, value.find_first_not_of(' '));
          // A repeated header keeps its last value.
          out.headers[name] = value;
        }
        if (auto it = out.headers.find("content-length"); it != out.headers.end()) {
          length = std::stoul(it->second);
        }
      }
    }
    // The 4 is the blank line's "\r\n\r\n". With headerEnd 60 and length 10, 74 bytes are needed;
    // bytes beyond them are ignored.
    if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + length) {
      out.body = data.substr(headerEnd + 4, length);
      return true;
    }
    if (!WaitReadable(fd, 5000, stop)) return false;
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    data.append(buffer, static_cast<size_t>(got));
  }
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname reads back below.
  address.sin_port = 0;
  ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listenFd_, 16);
  socklen_t size = sizeof address;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
  // Started last, because Serve uses listenFd_ at once.
  thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // The flag must be set before the join, or Serve would never return. The socket is closed after
  // it, since the thread polls it until then.
  stop_ = true;
  thread_.join();
  ::close(listenFd_);
}

std::string LoopbackHttpServer::base() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<HttpExchange> LoopbackHttpServer::exchanges() const {
  std::lock_guard lock(mutex_);
  return exchanges_;
}

void LoopbackHttpServer::Serve() {
  while (!stop_) {
    if (!WaitReadable(listenFd_, 50, stop_)) continue;
    const int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    Answer(fd);
    ::close(fd);
  }
}

void LoopbackHttpServer::Answer(int fd) {
  HttpExchange exchange;
  if (!ReadRequest(fd, exchange, stop_)) return;
  {
    std::lock_guard lock(mutex_);
    // Recorded before the handler runs, so a request left hanging is listed too. The lock ends
    // with this block, so the handler may itself call exchanges().
    exchanges_.push_back(exchange);
  }
  const HttpAnswer answer = handler_(exchange);
  // A hanging answer holds up the only server thread, so no other connection is served until the
  // stop.
  if (answer.hang) {
    while (!stop_) WaitReadable(fd, 50, stop_);
    return;
  }
  std::string text = "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) +
                     "\r\nContent-Type: " + answer.contentType +
                     "\r\nContent-Length: " + std::to_string(answer.body.size()) +
                     "\r\nConnection: close\r\n\r\n" + answer.body;
  size_t sent = 0;
  while (sent < text.size()) {
    // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a client that has
    // gone away into an error here instead of a SIGPIPE that would end the process.
    const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

}  // namespace hokm::testing
