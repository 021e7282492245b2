#pragma once
#include <cstdint>

namespace hokm::server {

// Gives the UDP socket bound to `port` in this process receive and send buffers of `bytes`.
// Thousands of clients share the server's one socket; with the system's default buffer a burst
// of their datagrams that arrives while a frame is busy overflows it and is lost. The
// transport does not expose its socket, so it is found among the process's descriptors by its
// bound port. Returns whether a socket was found.
bool EnlargeSocketBuffers(uint16_t port, int bytes);

}  // namespace hokm::server
