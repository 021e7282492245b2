/*
 * Builds the command-line parser and turns argv into optional values. An option that was not given
 * stays unset, which is how ResolveConfig knows to leave that setting to the environment, the file
 * or the defaults. Parsing settles syntax, number conversion and the two words of --sync; port
 * numbers and the MongoDB ranges are checked later, when ApplyCommandLine merges the result. A
 * help request and a usage error both end in the same catch block and return no options.
 */
#include "server/command_line.h"

#include <CLI/CLI.hpp>

namespace hokm::server {

namespace {

// The variable names and file keys in this text are kept by hand: a name added to or changed in
// config.cpp has to be changed here too. The secrets have no option below, so this help text is
// where a user of the program learns their names.
constexpr const char* kDescription =
    "hokm-server: the Hokm game server. Serves game clients and the administration tool over "
    "UDP and keeps accounts in a database.\n\n"
    "Every setting is taken from the first place that has it: the command line, then the "
    "environment (HOKM_PORT, HOKM_STORE, HOKM_DATABASE, HOKM_SYNC, HOKM_BIND, HOKM_CONFIG, "
    "HOKM_STORE_WORKERS, HOKM_STORE_TIMEOUT_MS, HOKM_PUSH_URL, HOKM_PUSH_TIMEOUT_MS, HOKM_WS_PORT, "
    "HOKM_WEB_ROOT), then "
    "the configuration file, then the built-in defaults.\n\n"
    "Secrets have no built-in value and are never logged. Set them in the environment or in the "
    "configuration file under the same names:\n"
    "  HOKM_ADMIN_PASSWORD     initial administrator password\n"
    "  HOKM_SHUTDOWN_PASSWORD  password of the shutdown request (refused while unset)\n"
    "  HOKM_PUSH_SERVER_KEY    push notification server key\n"
    "  HOKM_PUSH_SENDER_ID     push notification sender id\n\n"
    "The configuration file (TOML, or JSON when it starts with '{') holds flat keys: serverPort, "
    "databaseName, mongoURI, gameVersion and the other ServerSettings fields, plus store, sync, "
    "bindAddress, storeWorkers, storeTimeoutMs, pushUrl, pushTimeoutMs and the secret names "
    "above.";

}  // namespace

// exitCode is written on both paths, 0 when options are returned. Test the returned optional, not
// the code: a help request also gives 0 but returns nothing.
std::optional<CommandLineOptions> ParseCommandLine(int argc, const char* const* argv,
                                                   int& exitCode) {
  CLI::App app(kDescription, "hokm-server");
  CommandLineOptions options;
  app.add_option("--config", options.configFile, "Configuration file (TOML or JSON)")
      ->type_name("FILE");
  app.add_option("--port", options.port, "UDP port to serve on (overrides serverPort; 11500)")
      ->type_name("N");
  app.add_option("--store", options.storeUri,
                 "Database: sqlite:PATH (default sqlite:hokm-data/hokm.db, folder created on "
                 "first start) or a mongodb:// connection string")
      ->type_name("URI");
  app.add_option("--database", options.databaseName,
                 "MongoDB database name (overrides databaseName)")
      ->type_name("NAME");
  // Any other word is a usage error here. The two words must stay the ones ParseSync accepts, or
  // an option that passes this check would fail later in ApplyCommandLine.
  app.add_option("--sync", options.sync,
                 "SQLite durability: normal (committed writes survive a crash of the server) or "
                 "full (they also survive a power cut)")
      ->type_name("normal|full")
      ->check(CLI::IsMember({"normal", "full"}));
  app.add_option("--bind", options.bindAddress, "IPv4 address to bind (default: every address)")
      ->type_name("ADDRESS");
  app.add_option("--ws-port", options.wsPort,
                 "TCP port of the WebSocket door for browser clients, the same envelopes as on "
                 "UDP (default 0: closed)")
      ->type_name("N");
  app.add_option("--web-root", options.webRoot,
                 "Folder whose files the WebSocket port also serves over HTTP, such as the "
                 "browser build (build-web)")
      ->type_name("DIR");
  // The range and default here are help text. The bounds are enforced from kNumberKeys and the
  // default comes from ServerConfig, so a change there needs the same change here; the same holds
  // for --store-timeout-ms.
  app.add_option("--store-workers", options.storeWorkers,
                 "MongoDB: threads that make the database calls, each with its own connection "
                 "(1 to 64; default 4)")
      ->type_name("N");
  app.add_option("--store-timeout-ms", options.storeTimeoutMs,
                 "MongoDB: how long one database call may take before its request fails "
                 "(100 to 600000; default 5000)")
      ->type_name("MS");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& failure) {
    // CLI11 also throws for --help, as a ParseError whose status is 0. exit prints the fitting
    // text and returns the status to use.
    exitCode = app.exit(failure);
    return std::nullopt;
  }
  exitCode = 0;
  return options;
}

}  // namespace hokm::server
