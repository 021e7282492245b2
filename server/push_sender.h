#pragma once
#include <string>

namespace hokm::server {

// Where a message that asks for it also goes out as a push notification to the addressee's
// device. The push component supplies the real sender; without one nothing is pushed.
class PushSender {
 public:
  virtual ~PushSender() = default;
  // Queues the notification; never waits for it to be delivered.
  virtual void SendNotification(const std::string& tokenId, const std::string& title,
                                const std::string& body) = 0;
};

}  // namespace hokm::server
