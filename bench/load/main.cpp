// hokm-load: drives a running hokm-server with many concurrent ENet clients and prints one JSON
// object with the throughput and round-trip times per request code.
#include <sys/resource.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "bench/load/latency_stats.h"
#include "bench/load/load_client.h"
#include "bench/load/match_client.h"
#include "platform/net/enet_host_io.h"
#include "protocol/transport.h"

namespace hokm::load {
namespace {

struct Options {
  std::string server = "127.0.0.1:11500";
  int clients = 100;
  double seconds = 10;
  std::string scenario = "signin";
  int threads = 4;
  double connectSeconds = 60;
  double rate = 0;
  double warmupSeconds = 0;
};

// Each worker holds one UDP socket; the limit is raised in case a platform gives every
// connection its own descriptor.
void RaiseOpenFileLimit(int clients) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  const rlim_t wanted = static_cast<rlim_t>(clients) + 256;
  if (limit.rlim_cur >= wanted) return;
  limit.rlim_cur = std::min(wanted, limit.rlim_max);
  if (setrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur < wanted) {
    std::fprintf(stderr, "hokm-load: open-file limit %llu is below the %llu needed\n",
                 static_cast<unsigned long long>(limit.rlim_cur),
                 static_cast<unsigned long long>(wanted));
  }
}

constexpr int kSocketBuffer = 4 << 20;

struct Shared {
  std::atomic<int> ready{0};
  std::atomic<int> connected{0};
  std::atomic<bool> running{false};
  std::atomic<bool> measuring{false};
  std::atomic<bool> done{false};
};

// One worker: one ENet host holding its share of the connections. It waits in the socket (at
// most a millisecond), hands each arrival to its client, then lets every client send what is due.
class Worker {
 public:
  Worker(std::vector<std::unique_ptr<SimClient>> clients) : clients_(std::move(clients)) {}

  Samples Drive(const std::string& host, uint16_t port, double connectSeconds, Shared& shared) {
    Samples samples;
    host_ = enet_host_create(nullptr, clients_.size(), 2, 0, 0);
    if (host_ == nullptr) {
      ++shared.ready;
      return samples;
    }
    host_->maximumPacketSize = protocol::transport::kClientReceiveCapacity;
    // Hundreds of connections share this socket: a burst of replies must not overflow it.
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, kSocketBuffer);
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, kSocketBuffer);
    ENetAddress address{};
    enet_address_set_host_ip(&address, host.c_str());
    address.port = port;
    for (auto& client : clients_) {
      ENetPeer* peer = enet_host_connect(host_, &address, 2, 0);
      if (peer == nullptr) continue;
      peer->data = client.get();
      client->Attach(peer);
    }
    const auto connectDeadline = Clock::now() + std::chrono::duration<double>(connectSeconds);
    while (connected_ < clients_.size() && Clock::now() < connectDeadline) Pump(false, samples);
    shared.connected += static_cast<int>(connected_);
    ++shared.ready;
    bool wasRunning = false;
    while (!shared.done.load()) {
      const bool running = shared.running.load();
      const bool measuring = shared.measuring.load();
      Pump(measuring, samples);
      const auto now = Clock::now();
      // Ticking every client on every arrival cost more than the rest of the tool.
      if (now < nextTick_ && running == wasRunning) continue;
      wasRunning = running;
      nextTick_ = Clock::time_point::max();
      for (auto& client : clients_) {
        client->Tick(now, running, measuring, samples);
        nextTick_ = std::min(nextTick_, client->NextDue());
      }
      enet_host_flush(host_);
    }
    for (auto& client : clients_) {
      if (client->connected()) enet_peer_disconnect(client->peer(), 0);
    }
    for (int i = 0; i < 50; ++i) Pump(false, samples);
    enet_host_destroy(host_);
    return samples;
  }

 private:
  // Serves the host the way the server does: waits in the socket (at most a millisecond), then
  // takes what has arrived in one pass instead of calling ENet again for every event.
  void Pump(bool measuring, Samples& samples) {
    net::ServiceHost(host_, 1, [&](const ENetEvent& event) {
      auto* client = static_cast<SimClient*>(event.peer->data);
      const auto now = Clock::now();
      switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
          // The time-outs of a game client, so a stalled server shows as lost connections.
          enet_peer_timeout(event.peer, 0, 5000, 10000);
          // Phones that connected at different times do not send their heartbeats in step, but
          // these clients all connected at once: a spread of a tenth keeps them apart.
          enet_peer_ping_interval(event.peer, 500 - (client ? client->index() * 37 % 51 : 0));
          ++connected_;
          if (client) client->OnConnect();
          nextTick_ = Clock::time_point::min();
          break;
        case ENET_EVENT_TYPE_RECEIVE:
          if (client) {
            client->OnReceive(std::string_view(reinterpret_cast<const char*>(event.packet->data),
                                               event.packet->dataLength),
                              now, measuring, samples);
            nextTick_ = std::min(nextTick_, client->NextDue());
          }
          break;
        case ENET_EVENT_TYPE_DISCONNECT:
          if (client && client->connected()) --connected_;
          if (client) client->OnDisconnect();
          break;
        default:
          break;
      }
    });
  }

  std::vector<std::unique_ptr<SimClient>> clients_;
  ENetHost* host_ = nullptr;
  size_t connected_ = 0;
  Clock::time_point nextTick_ = Clock::time_point::min();
};

nlohmann::json Report(const Options& options, Samples& samples, double seconds, int connected) {
  nlohmann::json ops = nlohmann::json::object();
  int64_t total = 0;
  int64_t timeouts = 0;
  for (auto& [code, op] : samples) {
    std::sort(op.millis.begin(), op.millis.end());
    const auto count = static_cast<int64_t>(op.millis.size());
    total += count;
    timeouts += op.timeouts;
    ops[code == kRelayKey ? "relay" : std::to_string(code)] = {
        {"count", count},
        {"rps", count / seconds},
        {"p50_ms", Quantile(op.millis, 0.50)},
        {"p99_ms", Quantile(op.millis, 0.99)},
        {"timeouts", op.timeouts}};
  }
  return {{"clients", options.clients},   {"seconds", seconds},
          {"total_rps", total / seconds}, {"ops", ops},
          {"connected", connected},       {"timeouts", timeouts},
          {"scenario", options.scenario}, {"rate", options.rate}};
}

int Run(const Options& options) {
  const size_t colon = options.server.rfind(':');
  if (colon == std::string::npos) {
    std::fprintf(stderr, "hokm-load: --server must be HOST:PORT\n");
    return 2;
  }
  const std::string host = options.server.substr(0, colon);
  const int port = std::atoi(options.server.c_str() + colon + 1);
  const Scenario scenario = options.scenario == "signin"      ? Scenario::kSignIn
                            : options.scenario == "returning" ? Scenario::kReturning
                            : options.scenario == "accounts"  ? Scenario::kAccounts
                            : options.scenario == "match"     ? Scenario::kMatch
                                                              : Scenario::kKeepAlive;
  RaiseOpenFileLimit(options.clients);
  const std::string runTag = "load" + std::to_string(::getpid()) + "x" +
                             std::to_string(Clock::now().time_since_epoch().count() % 1000000);
  const int threads = std::clamp(options.threads, 1, std::max(1, options.clients));
  // A paced run spreads --rate requests per second over the clients; 0 sends each request as
  // soon as the last one was answered.
  const Clock::duration interval =
      options.rate > 0 ? std::chrono::duration_cast<Clock::duration>(
                             std::chrono::duration<double>(options.clients / options.rate))
                       : Clock::duration::zero();
  std::vector<std::vector<std::unique_ptr<SimClient>>> groups(threads);
  for (int i = 0; i < options.clients; ++i) {
    // Paced clients are spread evenly over one interval, so the server sees a steady stream.
    const Clock::duration phase = interval * i / options.clients;
    if (scenario == Scenario::kMatch) {
      groups[i % threads].push_back(std::make_unique<MatchClient>(i, runTag));
    } else {
      groups[i % threads].push_back(
          std::make_unique<LoadClient>(i, scenario, runTag, interval, phase));
    }
  }
  if (enet_initialize() != 0) {
    std::fprintf(stderr, "hokm-load: ENet cannot start\n");
    return 1;
  }
  Shared shared;
  std::vector<Samples> results(threads);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      Worker worker(std::move(groups[t]));
      results[t] = worker.Drive(host, static_cast<uint16_t>(port), options.connectSeconds, shared);
    });
  }
  while (shared.ready.load() < threads) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  shared.running = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(options.warmupSeconds));
  const auto start = Clock::now();
  shared.measuring = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(options.seconds));
  shared.measuring = false;
  const double measured = std::chrono::duration<double>(Clock::now() - start).count();
  shared.done = true;
  for (auto& worker : workers) worker.join();
  Samples all;
  for (auto& result : results) Merge(all, std::move(result));
  std::printf("%s\n", Report(options, all, measured, shared.connected.load()).dump().c_str());
  return shared.connected.load() == options.clients ? 0 : 1;
}

}  // namespace
}  // namespace hokm::load

int main(int argc, char** argv) {
  hokm::load::Options options;
  CLI::App app("hokm-load: N concurrent ENet clients that drive a hokm-server and report JSON",
               "hokm-load");
  app.add_option("--server", options.server, "Server address HOST:PORT")->capture_default_str();
  app.add_option("--clients", options.clients, "Concurrent clients (one connection each)")
      ->check(CLI::Range(1, 4095))
      ->capture_default_str();
  app.add_option("--seconds", options.seconds, "Measured time once every client is connected")
      ->check(CLI::Range(0.1, 3600.0))
      ->capture_default_str();
  app.add_option("--warmup", options.warmupSeconds,
                 "Seconds the scenario runs unmeasured once every client is connected, so the "
                 "connect burst has settled")
      ->check(CLI::Range(0.0, 600.0))
      ->capture_default_str();
  app.add_option("--scenario", options.scenario,
                 "signin: device sign-ins with a new device id each time; returning: device "
                 "sign-ins with the client's own device id, so all but the first find the "
                 "account; accounts: one sign-in, "
                 "a name, then coin changes, searches and clock requests; keepalive: keep-alives; "
                 "match: pairs of players search, play a match of in-game messages through "
                 "their room (a card every 0.5-2 s) and leave; \"relay\" gives how long a "
                 "message took from one player to the other")
      ->check(CLI::IsMember({"signin", "returning", "accounts", "keepalive", "match"}))
      ->capture_default_str();
  app.add_option("--rate", options.rate,
                 "Requests per second over all clients (0: each client sends as soon as its "
                 "last request is answered)")
      ->check(CLI::Range(0.0, 1e7))
      ->capture_default_str();
  app.add_option("--threads", options.threads, "Worker threads driving the clients")
      ->check(CLI::Range(1, 64))
      ->capture_default_str();
  app.add_option("--connect-seconds", options.connectSeconds, "Longest wait for the connects")
      ->check(CLI::Range(1.0, 600.0))
      ->capture_default_str();
  CLI11_PARSE(app, argc, argv);
  return hokm::load::Run(options);
}
