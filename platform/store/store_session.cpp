#include "platform/store/store_session.h"

namespace hokm::store {

StoreSession::~StoreSession() {
  // A routine stopped in the middle (the server shutting down) keeps nothing half done.
  if (scopeOpen_) db_->EndRequest(false);
}

void StoreSession::Starting(bool write) {
  ++operations_;
  if (!write) return;
  wrote_ = true;
  // The scope opens at the first write, not the first call: reads before it have nothing to undo,
  // and a routine may still wait (for a lock) between them and its first write.
  if (!scopeOpen_ && db_->AnswersInline()) {
    if (db_->BeginRequest().ok())
      scopeOpen_ = true;
    else
      failed_ = true;
  }
}

bool StoreSession::Finish(bool keep) {
  keep = keep && !failed_;
  if (!scopeOpen_) return keep;
  scopeOpen_ = false;
  if (!db_->EndRequest(keep).ok()) return false;
  return keep;
}

}  // namespace hokm::store
