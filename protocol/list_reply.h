#pragma once
// List replies (leaderboard 28, message list 68) that always fit their receiver.
//
// A reply longer than the receiver can reassemble would be refused by the sender and never
// arrive; cutting the list instead keeps the reply useful: the leading items (the best ranks,
// the oldest messages) are kept and the rest left out.
#include <cstddef>
#include <string>
#include <vector>

#include "protocol/envelope.h"
#include "protocol/items.h"
#include "protocol/json_writer.h"

namespace hokm::protocol {

// The Packet of `code` whose Data is the ItemList of the longest leading part of `items` for
// which the whole envelope text is at most `maxEnvelopeBytes` long. `kept`, when given,
// receives the number of items included.
template <IsRecord T>
Packet ListReply(OPCODES code, const std::vector<T>& items, size_t maxEnvelopeBytes,
                 size_t* kept = nullptr) {
  static constexpr std::string_view kPrefix = "{\"Items\":[";
  static constexpr std::string_view kSuffix = "]}";
  Packet packet = MakePacket(code);
  // Escaping is done character by character, so the escaped length of the Data is the sum of
  // the escaped lengths of its pieces.
  size_t length =
      ToJson(packet).size() + json::EscapedLength(kPrefix) + json::EscapedLength(kSuffix);
  std::string data(kPrefix);
  size_t count = 0;
  std::string item;
  for (const T& entry : items) {
    item.clear();
    if (count != 0) item.push_back(',');
    AppendJson(item, entry);
    const size_t added = json::EscapedLength(item);
    if (length + added > maxEnvelopeBytes) break;
    length += added;
    data += item;
    ++count;
  }
  data += kSuffix;
  packet.Data = std::move(data);
  if (kept) *kept = count;
  return packet;
}

}  // namespace hokm::protocol
