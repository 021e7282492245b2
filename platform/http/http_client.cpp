/*
 * Runs HTTP transfers through libcurl, either one at a time or many on one loop. Both ways share
 * the same path: Prepare configures a Transfer, WriteBody collects its answer, and Finish turns
 * curl's result into a Response. HttpClient keeps transfers in lists and moves them by splicing,
 * since curl holds pointers into each one. A transfer leaves the running list before its callback
 * is made.
 */
#include "platform/http/http_client.h"

#include <curl/curl.h>

#include <list>
#include <mutex>

namespace hokm::http {

namespace {

void EnsureCurl() {
  // Perform may be called from several threads, so the process-wide set-up is guarded to run once.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What one easy handle owns while its transfer runs.
struct Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;  // POST data: curl reads it in place, so it lives as long as the handle
  Response response;
  bool tooLong = false;
  HttpClient::Done done;
  char errorText[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    // The handle goes first because it still points at the header list, which curl does not copy.
    if (easy != nullptr) curl_easy_cleanup(easy);
    if (headers != nullptr) curl_slist_free_all(headers);
  }
};

size_t WriteBody(char* data, size_t size, size_t count, void* context) {
  auto* transfer = static_cast<Transfer*>(context);
  const size_t bytes = size * count;
  // An answer of exactly kMaxBodyBytes (1048576) passes; one byte more stops the transfer. The
  // flag lets Finish tell this from other write errors.
  if (transfer->response.body.size() + bytes > kMaxBodyBytes) {
    transfer->tooLong = true;
    return 0;  // makes curl stop with a write error
  }
  transfer->response.body.append(data, bytes);
  return bytes;
}

// Sets up `transfer` for `request`; false (with the reason in the response) when curl refuses.
bool Prepare(Transfer& transfer, const Request& request) {
  transfer.easy = curl_easy_init();
  if (transfer.easy == nullptr) {
    transfer.response.error = "curl could not start a transfer";
    return false;
  }
  CURL* easy = transfer.easy;
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps curl from using signals for time-outs, which would be unsafe in a program with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
  // These pointers into `transfer` mean it must stay at the same address until the handle is
  // cleaned up.
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
  for (const auto& [name, value] : request.headers) {
    transfer.headers = curl_slist_append(transfer.headers, (name + ": " + value).c_str());
  }
  if (request.method == Method::kPost) {
    transfer.body = request.body;
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.body.data());
    // The explicit size lets a body contain zero bytes; otherwise curl would measure it up to the
    // first one.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(transfer.body.size()));
    // curl would otherwise wait a second for a "100 Continue" before sending a larger body.
    transfer.headers = curl_slist_append(transfer.headers, "Expect:");
  }
  // Set after the last append, because the list's head is null until the first header is added.
  if (transfer.headers != nullptr) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
  return true;
}

void Finish(Transfer& transfer, CURLcode code) {
  Response& response = transfer.response;
  if (code == CURLE_OK) {
    response.transportOk = true;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
    return;
  }
  response.transportOk = false;
  // Drops whatever part of the answer had arrived before the failure.
  response.body.clear();
  if (transfer.tooLong) {
    response.error = "answer longer than " + std::to_string(kMaxBodyBytes) + " bytes";
  } else {
    response.error = transfer.errorText[0] != '\0' ? transfer.errorText : curl_easy_strerror(code);
  }
}

}  // namespace

Response Perform(const Request& request) {
  EnsureCurl();
  Transfer transfer;
  if (!Prepare(transfer, request)) return transfer.response;
  Finish(transfer, curl_easy_perform(transfer.easy));
  return transfer.response;
}

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  // A list keeps each element's address fixed while others are added or removed.
  std::list<Transfer> running;
  std::list<Transfer> refused;  // could not start; called back on the next Poll
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
  EnsureCurl();
  impl_->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
  for (Transfer& transfer : impl_->running) {
    // Handles are detached before they are cleaned up, and the multi handle goes last, the order
    // curl asks for.
    curl_multi_remove_handle(impl_->multi, transfer.easy);
  }
  impl_->running.clear();
  if (impl_->multi != nullptr) curl_multi_cleanup(impl_->multi);
}

void HttpClient::Start(const Request& request, Done done) {
  Transfer& transfer = impl_->running.emplace_back();
  transfer.done = std::move(done);
  bool started = impl_->multi != nullptr && Prepare(transfer, request);
  if (started && curl_multi_add_handle(impl_->multi, transfer.easy) != CURLM_OK) {
    transfer.response.error = "curl could not queue the transfer";
    started = false;
  }
  if (!started) {
    // Prepare and a failed queueing set their own reasons, so this one covers a missing multi
    // handle.
    if (transfer.response.error.empty()) transfer.response.error = "curl is not available";
    // The new transfer is the last in the list; splicing moves its node without copying it, and
    // Poll reports it later.
    impl_->refused.splice(impl_->refused.end(), impl_->running, std::prev(impl_->running.end()));
  }
}

void HttpClient::Poll() {
  std::list<Transfer> finished;
  finished.splice(finished.end(), impl_->refused);
  if (impl_->multi != nullptr && !impl_->running.empty()) {
    int stillRunning = 0;
    curl_multi_perform(impl_->multi, &stillRunning);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(impl_->multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* transfer = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
      // The result is read before the handle is removed, because removal invalidates `message`.
      Finish(*transfer, message->data.result);
      curl_multi_remove_handle(impl_->multi, transfer->easy);
      for (auto it = impl_->running.begin(); it != impl_->running.end(); ++it) {
        // The private pointer gives the element's address, but splicing needs its iterator, hence
        // the search.
        if (&*it == transfer) {
          finished.splice(finished.end(), impl_->running, it);
          break;
        }
      }
    }
  }
  // Callbacks run last, so one that starts a new transfer does not disturb this pass.
  for (Transfer& transfer : finished) {
    if (transfer.done) transfer.done(std::move(transfer.response));
  }
}

size_t HttpClient::pending() const {
  // Refused transfers count too, so a loop that polls until this is 0 also delivers their
  // callbacks.
  return impl_->running.size() + impl_->refused.size();
}

}  // namespace hokm::http
