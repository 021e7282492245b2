/*
 * Finds a loopback port by letting the kernel choose one for TCP and then probing the same number
 * for UDP. Both probe sockets are closed before the number is returned, so nothing stays reserved.
 */
#include "testing/free_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace hokm::testing {
namespace {

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Binds a socket of `type` to 127.0.0.1:port; returns the bound port, 0 on failure.
std::uint16_t BindProbe(int type, std::uint16_t port) {
  int fd = socket(AF_INET, type, 0);
  if (fd < 0) return 0;
  sockaddr_in address = Loopback(port);
  std::uint16_t bound = 0;
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    bound = ntohs(address.sin_port);
  }
  close(fd);
  return bound;
}

}  // namespace

std::uint16_t FreeLoopbackPort() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::uint16_t port = BindProbe(SOCK_STREAM, 0);
    // The TCP probe is already closed here, and TCP and UDP ports are separate spaces. A number
    // taken for UDP costs one of the 100 attempts.
    if (port != 0 && BindProbe(SOCK_DGRAM, port) == port) return port;
  }
  throw std::runtime_error("no free loopback port");
}

}  // namespace hokm::testing
