// HttpClient in a browser: the browser's own fetch, which never blocks the page. Its answers
// arrive between frames and are handed out by the next Poll, as with curl. The browser follows
// redirects itself, and a service that does not allow other sites (CORS) answers as a transport
// error. Perform, the blocking form, has no place on a page and is not built here.
#include <emscripten/fetch.h>

#include <cstring>
#include <list>

#include "platform/http/http_client.h"

namespace hokm::http {

namespace {

struct Transfer {
  emscripten_fetch_t* fetch = nullptr;
  std::string body;                      // POST data, read by the browser in place
  std::vector<std::string> headerTexts;  // names and values
  std::vector<const char*> headerList;   // pointers into headerTexts, then null
  bool finished = false;
  Response response;
  HttpClient::Done done;
};

void Finished(emscripten_fetch_t* fetch) {
  auto* transfer = static_cast<Transfer*>(fetch->userData);
  transfer->finished = true;
  transfer->fetch = nullptr;
  Response& response = transfer->response;
  // Status 0: no HTTP answer (refused, blocked by the browser, timed out).
  if (fetch->status == 0) {
    response.error = "no answer from " + std::string(fetch->url ? fetch->url : "the server");
  } else if (fetch->numBytes > kMaxBodyBytes) {
    response.error = "answer longer than " + std::to_string(kMaxBodyBytes) + " bytes";
  } else {
    response.transportOk = true;
    response.status = fetch->status;
    response.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
  }
  emscripten_fetch_close(fetch);
}

bool WebAddress(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

struct HttpClient::Impl {
  std::list<Transfer> transfers;
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
  for (Transfer& transfer : impl_->transfers) {
    if (transfer.fetch != nullptr) emscripten_fetch_close(transfer.fetch);
  }
}

void HttpClient::Start(const Request& request, Done done) {
  Transfer& transfer = impl_->transfers.emplace_back();
  transfer.done = std::move(done);
  if (!WebAddress(request.url)) {
    transfer.finished = true;
    transfer.response.error = "only http:// and https:// addresses are followed";
    return;
  }
  emscripten_fetch_attr_t attributes;
  emscripten_fetch_attr_init(&attributes);
  std::strcpy(attributes.requestMethod, request.method == Method::kPost ? "POST" : "GET");
  attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attributes.timeoutMSecs = request.timeoutMs;
  attributes.userData = &transfer;
  attributes.onsuccess = Finished;
  attributes.onerror = Finished;
  for (const auto& [name, value] : request.headers) {
    transfer.headerTexts.push_back(name);
    transfer.headerTexts.push_back(value);
  }
  for (const std::string& text : transfer.headerTexts) transfer.headerList.push_back(text.c_str());
  transfer.headerList.push_back(nullptr);
  attributes.requestHeaders = transfer.headerList.data();
  if (request.method == Method::kPost) {
    transfer.body = request.body;
    attributes.requestData = transfer.body.data();
    attributes.requestDataSize = transfer.body.size();
  }
  // An address the browser refuses at once is reported before emscripten_fetch returns.
  emscripten_fetch_t* fetch = emscripten_fetch(&attributes, request.url.c_str());
  if (!transfer.finished) transfer.fetch = fetch;
}

void HttpClient::Poll() {
  std::list<Transfer> finished;
  for (auto it = impl_->transfers.begin(); it != impl_->transfers.end();) {
    auto next = std::next(it);
    if (it->finished) finished.splice(finished.end(), impl_->transfers, it);
    it = next;
  }
  for (Transfer& transfer : finished) transfer.done(std::move(transfer.response));
}

size_t HttpClient::pending() const {
  return impl_->transfers.size();
}

}  // namespace hokm::http
