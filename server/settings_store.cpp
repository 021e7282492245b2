/*
 * Reads, replaces and checks the single settings document. SettingsStore works through the
 * request's session: Find turns the first stored document into a record, and Replace overwrites
 * that document or inserts one. SettingsProblem touches no store, and Replace does not call it, so
 * a caller that wants unusable values refused must call it first. It parses the price and prize
 * lists with Amounts and, as its last check, builds a worst-case account reply to compare with
 * what a client can receive.
 */
#include "server/settings_store.h"

#include <charconv>
#include <vector>

#include "platform/runtime/log.h"
#include "protocol/display_name.h"
#include "protocol/envelope.h"
#include "protocol/records/account.h"
#include "protocol/transport.h"
#include "server/collections.h"
#include "server/document_locks.h"
#include "server/document_mapping.h"

namespace hokm::server {

using protocol::Model_Settings;
using store::Filter;

namespace {

constexpr std::string_view kSettings = collections::kSettings;

// The items of a list such as "1,2,3"; nothing when one is not a whole number from 0.
std::optional<std::vector<int64_t>> Amounts(std::string_view text, char separator) {
  // Each pass takes the text up to the next separator, or to the end. An empty item fails, so ""
  // and "1,2," are both refused: in the second, the last pass starts at 4, the end of the text,
  // and finds no digits.
  std::vector<int64_t> values;
  size_t start = 0;
  for (;;) {
    const size_t end = std::min(text.find(separator, start), text.size());
    const std::string_view item = text.substr(start, end - start);
    int64_t value = 0;
    auto [stop, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
    // from_chars skips no leading spaces and reports a number too big for int64_t through ec; a
    // stop before the item's end means trailing characters, as in "5x".
    if (item.empty() || ec != std::errc() || stop != item.data() + item.size() || value < 0) {
      return std::nullopt;
    }
    values.push_back(value);
    if (end == text.size()) return values;
    start = end + 1;
  }
}

std::string PriceListProblem(const char* name, const std::string& text, size_t catalogue) {
  auto prices = Amounts(text, ',');
  if (!prices) return std::string(name) + " must be whole numbers from 0, separated by \",\"";
  // Extra prices are accepted: with a catalogue of 3, "10,20" is refused and "10,20,30,40" passes.
  if (prices->size() < catalogue) {
    return std::string(name) + " needs a price for each of the " + std::to_string(catalogue) +
           " items";
  }
  return {};
}

// The longest full account reply an account can make with these settings: every text field of
// the account at its longest and of the kind that escaping lengthens most.
size_t LongestAccountReply(const Model_Settings& settings) {
  protocol::ScriptData script;
  // The settings JSON becomes a string inside the script JSON, which becomes a string inside the
  // reply, so its quotes are escaped at each level: " grows to \" and then to \\\". Adding up the
  // plain field lengths would fall well short of the real size.
  script.extraString = protocol::ToJson(protocol::WithoutSecrets(settings));
  protocol::User_Data reply;
  const std::string quotes(protocol::kDisplayNameMaxLength, '"');
  reply.userId = reply.refferalCode = std::string(11, 'x');
  reply.userName = reply.displayName = quotes;
  reply.lastLoginDate = std::string(40, '"');
  std::string avatars = "{";
  for (size_t i = 0; i < kAvatarCatalogue; ++i) {
    avatars += (i ? ",\"avatar" : "\"avatar") + std::to_string(i) + "\":false";
  }
  // The entries are false because that is the longer of the two JSON booleans.
  reply.avatars = avatars + "}";
  reply.cards = std::string(kCardBackCatalogue * 2, '0');
  reply.cardsfront = std::string(kCardFrontCatalogue * 2, '0');
  reply.scriptData = protocol::ToJson(script);
  return protocol::ToJson(protocol::MakePacket(protocol::OPCODES::Device_LoginSuscess, reply))
      .size();
}

}  // namespace

std::string SettingsKey() {
  return DocumentKey(kSettings, "settings");
}

Task<store::Result<std::optional<Model_Settings>>> SettingsStore::Find() {
  using Found = store::Result<std::optional<Model_Settings>>;
  auto found = co_await db_.FindFirst(kSettings, Filter::All());
  if (!found.ok()) co_return Found{std::nullopt, found.error};
  if (!found.value) co_return Found{};
  auto settings = RecordFromDocument<Model_Settings>(*found.value);
  if (!settings) {
    // The store call itself succeeded, so the session has to be told separately that the document
    // was unusable.
    db_.MarkFailed();
    const std::string error = "unreadable document in settings";
    Log(error);
    co_return Found{std::nullopt, error};
  }
  co_return Found{std::move(settings), {}};
}

Task<store::Status> SettingsStore::Replace(Model_Settings settings) {
  store::Document document = ToDocument(settings);
  auto replaced = co_await db_.ReplaceFirst(kSettings, Filter::All(), document);
  if (!replaced.ok()) co_return store::Status{replaced.error};
  // The value tells whether there was a document to replace. Without the caller's lock, two
  // requests could both find the collection empty and both insert.
  if (replaced.value) co_return store::Status{};
  co_return co_await db_.Insert(kSettings, std::move(document));
}

std::string SettingsProblem(const Model_Settings& s) {
  auto prizes = Amounts(s.SpinPrizes, '_');
  // Exactly eight: a trailing "_" after the eighth number adds an empty item, which Amounts
  // refuses.
  if (!prizes || prizes->size() != 8) {
    return "SpinPrizes must be eight whole numbers from 0, separated by \"_\"";
  }
  const std::pair<const char*, int32_t> counts[] = {
      {"spinhours", s.spinhours},           {"dastCount", s.dastCount},
      {"leaguevoroodi1", s.leaguevoroodi1}, {"leaguevoroodi2", s.leaguevoroodi2},
      {"leaguevoroodi3", s.leaguevoroodi3}, {"leaguevoroodi4", s.leaguevoroodi4},
      {"leaguevoroodi5", s.leaguevoroodi5}, {"leaguevoroodi6", s.leaguevoroodi6},
      {"leagueprize1", s.leagueprize1},     {"leagueprize2", s.leagueprize2},
      {"leagueprize3", s.leagueprize3},     {"leagueprize4", s.leagueprize4},
      {"leagueprize5", s.leagueprize5},     {"leagueprize6", s.leagueprize6},
      {"leaguedast1", s.leaguedast1},       {"leaguedast2", s.leaguedast2},
      {"leaguedast3", s.leaguedast3},       {"leaguedast4", s.leaguedast4},
      {"leaguedast5", s.leaguedast5},       {"leaguedast6", s.leaguedast6},
      {"videoreward", s.videoreward},       {"voroodifriendly", s.voroodifriendly},
      {"friendlyprize", s.friendlyprize},   {"refralprize", s.refralprize},
      {"intercount", s.intercount},         {"videoCount", s.videoCount},
  };
  for (const auto& [name, value] : counts) {
    if (value < 0) return std::string(name) + " must not be negative";
  }
  for (std::string problem :
       {PriceListProblem("avatargheymats", s.avatargheymats, kAvatarCatalogue),
        PriceListProblem("cardgheymats", s.cardgheymats, kCardBackCatalogue),
        PriceListProblem("cardgheymatsfront", s.cardgheymatsfront, kCardFrontCatalogue)}) {
    if (!problem.empty()) return problem;
  }
  if (LongestAccountReply(s) > protocol::transport::kClientReceiveCapacity) {
    return "the settings are too long to reach a client with its account";
  }
  return {};
}

}  // namespace hokm::server
