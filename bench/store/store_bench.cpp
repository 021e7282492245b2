// The SQLite store on the server's hot path: a device sign-in is a find by deviceId followed by a
// replace (known device) or an insert (new device), each write committed before the reply.
//
//   build/bin/store_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/store/document_store.h"

namespace hokm::store {
namespace {

constexpr int kAccounts = 100000;

// An account document of the size and shape the server keeps.
Document Account(int n) {
  std::string id("U");
  id += std::to_string(1000000000 + n);
  return {
      {"userId", id},
      {"userName", "guest" + id},
      {"password", ""},
      {"displayName", "بازیکن " + std::to_string(n)},
      {"deviceId", "device-" + std::to_string(n)},
      {"refferalCode", id.substr(0, 6)},
      {"internalId", std::int32_t{-1}},
      {"coincount", std::int32_t{10}},
      {"lastLoginDate", "2026-12-22 21:00:00"},
      {"blocked", std::int32_t{0}},
      {"scriptData", "{\"extrInt\":0,\"extraString\":\"\",\"avatar\":0,\"level\":0}"},
      {"tokenId", ""},
      {"lastSpin", std::int64_t{1766448000123}},
      {"lastfreecoin", std::int64_t{0}},
      {"freecoinCount", std::int32_t{0}},
      {"avatar", std::int32_t{0}},
      {"avatars", "[0]"},
      {"card", std::int32_t{0}},
      {"cards", "[0]"},
      {"cardfront", std::int32_t{0}},
      {"cardsfront", "[0]"},
      {"country", "iran"},
  };
}

struct Fixture {
  std::filesystem::path dir;
  std::unique_ptr<DocumentStore> store;
  int next = kAccounts;
};

Fixture& Shared(SyncMode sync) {
  static Fixture fixtures[2];
  Fixture& f = fixtures[sync == SyncMode::kFull];
  if (f.store) return f;
  f.dir = std::filesystem::temp_directory_path() /
          ("hokm-store-bench-" + std::to_string(static_cast<int>(sync)) + "-" +
           std::to_string(::getpid()));
  std::filesystem::remove_all(f.dir);
  StoreOptions options;
  options.sync = sync;
  std::string error;
  f.store = OpenStore("sqlite:" + (f.dir / "store.db").string(), "", options, &error);
  if (!f.store) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  for (int n = 0; n < kAccounts; ++n) f.store->Insert("UserAccounts", Account(n));
  std::atexit([] {
    for (Fixture& fixture : fixtures) {
      fixture.store.reset();
      if (!fixture.dir.empty()) std::filesystem::remove_all(fixture.dir);
    }
  });
  return f;
}

SyncMode Sync(const benchmark::State& state) {
  return state.range(0) ? SyncMode::kFull : SyncMode::kNormal;
}

void BM_FindByDevice(benchmark::State& state) {
  Fixture& f = Shared(Sync(state));
  unsigned n = 12345;
  for (auto _ : state) {
    n = n * 1103515245u + 12345u;
    auto found = f.store->FindFirst(
        "UserAccounts", Filter::Eq("deviceId", "device-" + std::to_string(n % kAccounts)));
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Insert(benchmark::State& state) {
  Fixture& f = Shared(Sync(state));
  for (auto _ : state) f.store->Insert("UserAccounts", Account(f.next++));
  state.SetItemsProcessed(state.iterations());
}

void BM_ReplaceByUserId(benchmark::State& state) {
  Fixture& f = Shared(Sync(state));
  int n = 0;
  for (auto _ : state) {
    Document account = Account(n % kAccounts);
    account.Set("internalId", std::int32_t{n});
    f.store->ReplaceFirst("UserAccounts", Filter::Eq("userId", account.GetString("userId")),
                          account);
    n += 7919;
  }
  state.SetItemsProcessed(state.iterations());
}

// A known device signs in: find it, stamp the connection, write it back.
void BM_DeviceSignIn(benchmark::State& state) {
  Fixture& f = Shared(Sync(state));
  int n = 0;
  for (auto _ : state) {
    auto found = f.store->FindFirst(
        "UserAccounts", Filter::Eq("deviceId", "device-" + std::to_string(n % kAccounts)));
    Document account = found.value ? *found.value : Account(f.next++);
    account.Set("internalId", std::int32_t{n & 4095});
    if (found.value) {
      f.store->ReplaceFirst("UserAccounts", Filter::Eq("deviceId", account.GetString("deviceId")),
                            account);
    } else {
      f.store->Insert("UserAccounts", account);
    }
    n += 7919;
  }
  state.SetItemsProcessed(state.iterations());
}

// A new device: the find misses, the account is inserted.
void BM_NewDeviceSignIn(benchmark::State& state) {
  Fixture& f = Shared(Sync(state));
  for (auto _ : state) {
    Document account = Account(f.next++);
    auto found =
        f.store->FindFirst("UserAccounts", Filter::Eq("deviceId", account.GetString("deviceId")));
    if (!found.value) f.store->Insert("UserAccounts", account);
  }
  state.SetItemsProcessed(state.iterations());
}

// New-device sign-ins as the server makes them under load: ten to a batch, one commit each, as
// in one frame at 5 000 sign-ins a second.
void BM_NewDeviceSignInBatched(benchmark::State& state) {
  constexpr int kPerBatch = 10;
  Fixture& f = Shared(Sync(state));
  for (auto _ : state) {
    f.store->BeginBatch();
    for (int i = 0; i < kPerBatch; ++i) {
      Document account = Account(f.next++);
      auto found =
          f.store->FindFirst("UserAccounts", Filter::Eq("deviceId", account.GetString("deviceId")));
      if (!found.value) f.store->Insert("UserAccounts", account);
    }
    if (!f.store->CommitBatch().ok()) state.SkipWithError("commit failed");
  }
  state.SetItemsProcessed(state.iterations() * kPerBatch);
}

// Argument: 0 = synchronous=NORMAL (default), 1 = FULL. Rates are per wall-clock second: the
// server waits for each commit.
BENCHMARK(BM_FindByDevice)->Arg(0)->UseRealTime();
BENCHMARK(BM_Insert)->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(BM_ReplaceByUserId)->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(BM_DeviceSignIn)->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(BM_NewDeviceSignIn)->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(BM_NewDeviceSignInBatched)->Arg(0)->Arg(1)->UseRealTime();

}  // namespace
}  // namespace hokm::store

BENCHMARK_MAIN();
