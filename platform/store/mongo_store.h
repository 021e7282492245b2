#pragma once
#include <memory>
#include <string>

#include "platform/store/document_store.h"
#include "platform/store/mongo_session.h"
#include "platform/store/store_workers.h"

typedef struct _mongoc_client_pool_t mongoc_client_pool_t;

namespace hokm::store {

// The MongoDB backend (any server that speaks the MongoDB wire protocol). Each call is a round
// trip: routines on the loop have theirs run by a small pool of workers, each with its own
// client from the driver's pool (StoreOptions::workers), so the loop never waits on the
// network. The direct calls (start-up, tools, tests) run on the caller's thread over the
// store's own client (the session it is). Every call gives up after StoreOptions::timeout, as a
// failed call.
class MongoStore final : public MongoSession {
 public:
  // Connects, checks that the server answers, creates the configured indexes and starts the
  // workers.
  static std::unique_ptr<MongoStore> Open(const std::string& uri, const std::string& database,
                                          const StoreOptions& options, std::string* error);
  ~MongoStore() override;

  bool AnswersInline() const override { return false; }
  void Post(Work work) override { workers_->Post(std::move(work)); }

 private:
  MongoStore(mongoc_client_t* client, const std::string& database)
      : MongoSession(client, database) {}

  mongoc_client_pool_t* pool_ = nullptr;
  std::unique_ptr<StoreWorkers> workers_;
};

}  // namespace hokm::store
