/*
 * Fills in Request values by moving the caller's strings; nothing is sent until Perform or
 * HttpClient::Start receives one. The time-out keeps its default.
 */
#include "platform/http/http_client.h"

namespace hokm::http {

Request Get(std::string url) {
  Request request;
  request.url = std::move(url);
  return request;
}

Request Post(std::string url, std::string body,
             std::vector<std::pair<std::string, std::string>> headers) {
  Request request;
  request.method = Method::kPost;
  request.url = std::move(url);
  request.body = std::move(body);
  request.headers = std::move(headers);
  return request;
}

}  // namespace hokm::http
