/*
 * Forwards TCP connections through a single poll loop that stamps each block of bytes with a due
 * time when it is read and sends it on once that time has come. The constructor opens the listener
 * and starts the thread; the destructor sets the stop flag, wakes the loop and joins it.
 * Connections and their queues live inside Run, so they need no lock, and only the atomics are
 * shared with callers while it runs.
 */
#include "tools/slow_proxy/slow_proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <list>
#include <vector>

namespace hokm::tools {
namespace {

using Clock = std::chrono::steady_clock;

// Turns off Nagle's algorithm, which could hold small writes back and add to the chosen delay.
// Non-blocking mode keeps one slow peer from stalling the thread that serves all the others.
void NoDelay(int fd) {
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Bytes read from one side, due on the other at `due`.
struct Chunk {
  Clock::time_point due;
  std::string bytes;
  size_t sent = 0;
};

// One way of one connection.
struct Direction {
  int from = -1, to = -1;
  std::deque<Chunk> held;
  bool readClosed = false;
};

struct Pair {
  Direction up, down;  // client to server, server to client
  // One finished way ends the whole connection, but only after its held bytes are delivered. Bytes
  // still held the other way are dropped.
  bool Done() const {
    return (up.readClosed && up.held.empty()) || (down.readClosed && down.held.empty());
  }
};

int ConnectTo(uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  // Set only after connect, which therefore blocks and reports its result directly.
  NoDelay(fd);
  return fd;
}

}  // namespace

SlowProxy::SlowProxy(uint16_t targetPort, std::chrono::microseconds delay, uint16_t listenPort)
    : targetPort_(targetPort), delayUs_(delay.count()) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(listenPort);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, 128) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    error_ = std::string("cannot listen: ") + std::strerror(errno);
    if (fd >= 0) close(fd);
    return;
  }
  // The accept loop in Run takes clients until none is left, and needs a non-blocking listener to
  // get out.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  listenFd_ = fd;
  port_ = ntohs(address.sin_port);
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // Started last, because Run uses the descriptors set above.
  thread_ = std::thread([this] { Run(); });
}

SlowProxy::~SlowProxy() {
  // The flag must be set before the wake-up, so that the loop sees it when poll returns. The
  // descriptors are closed only after the join, while no thread can be using them.
  stop_ = true;
  if (wakeFd_ >= 0) {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(wakeFd_, &one, sizeof one);
  }
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) close(listenFd_);
  if (wakeFd_ >= 0) close(wakeFd_);
}

void SlowProxy::Run() {
  std::list<Pair> pairs;
  std::vector<char> buffer(1 << 16);
  while (!stop_) {
    // Wait for readable sockets, or until the next held chunk is due.
    std::vector<pollfd> waits = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    std::vector<Direction*> readers;
    // Caps the wait at one second when nothing is due sooner.
    Clock::time_point next = Clock::now() + std::chrono::seconds(1);
    for (Pair& pair : pairs) {
      for (Direction* way : {&pair.up, &pair.down}) {
        if (!way->readClosed) {
          waits.push_back({way->from, POLLIN, 0});
          readers.push_back(way);
        }
        if (!way->held.empty() && way->held.front().due < next) next = way->held.front().due;
      }
    }
    const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(next - Clock::now());
    // Rounded up to whole milliseconds: 1500 microseconds become 2 ms. Rounding down would wake
    // the loop before the chunk is due and make it spin.
    const int timeoutMs = wait.count() <= 0 ? 0 : static_cast<int>((wait.count() + 999) / 1000);
    poll(waits.data(), waits.size(), timeoutMs);
    if (stop_) break;

    if (waits[0].revents & POLLIN) {
      for (int client; (client = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
        NoDelay(client);
        const int server = ConnectTo(targetPort_);
        if (server < 0) {
          close(client);
          continue;
        }
        // A list keeps its elements in place, so the pointers in readers stay valid as pairs are
        // added. A new pair is first polled in the next round.
        Pair& pair = pairs.emplace_back();
        pair.up.from = pair.down.to = client;
        pair.up.to = pair.down.from = server;
      }
    }
    const auto now = Clock::now();
    for (size_t i = 0; i < readers.size(); ++i) {
      // The first two entries of waits are the listener and the wake-up descriptor, so reader i is
      // at i + 2.
      if (!(waits[i + 2].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Direction& way = *readers[i];
      const ssize_t got = read(way.from, buffer.data(), buffer.size());
      if (got > 0) {
        // The due time is fixed here. After the delay is lowered, newer chunks still wait behind
        // older ones, which keeps the bytes in order.
        way.held.push_back({now + std::chrono::microseconds(delayUs_.load()),
                            std::string(buffer.data(), static_cast<size_t>(got))});
        bytes_ += static_cast<uint64_t>(got);
      } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
        way.readClosed = true;
      }
    }
    // Send what is due, in order; a full socket keeps the rest for the next round.
    for (Pair& pair : pairs) {
      for (Direction* way : {&pair.up, &pair.down}) {
        while (!way->held.empty() && way->held.front().due <= Clock::now()) {
          Chunk& chunk = way->held.front();
          const ssize_t put = send(way->to, chunk.bytes.data() + chunk.sent,
                                   chunk.bytes.size() - chunk.sent, MSG_NOSIGNAL);
          if (put < 0 && (errno == EAGAIN || errno == EINTR)) break;
          if (put < 0) {
            // The receiver is gone, so nothing held can be delivered. Emptying the queue and
            // marking the way closed makes Done true, and the pair is removed below.
            way->held.clear();
            way->readClosed = true;
            break;
          }
          chunk.sent += static_cast<size_t>(put);
          if (chunk.sent < chunk.bytes.size()) break;
          way->held.pop_front();
        }
      }
    }
    for (auto it = pairs.begin(); it != pairs.end();) {
      if (!it->Done()) {
        ++it;
        continue;
      }
      // Both ways share the same two sockets, so closing those of one way closes each exactly
      // once.
      close(it->up.from);
      close(it->up.to);
      it = pairs.erase(it);
    }
  }
  for (Pair& pair : pairs) {
    close(pair.up.from);
    close(pair.up.to);
  }
}

}  // namespace hokm::tools
