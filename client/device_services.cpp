/*
 * Makes random identifiers once and reads them back from the plain preferences afterwards, for the
 * device and for the push token. The desktop messaging service answers its callbacks through the
 * scheduler, not inside the call, and gathers analytics events in memory.
 */
#include "client/device_services.h"

#include <random>

namespace hokm::client {

namespace {

// 24 characters from A-Z, a-z and 0-9: far too many for two installs ever to meet.
std::string FreshIdentifier() {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  // The distribution includes both ends, so 62 characters give indexes 0 to 61.
  std::uniform_int_distribution<size_t> pick(0, kAlphabet.size() - 1);
  std::string id;
  for (int i = 0; i < 24; ++i) id.push_back(kAlphabet[pick(device)]);
  return id;
}

std::string KeptIdentifier(PlainPrefs& prefs, const std::string& key) {
  std::string id = prefs.GetString(key);
  // An empty stored value counts as none, so a new identifier replaces it.
  if (!id.empty()) return id;
  id = FreshIdentifier();
  prefs.SetString(key, id);
  prefs.Save();
  return id;
}

}  // namespace

std::string DeviceIdentifier(PlainPrefs& prefs) {
  return KeptIdentifier(prefs, "deviceId");
}

void DesktopMessaging::CheckDependencies(std::function<void(bool, const std::string&)> done) {
  scheduler_.Invoke([done] { done(true, "Available"); }, 0, TimeKind::kReal);
}

void DesktopMessaging::OnTokenReceived(std::function<void(const std::string&)> listener) {
  const std::string token = KeptIdentifier(prefs_, "pushToken");
  scheduler_.Invoke([listener, token] { listener(token); }, 0, TimeKind::kReal);
}

void DesktopMessaging::LogEvent(const std::string& name,
                                const std::map<std::string, std::string>& parameters) {
  std::string line = name;
  // Parameters follow in key order: name "a" with x=1 gives "a x=1".
  for (const auto& [key, value] : parameters) line += " " + key + "=" + value;
  events_.push_back(line);
}

}  // namespace hokm::client
