/*
 * Merges defaults, configuration file, environment and command line into one ServerConfig.
 * ResolveConfig applies them from weakest to strongest, so each source simply overwrites what the
 * earlier ones set, and the first failure stops the merge with a reason in error. Values are
 * range-checked as each source is applied, while the store address and push endpoint are checked
 * once at the end, on the value that won. The key tables let the sources share names, targets and
 * limits. Separate helpers describe the store for the log with credentials masked.
 */
#include "server/config.h"

#include <charconv>
#include <cstdlib>
#include <limits>

#include "server/config_file.h"

namespace hokm::server {

namespace {

using nlohmann::json;

// The same name serves as the file key and as the environment variable.
struct SecretKey {
  const char* name;
  std::string Secrets::*member;
};
constexpr SecretKey kSecretKeys[] = {
    {"HOKM_ADMIN_PASSWORD", &Secrets::adminPassword},
    {"HOKM_SHUTDOWN_PASSWORD", &Secrets::shutdownPassword},
    {"HOKM_PUSH_SERVER_KEY", &Secrets::pushServerKey},
    {"HOKM_PUSH_SENDER_ID", &Secrets::pushSenderId},
};

// Whole-number settings with their names in each source and their range.
struct NumberKey {
  const char* file;
  const char* env;
  // Empty when the setting has no command-line option.
  const char* cli;
  int ServerConfig::*member;
  // Both bounds are inclusive.
  int min, max;
};
// ApplyCommandLine picks entries 0 and 1 by position, so new entries belong after them. The file
// and environment loops walk the whole table and need no change for a new entry.
constexpr NumberKey kNumberKeys[] = {
    {"storeWorkers", "HOKM_STORE_WORKERS", "--store-workers", &ServerConfig::storeWorkers, 1, 64},
    {"storeTimeoutMs", "HOKM_STORE_TIMEOUT_MS", "--store-timeout-ms", &ServerConfig::storeTimeoutMs,
     100, 600000},
    {"pushTimeoutMs", "HOKM_PUSH_TIMEOUT_MS", "", &ServerConfig::pushTimeoutMs, 100, 60000},
};

std::string RangeError(const char* name, const NumberKey& key) {
  return std::string(name) + " must be a whole number from " + std::to_string(key.min) + " to " +
         std::to_string(key.max);
}

// Leaves out untouched when the word is unknown; matching is case-sensitive.
bool ParseSync(const std::string& text, SyncMode& out) {
  if (text == "normal")
    out = SyncMode::kNormal;
  else if (text == "full")
    out = SyncMode::kFull;
  else
    return false;
  return true;
}

// Takes 64 bits so that a large number is compared before it is narrowed to int. Zero is accepted.
bool ValidPort(int64_t port) {
  return port >= 0 && port <= 65535;
}

// The whole text must be digits: from_chars skips no leading space and takes no plus sign, and the
// end check rejects leftovers. "11500" passes, "80x" stops at the x and fails, and "70000" parses
// but is out of range. out changes only on success.
bool ParsePort(const std::string& text, int& out) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !ValidPort(value)) return false;
  out = static_cast<int>(value);
  return true;
}

// One ServerSettings field from a file value, checked against the field's type.
template <typename V>
bool AssignSetting(const json& value, V& field) {
  if constexpr (std::is_same_v<V, bool>) {
    if (!value.is_boolean()) return false;
    field = value.get<bool>();
  } else if constexpr (std::is_same_v<V, int32_t>) {
    if (!value.is_number_integer()) return false;
    const int64_t wide = value.get<int64_t>();
    // Compared at 64 bits before the cast: 3000000000 fits int64_t but exceeds 2147483647, so it
    // is refused instead of wrapping.
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
      return false;
    field = static_cast<int32_t>(wide);
  } else if constexpr (std::is_same_v<V, std::string>) {
    if (!value.is_string()) return false;
    field = value.get<std::string>();
  } else {
    // A settings field of any other type cannot be set from the file; ApplySettingsKey then
    // reports a wrong type.
    return false;
  }
  return true;
}

// 0: not a settings field; 1: assigned; -1: wrong type.
int ApplySettingsKey(const std::string& key, const json& value, protocol::ServerSettings& s) {
  int result = 0;
  protocol::ForEachField(s, [&](std::string_view name, protocol::FieldKind, auto& field) {
    // ForEachField gives no way to stop here, so the test on result makes later fields do nothing
    // once one has matched.
    if (result == 0 && name == key) result = AssignSetting(value, field) ? 1 : -1;
  });
  return result;
}

// Tries the ServerSettings fields first, then secrets, ranged numbers and the remaining text keys.
// A settings field would therefore shadow a later key of the same name. A key that matches nothing
// is an error, so a misspelt setting stops the load instead of being ignored.
bool ApplyFileKey(const std::string& key, const json& value, ServerConfig& out, bool& sawStore,
                  std::string& error) {
  const int setting = ApplySettingsKey(key, value, out.settings);
  if (setting == 1) return true;
  if (setting == -1) {
    error = "\"" + key + "\" has the wrong type";
    return false;
  }
  auto needText = [&](std::string& target) {
    if (!value.is_string()) {
      error = "\"" + key + "\" must be a text";
      return false;
    }
    target = value.get<std::string>();
    return true;
  };
  for (const SecretKey& secret : kSecretKeys) {
    if (key == secret.name) return needText(out.secrets.*(secret.member));
  }
  for (const NumberKey& number : kNumberKeys) {
    if (key != number.file) continue;
    if (!value.is_number_integer() || value.get<int64_t>() < number.min ||
        value.get<int64_t>() > number.max) {
      error = RangeError(("\"" + key + "\"").c_str(), number);
      return false;
    }
    out.*(number.member) = static_cast<int>(value.get<int64_t>());
    return true;
  }
  // The comma sets sawStore before the text is checked. ApplyFile needs the flag to tell an
  // explicit store from the built-in default already in storeUri.
  if (key == "store") return sawStore = true, needText(out.storeUri);
  if (key == "bindAddress") return needText(out.bindAddress);
  if (key == "pushUrl") return needText(out.pushUrl);
  if (key == "sync") {
    std::string text;
    if (!needText(text)) return false;
    if (ParseSync(text, out.sync)) return true;
    error = "\"sync\" must be \"normal\" or \"full\"";
    return false;
  }
  error = "unknown setting \"" + key + "\"";
  return false;
}

bool ApplyFile(const std::string& path, ServerConfig& out, std::string& error) {
  std::string why;
  auto file = ReadConfigFile(path, why);
  if (!file) {
    error = why;
    return false;
  }
  bool sawStore = false;
  for (auto& [key, value] : file->items()) {
    if (!ApplyFileKey(key, value, out, sawStore, why)) {
      error = path + ": " + why;
      return false;
    }
  }
  // A configuration written for a MongoDB deployment names its database by mongoURI alone.
  if (!sawStore && file->contains("mongoURI")) out.storeUri = out.settings.mongoURI;
  // AssignSetting checks just the int32_t range, so a serverPort of 70000 gets this far and is
  // caught here.
  if (!ValidPort(out.settings.serverPort)) {
    error = path + ": \"serverPort\" must be between 0 and 65535";
    return false;
  }
  return true;
}

// A variable that env reports as absent leaves the value from the file or the defaults. With
// ProcessEnvironment an empty variable counts as absent, so it cannot be used to blank out a file
// setting.
bool ApplyEnvironment(const EnvLookup& env, ServerConfig& out, std::string& error) {
  for (const SecretKey& secret : kSecretKeys) {
    if (auto value = env(secret.name)) out.secrets.*(secret.member) = *value;
  }
  if (auto port = env("HOKM_PORT")) {
    if (!ParsePort(*port, out.settings.serverPort)) {
      error = "HOKM_PORT must be a port number between 0 and 65535";
      return false;
    }
  }
  for (const NumberKey& number : kNumberKeys) {
    auto text = env(number.env);
    if (!text) continue;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // As in ParsePort, the whole text must be a number. HOKM_STORE_WORKERS=65 parses but exceeds
    // the table's 64, and the error names the variable with its range.
    if (ec != std::errc() || end != text->data() + text->size() || value < number.min ||
        value > number.max) {
      error = RangeError(number.env, number);
      return false;
    }
    out.*(number.member) = static_cast<int>(value);
  }
  if (auto store = env("HOKM_STORE")) out.storeUri = *store;
  if (auto database = env("HOKM_DATABASE")) out.settings.databaseName = *database;
  if (auto bind = env("HOKM_BIND")) out.bindAddress = *bind;
  if (auto push = env("HOKM_PUSH_URL")) out.pushUrl = *push;
  if (auto port = env("HOKM_WS_PORT")) {
    if (!ParsePort(*port, out.wsPort)) {
      error = "HOKM_WS_PORT must be a port number between 0 and 65535";
      return false;
    }
  }
  if (auto root = env("HOKM_WEB_ROOT")) out.webRoot = *root;
  if (auto sync = env("HOKM_SYNC")) {
    if (!ParseSync(*sync, out.sync)) {
      error = "HOKM_SYNC must be \"normal\" or \"full\"";
      return false;
    }
  }
  return true;
}

// Runs last among the sources, so an option given here wins over all the others.
bool ApplyCommandLine(const CommandLineOptions& cli, ServerConfig& out, std::string& error) {
  if (cli.port) {
    if (!ValidPort(*cli.port)) {
      error = "--port must be between 0 and 65535";
      return false;
    }
    out.settings.serverPort = *cli.port;
  }
  // The pairs hold references into cli and kNumberKeys, so nothing is copied. pushTimeoutMs is
  // absent because it has no option.
  const std::pair<const std::optional<int>&, const NumberKey&> numbers[] = {
      {cli.storeWorkers, kNumberKeys[0]}, {cli.storeTimeoutMs, kNumberKeys[1]}};
  for (const auto& [given, number] : numbers) {
    if (!given) continue;
    if (*given < number.min || *given > number.max) {
      error = RangeError(number.cli, number);
      return false;
    }
    out.*(number.member) = *given;
  }
  if (cli.storeUri) out.storeUri = *cli.storeUri;
  if (cli.databaseName) out.settings.databaseName = *cli.databaseName;
  if (cli.bindAddress) out.bindAddress = *cli.bindAddress;
  if (cli.wsPort) {
    if (!ValidPort(*cli.wsPort)) {
      error = "--ws-port must be between 0 and 65535";
      return false;
    }
    out.wsPort = *cli.wsPort;
  }
  if (cli.webRoot) out.webRoot = *cli.webRoot;
  if (cli.sync && !ParseSync(*cli.sync, out.sync)) {
    error = "--sync must be normal or full";
    return false;
  }
  return true;
}

// Judges the merged address, whichever source it came from, and accepts it by its prefix alone;
// nothing is opened or contacted here.
bool ValidateStore(ServerConfig& out, std::string& error) {
  const std::string& uri = out.storeUri;
  if (uri.rfind("sqlite:", 0) == 0) {
    // "sqlite:" is 7 characters long, so a longer text has at least one character of path.
    if (uri.size() > 7) return true;
    error = "the store \"sqlite:\" needs a file path, as in sqlite:hokm-data/hokm.db";
    return false;
  }
  if (uri.rfind("mongodb://", 0) == 0 || uri.rfind("mongodb+srv://", 0) == 0) {
    // Keeps mongoURI equal to the store in use, since storeUri may have come from the environment
    // or the command line while the file named another address.
    out.settings.mongoURI = uri;
    if (!out.settings.databaseName.empty()) return true;
    error = "a MongoDB store needs a database name (--database NAME)";
    return false;
  }
  error = "the store must be sqlite:PATH or a mongodb:// connection string, not \"" +
          MaskCredentials(uri) + "\"";
  return false;
}

}  // namespace

EnvLookup ProcessEnvironment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    // Copied at once, because the buffer getenv points to can change with later changes to the
    // environment.
    return std::string(value);
  };
}

// On failure out may hold a partly merged configuration and should not be used. A value out of
// range in a weaker source fails even if a stronger one would replace it, but a bad store address
// in the file does no harm when --store overrides it.
bool ResolveConfig(const CommandLineOptions& cli, const EnvLookup& env, ServerConfig& out,
                   std::string& error) {
  out = ServerConfig{};
  std::optional<std::string> configFile = cli.configFile;
  // HOKM_CONFIG is consulted only without --config. With neither, no file is read and the defaults
  // stand.
  if (!configFile) configFile = env("HOKM_CONFIG");
  if (configFile && !ApplyFile(*configFile, out, error)) return false;
  if (!ApplyEnvironment(env, out, error) || !ApplyCommandLine(cli, out, error) ||
      !ValidateStore(out, error)) {
    return false;
  }
  if (!out.pushUrl.empty() && out.pushUrl.rfind("http://", 0) != 0 &&
      out.pushUrl.rfind("https://", 0) != 0) {
    error = "the push endpoint must be an http:// or https:// address";
    return false;
  }
  return true;
}

std::string MaskCredentials(const std::string& uri) {
  const size_t scheme = uri.find("://");
  if (scheme == std::string::npos) return uri;
  const size_t hostStart = scheme + 3;
  const size_t hostEnd = uri.find_first_of("/?", hostStart);
  const size_t at = uri.rfind('@', hostEnd == std::string::npos ? uri.size() : hostEnd);
  if (at == std::string::npos || at < hostStart) return uri;
  return uri.substr(0, hostStart) + "***" + uri.substr(at);
}

// Expects a configuration that ResolveConfig accepted: any store that is not SQLite is described
// as MongoDB.
std::string DescribeForLog(const ServerConfig& config) {
  std::string line = "store " + MaskCredentials(config.storeUri);
  if (config.storeUri.rfind("sqlite:", 0) == 0) {
    line += config.sync == SyncMode::kFull ? " (sync full)" : " (sync normal)";
  } else {
    line += ", database " + config.settings.databaseName + ", " +
            std::to_string(config.storeWorkers) + " store workers, calls time out after " +
            std::to_string(config.storeTimeoutMs) + " ms";
  }
  return line;
}

}  // namespace hokm::server
