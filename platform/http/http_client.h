#pragma once
// HTTP GET and POST over libcurl, in two forms: Perform blocks (for a worker thread, such as the
// server's push sender), HttpClient runs transfers side by side without ever blocking (for the
// frame loop: Poll each frame, and a finished transfer calls its callback from within Poll).
//
// Only http:// and https:// addresses are followed; redirects are not. A transfer that takes
// longer than its time-out, or whose answer is longer than kMaxBodyBytes, ends with a transport
// error and no body. An HTTP error status (4xx, 5xx) is not a transport error: the status and
// the body come back as the server sent them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hokm::http {

inline constexpr size_t kMaxBodyBytes = 1 << 20;

enum class Method { kGet, kPost };

struct Request {
  Method method = Method::kGet;
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;  // name, value
  std::string body;                                          // POST only
  uint32_t timeoutMs = 10000;
};

struct Response {
  // False when no HTTP answer arrived (address, connection, time-out, size); `error` says why.
  bool transportOk = false;
  long status = 0;  // the HTTP status when transportOk
  std::string body;
  std::string error;
  // An answer with a 2xx status.
  bool ok() const { return transportOk && status >= 200 && status < 300; }
};

Request Get(std::string url);
Request Post(std::string url, std::string body,
             std::vector<std::pair<std::string, std::string>> headers = {});

// Runs one transfer to its end on the calling thread.
Response Perform(const Request& request);

// Transfers in flight on the frame loop's thread. Not thread-safe; one per loop.
class HttpClient {
 public:
  using Done = std::function<void(Response)>;
  HttpClient();
  ~HttpClient();  // abandons unfinished transfers without calling them back
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a transfer; `done` runs exactly once, from a later Poll (even when the transfer
  // could not be started at all).
  void Start(const Request& request, Done done);
  // Moves every transfer on as far as it goes without waiting and calls back the finished ones.
  void Poll();
  size_t pending() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hokm::http
