#pragma once
// The settings document: the one document of the "settings" collection, read and replaced by the
// administration requests. It is found as the collection's one document, whatever its values say
// (a document whose values mark it as unused would otherwise leave nothing to find, and the
// administrator could no longer sign in to repair it).
#include <optional>
#include <string>

#include "platform/runtime/task.h"
#include "platform/store/store_session.h"
#include "protocol/records/settings.h"

namespace hokm::server {

// The lock key of the settings document, held by every request that may write it.
std::string SettingsKey();

// How many items each catalogue the client ships holds: a price list must name a price for each.
inline constexpr size_t kAvatarCatalogue = 20;
inline constexpr size_t kCardBackCatalogue = 14;
inline constexpr size_t kCardFrontCatalogue = 3;

class SettingsStore {
 public:
  explicit SettingsStore(store::StoreSession& db) : db_(db) {}

  // The stored document; nothing when the collection is empty. A document the program cannot
  // read is a failed call (and left alone).
  Task<store::Result<std::optional<protocol::Model_Settings>>> Find();
  // Replaces the document (inserts it when the collection is empty). The caller holds
  // SettingsKey().
  Task<store::Status> Replace(protocol::Model_Settings settings);

 private:
  store::StoreSession& db_;
};

// Why clients could not use the document (a wheel without its eight prizes, a negative price or
// count, a price list shorter than its catalogue, a full account reply too long to reach a
// client); empty when they can.
std::string SettingsProblem(const protocol::Model_Settings& settings);

}  // namespace hokm::server
