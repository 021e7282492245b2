/*
 * Holds the methods that need more than a one-line store or append: lookups with a default for
 * missing keys, and calls that update several records. The lookups use find instead of operator[],
 * so asking about a key that was never set does not create it.
 */
#include "client/recording_view.h"

namespace hokm::client {

bool RecordingView::IsVisible(Panel panel) const {
  auto it = visible_.find(panel);
  return it != visible_.end() && it->second;
}

std::optional<bool> RecordingView::Visibility(Panel panel) const {
  auto it = visible_.find(panel);
  if (it == visible_.end()) return std::nullopt;
  return it->second;
}

std::string RecordingView::InputText(Input input) const {
  auto it = inputs.find(input);
  return it == inputs.end() ? std::string() : it->second;
}

// A control that was never set counts as enabled, the opposite of a panel, which starts out
// hidden.
bool RecordingView::Interactable(Control control) const {
  auto it = interactable_.find(control);
  return it == interactable_.end() || it->second;
}

// The new rows replace the old ones, but times keeps growing, so a rebuild with identical rows can
// still be noticed.
void RecordingView::ShowCatalogue(Catalogue kind, const std::vector<CatalogueItem>& items,
                                  int32_t selected) {
  CatalogueShown& shown = catalogues[kind];
  shown.items = items;
  shown.selected = selected;
  ++shown.times;
}

void RecordingView::OpenMatchWithFriend(const std::string& friendId) {
  matchesWithFriend.push_back(friendId);
  visible_[Panel::kMatchmakingPanel] = true;
}

void RecordingView::CloseMatchmaking() {
  ++matchmakingClosed;
  visible_[Panel::kMatchmakingPanel] = false;
}

}  // namespace hokm::client
