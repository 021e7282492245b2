#pragma once
// A TCP proxy on loopback that makes a database look far away: every byte it passes, either
// way, is held for a chosen delay before it goes on. One thread serves every connection; the
// delay can be changed while it runs. Listens on 127.0.0.1 only.
//
//   SlowProxy proxy(mongoPort, std::chrono::microseconds(20000));   // 20 ms each way
//   ... connect to 127.0.0.1:proxy.port() ...
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace hokm::tools {

class SlowProxy {
 public:
  // Starts serving at once; `listenPort` 0 takes a free port. `ok()` says whether it could.
  SlowProxy(uint16_t targetPort, std::chrono::microseconds delay, uint16_t listenPort = 0);
  ~SlowProxy();
  SlowProxy(const SlowProxy&) = delete;
  SlowProxy& operator=(const SlowProxy&) = delete;

  bool ok() const { return listenFd_ >= 0; }
  const std::string& error() const { return error_; }
  uint16_t port() const { return port_; }
  // Applies to bytes read from now on.
  void SetDelay(std::chrono::microseconds delay) { delayUs_ = delay.count(); }
  // Bytes passed so far, both ways.
  uint64_t bytes() const { return bytes_; }

 private:
  void Run();

  uint16_t targetPort_;
  std::atomic<int64_t> delayUs_;
  std::atomic<uint64_t> bytes_{0};
  std::atomic<bool> stop_{false};
  int listenFd_ = -1;
  int wakeFd_ = -1;
  uint16_t port_ = 0;
  std::string error_;
  std::thread thread_;
};

}  // namespace hokm::tools
