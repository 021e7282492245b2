#pragma once
// The commands of hokm-admin. Each signs in as administrator on its own connection (the server
// takes administration requests only from a connection signed in so), sends its request and
// prints the result as a table, or as JSON with --json.
#include <iosfwd>
#include <string>
#include <vector>

#include "apps/hokm-admin/admin_client.h"
#include "protocol/records/settings.h"

namespace hokm::admin {

enum Exit : int { kOk = 0, kRefused = 1, kUsage = 2, kNoAnswer = 3 };

inline constexpr const char* kNoAnswerText = "no answer: wrong password or server down";

struct Session {
  AdminClient& client;
  std::string password;
  bool json = false;
  double timeoutSeconds = 5;
  std::ostream& out;
  std::ostream& err;
  int signIn = kOk;  // the outcome of the sign-in a request was sent after
};

// Signs in; the settings document of the reply in `settings`.
int Login(Session& s, protocol::Model_Settings& settings);

int RunLogin(Session& s);
int SettingsGet(Session& s);
// KEY=VALUE pairs applied to the current document, which is then sent back.
int SettingsSet(Session& s, const std::vector<std::string>& assignments);
// A JSON object of settings (as `settings get --json` prints) applied to the current document.
int SettingsLoad(Session& s, const std::string& path);
int UserFind(Session& s, bool byName, const std::string& text);
int UserBlock(Session& s, const std::string& userId, bool blocked);
int UserCoins(Session& s, const std::string& userId, int32_t amount);
int SmsSend(Session& s, const std::string& to, const std::string& title, const std::string& body,
            bool notify);
int SmsList(Session& s);
int SmsDelete(Session& s, const std::string& id);
int Passwd(Session& s, const std::string& newPassword);
// The shutdown request carries the shutdown password in `s.password`; the server answers it with
// silence either way, so a keep-alive after it tells whether it went down.
int Shutdown(Session& s);

// Applies "KEY=VALUE" to the record; false, with the reason, for an unknown key or a value of the
// wrong type.
bool ApplyAssignment(protocol::Model_Settings& settings, const std::string& assignment,
                     std::string& error);

}  // namespace hokm::admin
