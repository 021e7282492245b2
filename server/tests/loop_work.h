#pragma once
// Store work a test makes the running server do, as loop work on a connection's line (after
// the requests that connection sent): the way components without a request of their own yet
// (the administrator's messages, the board clearing) reach the server's stores.
#include <gtest/gtest.h>

#include <functional>

#include "platform/runtime/task.h"
#include "server/game_server.h"

namespace hokm::server::testing {

using StoreWork = std::function<Task<store::Status>(Request& request)>;

inline Routine RunStoreWork(StoreWork work, Request& request, bool* done) {
  auto status = co_await work(request);
  EXPECT_TRUE(status.ok()) << status.error;
  *done = true;
}

// Queues `work` on the connection's line; the caller pumps until `*done`.
inline void QueueStoreWork(GameServer& server, int connection, StoreWork work, bool* done) {
  server.dispatcher().Enqueue(connection, [work = std::move(work), done](Request& request) {
    return RunStoreWork(work, request, done);
  });
}

}  // namespace hokm::server::testing
