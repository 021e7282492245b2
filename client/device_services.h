#pragma once
// The device services the hub talks to: the messaging service (push token, analytics events)
// and the network reachability check. Desktop stand-ins come with them; a phone build puts its
// own behind the same interfaces. Every callback arrives on the frame loop.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/prefs/prefs.h"
#include "platform/runtime/scheduler.h"

namespace hokm::client {

class MessagingService {
 public:
  virtual ~MessagingService() = default;
  // Checks the service's dependencies; `done(ok, status)` follows on a later frame.
  virtual void CheckDependencies(std::function<void(bool ok, const std::string& status)> done) = 0;
  // Subscribes to the device token; it arrives once the service is ready (and again if it
  // changes).
  virtual void OnTokenReceived(std::function<void(const std::string& token)> listener) = 0;
  virtual void LogEvent(const std::string& name,
                        const std::map<std::string, std::string>& parameters) = 0;
};

// Reports ready on the next frame and hands out one token per install, kept in the plain
// preferences under "pushToken" so that it stays the same from run to run.
class DesktopMessaging final : public MessagingService {
 public:
  DesktopMessaging(Scheduler& scheduler, PlainPrefs& prefs)
      : scheduler_(scheduler), prefs_(prefs) {}
  void CheckDependencies(std::function<void(bool, const std::string&)> done) override;
  void OnTokenReceived(std::function<void(const std::string&)> listener) override;
  void LogEvent(const std::string& name,
                const std::map<std::string, std::string>& parameters) override;
  const std::vector<std::string>& events() const { return events_; }

 private:
  Scheduler& scheduler_;
  PlainPrefs& prefs_;
  std::vector<std::string> events_;
};

class Reachability {
 public:
  virtual ~Reachability() = default;
  virtual bool Reachable() const = 0;
};

// A desktop is taken to be on a network; a lost server shows as a lost connection instead.
class AlwaysReachable final : public Reachability {
 public:
  bool Reachable() const override { return true; }
};

// The device's identifier: made once per install and kept in the plain preferences under
// "deviceId".
std::string DeviceIdentifier(PlainPrefs& prefs);

}  // namespace hokm::client
