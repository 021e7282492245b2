/*
 * Builds a hub over a scripted link and lets a test play the server's part. The constructor
 * initializes the network side before it starts the hub; afterwards time moves only through Step,
 * which advances the scheduler first and the network second. Connect, Reply and SignIn each queue
 * an event on the link and then step, so its effects can be checked when they return. LastSent
 * reads back what the hub sent in answer.
 */
#pragma once
// A hub wired to a transport the test drives by hand, a recording view, in-memory preferences
// and a scheduler of its own.
#include <memory>

#include "client/core.h"
#include "client/recording_view.h"
#include "client/tests/fake_link.h"

namespace hokm::client::testing {

// An account as the server shows it, with the settings record in its scriptData.
inline protocol::User_Data Account(const protocol::Model_Settings& settings = {}) {
  protocol::User_Data account;
  account.userId = "ABCDEFGHIJK";
  account.userName = "guestABCDEFGHIJK";
  account.displayName = "Parvaneh";
  account.coincount = 1234567;
  account.avatar = 2;
  account.avatars = "{\"avatar0\":true,\"avatar2\":true}";
  account.cards = "1,0,1";
  account.card = 2;
  account.cardsfront = "1,1,0";
  account.cardfront = 1;
  // The settings are JSON inside JSON: their text goes into extraString, and the record around it
  // is serialized again.
  protocol::ScriptData script;
  script.extraString = protocol::ToJson(settings);
  account.scriptData = protocol::ToJson(script);
  return account;
}

struct CoreRig {
  explicit CoreRig(CatalogueSizes sizes = {}, MessagingService* messaging = nullptr,
                   http::HttpClient* http = nullptr, ClientConfig config = {},
                   const Reachability* reachability = nullptr) {
    auto owned = std::make_unique<FakeLink>();
    // Taken before the move, because net owns the link from here on.
    link = owned.get();
    net = std::make_unique<ClientBehaviourScript>(std::move(owned), config.serverSettings, "dev");
    net->InitializeServer();
    CoreServices services(*net, view, scheduler, prefs);
    services.messaging = messaging;
    services.http = http;
    services.reachability = reachability;
    services.config = std::move(config);
    services.catalogues = sizes;
    core = std::make_unique<Core>(std::move(services));
    core->Start();
  }

  void Step(double seconds = 0.025) {
    scheduler.Advance(seconds);
    net->Step(seconds);
  }
  void Connect() {
    link->Accept();
    Step();
  }
  void Reply(protocol::OPCODES code, std::string data = {}) {
    link->Reply(code, std::move(data));
    Step();
  }
  template <protocol::IsRecord T>
  void Reply(protocol::OPCODES code, const T& record) {
    link->Reply(code, record);
    Step();
  }
  void SignIn(const protocol::User_Data& account) {
    Connect();
    Reply(protocol::OPCODES::Device_LoginSuscess, account);
  }
  template <protocol::IsRecord T>
  std::optional<T> LastSent(protocol::OPCODES code) const {
    auto sent = link->SentPackets(code);
    // Empty when nothing with that code was sent; otherwise the newest packet counts.
    if (sent.empty()) return std::nullopt;
    return protocol::FromJson<T>(sent.back().Data);
  }
  static protocol::ScriptData Script(const protocol::Model_Users& request) {
    return protocol::FromJson<protocol::ScriptData>(request.scriptData)
        .value_or(protocol::ScriptData{});
  }

  // Members are destroyed in reverse order, so core and net go before the scheduler, prefs and
  // view they were given.
  Scheduler scheduler;
  ProtectedPrefs prefs;
  RecordingView view;
  FakeLink* link = nullptr;
  std::unique_ptr<ClientBehaviourScript> net;
  std::unique_ptr<Core> core;
};

}  // namespace hokm::client::testing
