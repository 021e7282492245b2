#pragma once
// An HTTP/1.1 server on 127.0.0.1 for tests: one thread, one connection at a time, every request
// answered by the test's handler and the connection closed. It records what it was sent.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hokm::testing {

struct HttpExchange {
  std::string method;
  std::string target;                          // path and query, as sent
  std::map<std::string, std::string> headers;  // names lower-cased
  std::string body;
};

struct HttpAnswer {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  bool hang = false;  // read the request, then never answer (until the server stops)
};

class LoopbackHttpServer {
 public:
  using Handler = std::function<HttpAnswer(const HttpExchange&)>;
  explicit LoopbackHttpServer(Handler handler);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  uint16_t port() const { return port_; }
  // "http://127.0.0.1:PORT"
  std::string base() const;
  std::vector<HttpExchange> exchanges() const;

 private:
  void Serve();
  void Answer(int fd);

  Handler handler_;
  int listenFd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<HttpExchange> exchanges_;
  std::thread thread_;
};

}  // namespace hokm::testing
