#pragma once
#include "platform/store/document_store.h"

namespace hokm::server {

// First-start documents: the game info with the configured version, the online counter and the
// default settings. Each is written only when its collection is empty.
store::Status SetGameInfoFirstTime(store::DocumentStore& db, int gameVersion);

}  // namespace hokm::server
