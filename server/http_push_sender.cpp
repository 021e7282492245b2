/*
 * Builds each notification into a complete POST request on the calling thread and performs the
 * requests one at a time on a worker thread. SendNotification queues a request under the mutex and
 * wakes the worker; Work takes requests in order of arrival, performs each with the mutex released
 * and posts the outcome to the inbox as a log line. The mutex guards the queue and the stop flag.
 */
#include "server/http_push_sender.h"

#include <nlohmann/json.hpp>

#include "platform/runtime/log.h"

namespace hokm::server {

http::Request PushRequest(const PushOptions& options, const std::string& tokenId,
                          const std::string& title, const std::string& body) {
  nlohmann::ordered_json notification;
  notification["title"] = title;
  notification["body"] = body;
  notification["icon"] = "";
  notification["click_action"] = "";
  notification["sound"] = "";
  nlohmann::ordered_json message;
  message["notification"] = std::move(notification);
  message["to"] = tokenId;
  // Texts that are not valid UTF-8 are mended rather than refused: the push is a courtesy.
  std::string text = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // libcurl adds Content-Length from the body it is given.
  return http::Post(options.url, std::move(text),
                    {{"Content-Type", "application/json"},
                     {"Authorization", "key=" + options.serverKey},
                     {"Sender", "id=" + options.senderId}});
}

// The thread may enter Work before this constructor returns, so worker_ must stay the last member
// declared: members are built in declaration order, and Work needs the mutex, the queue and the
// flag.
HttpPushSender::HttpPushSender(PushOptions options, LoopInbox& inbox)
    : options_(std::move(options)), inbox_(inbox), worker_([this] { Work(); }) {}

HttpPushSender::~HttpPushSender() {
  {
    // Set under the mutex, or the worker could test the flag, miss the change and sleep through
    // the notify, and join would wait for ever.
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_one();
  worker_.join();
}

void HttpPushSender::SendNotification(const std::string& tokenId, const std::string& title,
                                      const std::string& body) {
  http::Request request = PushRequest(options_, tokenId, title, body);
  request.timeoutMs = options_.timeoutMs;
  {
    std::lock_guard lock(mutex_);
    // The request being performed has already left the queue and does not count towards the limit.
    if (queue_.size() >= options_.queueLimit) {
      Log("Push Dropped: queue full");
      return;
    }
    queue_.push_back(std::move(request));
  }
  wake_.notify_one();
}

void HttpPushSender::Work() {
  for (;;) {
    http::Request request;
    {
      std::unique_lock lock(mutex_);
      // The condition is tested before sleeping too, so a request queued during a transfer is not
      // missed.
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      request = std::move(queue_.front());
      queue_.pop_front();
    }
    http::Response response = http::Perform(request);
    std::string line = response.ok() ? "Push Sent: HTTP " + std::to_string(response.status)
                       : response.transportOk
                           ? "Push Failed: HTTP " + std::to_string(response.status)
                           : "Push Failed: " + response.error;
    inbox_.Post([line = std::move(line)] { Log(line); });
  }
}

}  // namespace hokm::server
