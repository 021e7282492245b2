/*
 * Keeps a board in two structures that must change together: a hash map from account id to entry,
 * and an ordered tree of keys derived from those entries. Put and Clear update both, Find turns a
 * key's position in the tree into a rank, and Top walks the tree and fetches each entry from the
 * map. Ranks are worked out on reading and are not stored.
 */
#include "server/board_ranking.h"

#include <algorithm>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <tuple>
#include <unordered_map>

namespace hokm::server {

namespace {

struct RankKey {
  int32_t score;
  int64_t firstMade;
  std::string userId;
};

struct RankOrder {
  bool operator()(const RankKey& a, const RankKey& b) const {
    // The scores are swapped between the sides to sort them downwards: 90 precedes 80 because 80 <
    // 90. The userId makes keys of different accounts distinct.
    return std::tie(b.score, a.firstMade, a.userId) < std::tie(a.score, b.firstMade, b.userId);
  }
};

struct Held {
  protocol::Model_Leaderboard entry;
  int64_t firstMade;
};

// An ordered set that also knows each element's position (libstdc++'s policy tree).
using RankSet = __gnu_pbds::tree<RankKey, __gnu_pbds::null_type, RankOrder, __gnu_pbds::rb_tree_tag,
                                 __gnu_pbds::tree_order_statistics_node_update>;

RankKey KeyOf(const Held& held) {
  return {held.entry.score, held.firstMade, held.entry.userId};
}

}  // namespace

struct BoardRanking::Tree {
  RankSet order;
  std::unordered_map<std::string, Held> byUser;
};

BoardRanking::BoardRanking() : tree_(std::make_unique<Tree>()) {}
// Defaulted here because destroying or moving the unique_ptr needs the complete Tree, which the
// header only declares.
BoardRanking::~BoardRanking() = default;
BoardRanking::BoardRanking(BoardRanking&&) noexcept = default;
BoardRanking& BoardRanking::operator=(BoardRanking&&) noexcept = default;

void BoardRanking::Put(const protocol::Model_Leaderboard& entry, int64_t firstMade) {
  auto [slot, fresh] = tree_->byUser.try_emplace(entry.userId, Held{entry, firstMade});
  if (!fresh) {
    // The old key must be erased before the entry is overwritten, as it can only be rebuilt from
    // the old values.
    tree_->order.erase(KeyOf(slot->second));
    slot->second = Held{entry, firstMade};
  }
  slot->second.entry.rank = 0;
  tree_->order.insert(KeyOf(slot->second));
}

void BoardRanking::Clear() {
  tree_->order.clear();
  tree_->byUser.clear();
}

std::optional<protocol::Model_Leaderboard> BoardRanking::Find(const std::string& userId) const {
  auto found = tree_->byUser.find(userId);
  if (found == tree_->byUser.end()) return std::nullopt;
  protocol::Model_Leaderboard entry = found->second.entry;
  // order_of_key counts the keys strictly before this one, so the leader gets 0 + 1.
  entry.rank = static_cast<int32_t>(tree_->order.order_of_key(KeyOf(found->second)) + 1);
  return entry;
}

std::vector<protocol::Model_Leaderboard> BoardRanking::Top(size_t count) const {
  std::vector<protocol::Model_Leaderboard> top;
  top.reserve(std::min(count, tree_->order.size()));
  for (auto it = tree_->order.begin(); it != tree_->order.end() && top.size() < count; ++it) {
    top.push_back(tree_->byUser.at(it->userId).entry);
    top.back().rank = static_cast<int32_t>(top.size());
  }
  return top;
}

size_t BoardRanking::size() const {
  return tree_->byUser.size();
}

}  // namespace hokm::server
