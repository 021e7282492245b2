#pragma once
// The push sender: each notification becomes one POST to the push service's legacy send
// endpoint, made on a worker thread of its own so that the loop never waits on the network.
//
// The worker owns the queue's contents and its libcurl transfers; the loop only queues. The
// queue is bounded: a notification that finds it full is dropped and logged (the message it
// accompanies is delivered live all the same). Each request has a time-out, so an endpoint that
// hangs holds up later pushes by at most that long, never the loop. Every outcome is logged on
// the loop, through its inbox; the server key is never logged.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/http/http_client.h"
#include "platform/runtime/loop_inbox.h"
#include "server/push_sender.h"

namespace hokm::server {

struct PushOptions {
  std::string url;        // the endpoint; empty: nothing is pushed
  std::string serverKey;  // "Authorization: key=..."
  std::string senderId;   // "Sender: id=..."
  uint32_t timeoutMs = 5000;
  size_t queueLimit = 256;
};

// The request of one notification: the headers and the body, keys in the push service's order.
http::Request PushRequest(const PushOptions& options, const std::string& tokenId,
                          const std::string& title, const std::string& body);

class HttpPushSender final : public PushSender {
 public:
  // `inbox` receives the log lines of outcomes (run on the loop); it must outlive the sender.
  HttpPushSender(PushOptions options, LoopInbox& inbox);
  // Drops what is still queued and waits for the transfer in flight (at most its time-out).
  ~HttpPushSender() override;
  HttpPushSender(const HttpPushSender&) = delete;
  HttpPushSender& operator=(const HttpPushSender&) = delete;

  void SendNotification(const std::string& tokenId, const std::string& title,
                        const std::string& body) override;

 private:
  void Work();

  const PushOptions options_;
  LoopInbox& inbox_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<http::Request> queue_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace hokm::server
