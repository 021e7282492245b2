// hokm-admin: the administration tool of a running hokm-server.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>

#include "apps/hokm-admin/admin_commands.h"
#include "apps/hokm-admin/password_prompt.h"
#include "protocol/transport.h"

namespace {

using namespace hokm::admin;

// A variable that is set but empty counts as missing, so the secret is then read from standard
// input.
std::optional<std::string> Secret(const char* variable, const std::string& prompt) {
  if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') return value;
  return ReadSecret(prompt);
}

}  // namespace

// Works in a fixed order: parse the command line, check what the parser cannot, collect the
// passwords, connect, then run the one chosen command. Usage errors found before connecting return
// kUsage without reaching the server.
int main(int argc, char** argv) {
  CLI::App app(
      "hokm-admin: runs the administration of a hokm-server.\n"
      "The administrator password comes from HOKM_ADMIN_PASSWORD or is asked for; the shutdown\n"
      "password from HOKM_SHUTDOWN_PASSWORD or is asked for.",
      "hokm-admin");
  // Exactly one command is required; the groups below ask the same of their own subcommands.
  app.require_subcommand(1);
  std::string server = "127.0.0.1:11500";
  bool json = false;
  double timeout = 5;
  app.add_option("--server", server, "HOST:PORT of the server")->capture_default_str();
  app.add_flag("--json", json, "print results as JSON");
  app.add_option("--timeout", timeout, "seconds to wait for each answer")
      ->check(CLI::Range(0.1, 600.0))
      ->capture_default_str();

  auto* login = app.add_subcommand("login", "check the administrator password");
  auto* settings = app.add_subcommand("settings", "the settings document");
  settings->require_subcommand(1);
  auto* get = settings->add_subcommand("get", "show the settings");
  std::vector<std::string> assignments;
  auto* set = settings->add_subcommand("set", "change the named settings");
  set->add_option("KEY=VALUE", assignments)->required();
  std::string file;
  auto* load = settings->add_subcommand("load", "change the settings a JSON file names");
  load->add_option("FILE", file)->required()->check(CLI::ExistingFile);

  auto* user = app.add_subcommand("user", "accounts");
  user->require_subcommand(1);
  // Several subcommands write to the same id variable, which works because only one of them runs.
  std::string name, id;
  int32_t amount = 0;
  auto* find = user->add_subcommand("find", "show an account");
  auto* byName = find->add_option("--name", name, "display name");
  auto* byId = find->add_option("--id", id, "account id");
  // This rules out giving both options but not leaving out both; that is checked after parsing.
  byName->excludes(byId);
  auto* block = user->add_subcommand("block", "block an account");
  block->add_option("ID", id)->required();
  auto* unblock = user->add_subcommand("unblock", "unblock an account");
  unblock->add_option("ID", id)->required();
  auto* coins = user->add_subcommand("coins", "set an account's coin balance");
  coins->add_option("ID", id)->required();
  // A negative balance is turned away during parsing, before a password is asked for.
  coins->add_option("AMOUNT", amount)->required()->check(CLI::NonNegativeNumber);

  auto* sms = app.add_subcommand("sms", "administrator messages");
  sms->require_subcommand(1);
  std::string to, title, body;
  bool all = false, notify = false;
  auto* send = sms->add_subcommand("send", "send a message");
  auto* toOption = send->add_option("--to", to, "account id");
  auto* allFlag = send->add_flag("--all", all, "to everybody, at every sign-in until deleted");
  toOption->excludes(allFlag);
  send->add_option("--title", title)->required();
  send->add_option("--body", body)->required();
  send->add_flag("--notify", notify, "also a push notification to a connected player");
  auto* list = sms->add_subcommand("list", "the messages to everybody");
  auto* remove = sms->add_subcommand("delete", "delete a message");
  remove->add_option("ID", id)->required();
  auto* passwd = app.add_subcommand("passwd", "change the administrator password");
  auto* shutdown = app.add_subcommand("shutdown", "stop the server serving");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& failure) {
    // Help is not a failure; every usage error exits alike.
    return app.exit(failure) == 0 ? kOk : kUsage;
  }

  // Testing the texts rather than the option counts also catches an option given an empty value.
  if (*find && name.empty() && id.empty()) {
    std::cerr << "user find needs --name NAME or --id ID\n";
    return kUsage;
  }
  if (*send && !all && to.empty()) {
    std::cerr << "sms send needs --to ID or --all\n";
    return kUsage;
  }
  // The last colon separates the port, so a host may contain colons itself: "::1:11500" gives host
  // "::1" and port 11500.
  const size_t colon = server.rfind(':');
  int port = 0;
  try {
    port = colon == std::string::npos ? -1 : std::stoi(server.substr(colon + 1));
  } catch (...) {
    // stoi throws on text without a leading number and on overflow; both become -1 and fail the
    // range check below.
    port = -1;
  }
  // The upper bound protects the later cast to uint16_t, where 65537 would wrap to 1.
  if (port <= 0 || port > 65535) {
    std::cerr << "--server must be HOST:PORT\n";
    return kUsage;
  }
  // A missing colon has already been refused through port -1, so the cut position is valid.
  const std::string host = server.substr(0, colon);

  std::string newPassword;
  // The new password is read before the current one. A script that pipes in everything must
  // therefore give the new password twice and then the administrator password, if the variable
  // does not supply it.
  if (*passwd) {
    auto first = ReadSecret("new administrator password: ");
    auto second = ReadSecret("again: ");
    // Input that ends early is reported as a mismatch too. Two blank lines are equal and pass this
    // test, which is why emptiness is checked separately.
    if (!first || !second || *first != *second) {
      std::cerr << "the two passwords differ\n";
      return kUsage;
    }
    if (first->empty()) {
      std::cerr << "the new password is empty\n";
      return kUsage;
    }
    newPassword = *first;
  }
  // Shutdown has its own password and never asks for the administrator's.
  auto password = *shutdown ? Secret("HOKM_SHUTDOWN_PASSWORD", "shutdown password: ")
                            : Secret("HOKM_ADMIN_PASSWORD", "administrator password: ");
  if (!password) {
    std::cerr << "no password given\n";
    return kUsage;
  }

  // Connecting waits until all prompts are answered, since the transport is only serviced inside
  // Connect and Await and would sit idle while someone types.
  AdminClient client;
  std::string error;
  if (!client.Connect(host, static_cast<uint16_t>(port), timeout, error)) {
    std::cerr << kNoAnswerText << " (" << error << ")\n";
    return kNoAnswer;
  }
  // The members are filled in declaration order; signIn is left at kOk, which NoAnswer relies on
  // before any sign-in has been tried.
  Session s{client, *password, json, timeout, std::cout, std::cerr};
  if (*login) return RunLogin(s);
  if (*get) return SettingsGet(s);
  if (*set) return SettingsSet(s, assignments);
  if (*load) return SettingsLoad(s, file);
  // A non-empty name selects the search by name; otherwise the id is the search text.
  if (*find) return UserFind(s, !name.empty(), name.empty() ? id : name);
  if (*block) return UserBlock(s, id, true);
  if (*unblock) return UserBlock(s, id, false);
  if (*coins) return UserCoins(s, id, amount);
  if (*send) return SmsSend(s, all ? "-1" : to, title, body, notify);
  if (*list) return SmsList(s);
  if (*remove) return SmsDelete(s, id);
  if (*passwd) return Passwd(s, newPassword);
  if (*shutdown) return Shutdown(s);
  return kUsage;
}
