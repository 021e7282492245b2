#pragma once
// The list wrapper: a list travels as an object whose single key "Items" holds the array
// (leaderboard reply 28, message list 68, the swaps of a shuffle).
#include <string_view>
#include <tuple>
#include <vector>

#include "protocol/schema.h"

namespace hokm::protocol {

template <typename T>
struct ItemList {
  std::vector<T> Items;
  friend bool operator==(const ItemList&, const ItemList&) = default;
};

template <typename T>
struct RecordSchema<ItemList<T>> {
  using Self = ItemList<T>;
  static constexpr std::string_view kName = "Items";
  static constexpr auto kFields = std::make_tuple(HOKM_FIELD(Items));
};

}  // namespace hokm::protocol
