/*
 * Walks the process's open descriptors through /proc/self/fd and resizes both buffers of each IPv4
 * datagram socket bound to the wanted port. IsUdpSocketOnPort picks the sockets and SetBuffer runs
 * once per direction. A size the system refuses is not reported: the result tells only whether a
 * matching socket was seen.
 */
#include "server/socket_buffers.h"

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>

namespace hokm::server {

namespace {

bool IsUdpSocketOnPort(int fd, uint16_t port) {
  int type = 0;
  socklen_t length = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_DGRAM) {
    return false;
  }
  sockaddr_in address{};
  length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
  return address.sin_family == AF_INET && ntohs(address.sin_port) == port;
}

void SetBuffer(int fd, int forced, int plain, int bytes) {
  // The forced form passes the system's ceiling where the process may do so.
  if (setsockopt(fd, SOL_SOCKET, forced, &bytes, sizeof bytes) != 0) {
    setsockopt(fd, SOL_SOCKET, plain, &bytes, sizeof bytes);
  }
}

}  // namespace

bool EnlargeSocketBuffers(uint16_t port, int bytes) {
  DIR* descriptors = opendir("/proc/self/fd");
  if (descriptors == nullptr) return false;
  bool found = false;
  while (dirent* entry = readdir(descriptors)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    // Skips "." and "..", which strtol cannot read as numbers, and the descriptor that opendir
    // itself holds for this walk.
    if (end == entry->d_name || *end != '\0' || fd == dirfd(descriptors)) continue;
    if (!IsUdpSocketOnPort(static_cast<int>(fd), port)) continue;
    SetBuffer(static_cast<int>(fd), SO_RCVBUFFORCE, SO_RCVBUF, bytes);
    SetBuffer(static_cast<int>(fd), SO_SNDBUFFORCE, SO_SNDBUF, bytes);
    found = true;
  }
  closedir(descriptors);
  return found;
}

}  // namespace hokm::server
