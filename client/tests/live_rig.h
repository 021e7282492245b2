#pragma once
// The real client (ENet connection and hub) against a real hokm-server started by the test on
// loopback with a temporary SQLite store. Each LiveClient has its own hub, view, preferences
// and scheduler, so several play in one test process.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "client/core.h"
#include "client/recording_view.h"
#include "server/tests/child_server.h"
#include "testing/free_port.h"
#include "testing/temp_dir.h"

namespace hokm::client::testing {

// Passes everything to the real transport and keeps what was sent.
class SpyLink final : public ClientLink {
 public:
  bool Connect(const std::string& host, uint16_t port, std::string* error) override {
    return inner_.Connect(host, port, error);
  }
  net::ConnectionState state() const override { return inner_.state(); }
  int connectionId() const override { return inner_.connectionId(); }
  std::vector<net::NetEvent> Service() override { return inner_.Service(); }
  bool Send(net::Channel channel, std::string_view text) override {
    auto packet = protocol::FromJson<protocol::Packet>(text);
    if (packet) sent.push_back(packet->OpCode);
    return inner_.Send(channel, text);
  }
  void Flush() override { inner_.Flush(); }

  std::vector<protocol::OPCODES> sent;

 private:
  EnetClientLink inner_;
};

class LiveServer {
 public:
  LiveServer() { Start(); }
  void Start() {
    const bool started = child_.Start({"--bind", "127.0.0.1", "--port", std::to_string(port_),
                                       "--store", "sqlite:" + (dir_.path() / "hokm.db").string()},
                                      (dir_.path() / "server.log").string());
    if (!started) ADD_FAILURE() << "hokm-server did not start";
  }
  void Kill() { child_.Kill(SIGKILL); }
  uint16_t port() const { return port_; }
  protocol::ServerSettings Settings() const {
    protocol::ServerSettings settings;
    settings.serverIP = "127.0.0.1";
    settings.serverPort = port_;
    return settings;
  }

 private:
  hokm::testing::TempDir dir_;
  uint16_t port_ = hokm::testing::FreeLoopbackPort();
  server::testing::ChildServer child_;
};

class LiveClient {
 public:
  explicit LiveClient(const LiveServer& server, MessagingService* messaging = nullptr,
                      std::string deviceId = {}) {
    if (deviceId.empty()) deviceId = "device-" + std::to_string(++devices_);
    auto owned = std::make_unique<SpyLink>();
    link = owned.get();
    net = std::make_unique<ClientBehaviourScript>(std::move(owned), server.Settings(), deviceId);
    net->InitializeServer();
    CoreServices services(*net, view, scheduler, prefs);
    services.messaging = messaging;
    core = std::make_unique<Core>(std::move(services));
    core->Start();
  }

  // Runs frames of real time until `done` holds, or `seconds` have passed.
  template <typename Pred>
  bool PumpUntil(Pred done, double seconds = 20) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    auto last = Clock::now();
    while (!done()) {
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const auto now = Clock::now();
      const double dt = std::chrono::duration<double>(now - last).count();
      last = now;
      scheduler.Advance(dt);
      net->Step(dt);
    }
    return true;
  }
  bool SignedIn(int times = 1) {
    return PumpUntil([&] { return core->signIns >= times; });
  }
  // Signs in a new device and registers `name`.
  bool Register(const std::string& name) {
    if (!SignedIn()) return false;
    view.inputs[Input::kRegisterName] = name;
    core->Register();
    return PumpUntil([&] { return core->uname == name; });
  }

  Scheduler scheduler;
  ProtectedPrefs prefs;
  RecordingView view;
  SpyLink* link = nullptr;
  std::unique_ptr<ClientBehaviourScript> net;
  std::unique_ptr<Core> core;

 private:
  static inline int devices_ = 0;
};

}  // namespace hokm::client::testing
