// The cosmetics catalogues: ownership and prices from the account and the settings, and the
// three changes of avatar, card back and card front. Nothing the server sends is used as an
// index unchecked: a flag list shorter than the catalogue means "not owned", a missing price
// keeps the scene's price, an avatar outside the catalogue shows avatar 0.
#include <charconv>

#include "client/core.h"
#include "client/text_lists.h"
#include "protocol/json_view.h"

namespace hokm::client {

namespace {

constexpr std::string_view kAvatarKey = "avatar";

// The index in an ownership key "avatar<i>", or nothing for any other key.
std::optional<size_t> AvatarIndex(std::string_view key) {
  if (key.substr(0, kAvatarKey.size()) != kAvatarKey) return std::nullopt;
  const std::string_view digits = key.substr(kAvatarKey.size());
  size_t index = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return index;
}

void ApplyPrices(std::vector<CatalogueItem>& items,
                 const std::vector<std::optional<int32_t>>& prices, size_t first) {
  for (size_t j = first; j < items.size(); ++j) {
    if (j < prices.size() && prices[j]) items[j].price = *prices[j];
  }
}

// Card backs and fronts: item 0 is the default and keeps its scene values; the flags count
// only when there are more than one.
void FillCardList(std::vector<CatalogueItem>& items, const std::vector<std::string>& flags,
                  const std::vector<std::optional<int32_t>>& prices) {
  ApplyPrices(items, prices, 1);
  if (flags.size() <= 1) return;
  for (size_t j = 1; j < items.size(); ++j) {
    items[j].isOpen = j < flags.size() && flags[j] == "1";
  }
}

std::string FlagsText(const std::vector<CatalogueItem>& items) {
  std::string text;
  for (size_t j = 0; j < items.size(); ++j) {
    if (j != 0) text.push_back(',');
    text.push_back(items[j].isOpen ? '1' : '0');
  }
  return text;
}

}  // namespace

int32_t Core::ShownAvatar(int32_t avatar) const {
  return avatar >= 0 && static_cast<size_t>(avatar) < lstavatars.size() ? avatar : 0;
}

void Core::fillAvatars() {
  Log("avatars " + avatars);
  if (!avatars.empty()) {
    protocol::JsonDocument document;
    auto readFlag = [this](std::string_view key, protocol::JsonView value) {
      const auto index = AvatarIndex(key);
      bool open = false;
      if (index && *index < lstavatars.size() && value.GetBool(open))
        lstavatars[*index].isOpen = open;
      return true;
    };
    if (!document.Parse(avatars) || !document.Root().ForEachMember(readFlag)) {
      LogError("avatars is no JSON object: " + avatars);
    }
  }
  ApplyPrices(lstavatars, avatargheymats, 0);
  view_.ShowCatalogue(Catalogue::kAvatars, lstavatars, ShownAvatar(avatarindx));
}

void Core::fillCards() {
  FillCardList(lstcards, cards, cardgheymats);
  view_.ShowCatalogue(Catalogue::kCardBacks, lstcards, currSelectedCard);
}

void Core::fillCardsfront() {
  FillCardList(lstcardsfront, cardsfront, cardgheymatsfront);
  view_.ShowCatalogue(Catalogue::kCardFronts, lstcardsfront, currSelectedCardFront);
}

void Core::changeAvatar(int32_t indx) {
  if (indx < 0 || static_cast<size_t>(indx) >= lstavatars.size()) {
    LogError("no avatar " + std::to_string(indx));
    return;
  }
  lstavatars[indx].isOpen = true;
  std::string owned = "{";
  for (size_t i = 0; i < lstavatars.size(); ++i) {
    if (i != 0) owned.push_back(',');
    owned += "\"avatar" + std::to_string(i) + "\":" + (lstavatars[i].isOpen ? "true" : "false");
  }
  owned.push_back('}');
  net_.ChangeAvatar(Arguments(owned, indx));
  avatarindx = indx;
  ShowMessage(Text::kAvatarChosen);
  view_.ShowAvatar(Picture::kMainProfile, indx);
  view_.ShowAvatar(Picture::kMyProfile, indx);
  avatars = owned;
  fillAvatars();
  view_.SetVisible(Panel::kBusy, false);
}

void Core::changeCard(int32_t indx) {
  ChangeCardList(Catalogue::kCardBacks, indx);
}

void Core::changeCardfront(int32_t indx) {
  ChangeCardList(Catalogue::kCardFronts, indx);
}

void Core::ChangeCardList(Catalogue kind, int32_t indx) {
  const bool backs = kind == Catalogue::kCardBacks;
  std::vector<CatalogueItem>& items = backs ? lstcards : lstcardsfront;
  if (indx < 0 || static_cast<size_t>(indx) >= items.size()) {
    LogError(std::string(backs ? "no card back " : "no card front ") + std::to_string(indx));
    return;
  }
  items[indx].isOpen = true;
  const std::string flags = FlagsText(items);
  if (backs) {
    net_.ChangeCard(Arguments(flags, indx));
    currSelectedCard = indx;
  } else {
    net_.ChangeCardFront(Arguments(flags, indx));
    currSelectedCardFront = indx;
  }
  ShowMessage(Text::kCardChosen);
  (backs ? cards : cardsfront) = Split(flags, ',');
  backs ? fillCards() : fillCardsfront();
  view_.SetVisible(Panel::kBusy, false);
}

protocol::Model_Users Core::Arguments(std::string extraString, int32_t extrInt) const {
  protocol::ScriptData script;
  script.extraString = std::move(extraString);
  script.extrInt = extrInt;
  protocol::Model_Users request;
  request.userId = myUser.userId;
  request.scriptData = protocol::ToJson(script);
  return request;
}

}  // namespace hokm::client
