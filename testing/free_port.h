#pragma once
#include <cstdint>

namespace hokm::testing {

// A port on 127.0.0.1 that the OS has just handed out and that was free for both UDP and TCP.
// Another process may still take it before the caller binds it; callers that can bind port 0
// and read the port back should prefer that.
std::uint16_t FreeLoopbackPort();

}  // namespace hokm::testing
