/*
 * Turns view calls into plain data that a caller can inspect afterwards. Calls that describe a
 * state overwrite the last value for their key, while messages, request boxes, wheels and
 * departures are appended in call order. Callers read the public members directly and may also
 * write them, for example filling inputs to stand for typed text. Panel and control states are
 * private because a missing entry has a meaning that the accessors supply. The appended lists are
 * not emptied here, so a caller that wants a fresh start clears them itself.
 */
#pragma once
// A CoreView without a window: it keeps what would be on screen, for tests and the bot.
#include <map>
#include <optional>

#include "client/core_view.h"

namespace hokm::client {

class RecordingView final : public CoreView {
 public:
  void SetVisible(Panel panel, bool visible) override { visible_[panel] = visible; }
  bool IsVisible(Panel panel) const override;
  void SetLabel(Label label, const std::string& text) override { labels[label] = text; }
  std::string InputText(Input input) const override;
  void SetInputText(Input input, const std::string& text) override { inputs[input] = text; }
  void SetInteractable(Control control, bool interactable) override {
    interactable_[control] = interactable;
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ShowAvatar(Picture where, int32_t avatar) override { avatars[where] = avatar; }
  void PlayCoinEffects() override { ++coinEffects; }
  void ShowCatalogue(Catalogue kind, const std::vector<CatalogueItem>& items,
                     int32_t selected) override;
  // The whole list is replaced, so a call with no rows leaves friendRows empty.
  void ShowFriendRows(const std::vector<FriendRow>& rows) override { friendRows = rows; }
  void ShowFriendRequestBox(const RequestBox& box) override { friendBoxes.push_back(box); }
  void ShowMatchRequestBox(const RequestBox& box) override { matchBoxes.push_back(box); }
  void OpenMatchWithFriend(const std::string& friendId) override;
  void CloseMatchmaking() override;
  void OpenWheel(const WheelState& wheel) override { wheels.push_back(wheel); }
  void StartAds(const AdIdentifiers& identifiers) override { ads = identifiers; }
  void PlayerDisconnected(int32_t peerId) override { departedPeers.push_back(peerId); }
  void LanguageChanged() override { ++languageChanges; }
  void Quit() override { quit = true; }

  // Never shown and never hidden reads as hidden.
  bool Shown(Panel panel) const { return IsVisible(panel); }
  // Whether the hub ever set the panel's visibility.
  std::optional<bool> Visibility(Panel panel) const;
  bool Interactable(Control control) const;
  // Empty text can mean that there was no message or that the last one was empty; messages tells
  // the two apart.
  std::string LastMessage() const { return messages.empty() ? std::string() : messages.back(); }

  std::map<Label, std::string> labels;
  std::map<Input, std::string> inputs;
  std::vector<std::string> messages;
  std::map<Picture, int32_t> avatars;
  int coinEffects = 0;
  struct CatalogueShown {
    std::vector<CatalogueItem> items;
    int32_t selected = 0;
    int times = 0;  // how often the rows were built
  };
  std::map<Catalogue, CatalogueShown> catalogues;
  std::vector<FriendRow> friendRows;
  std::vector<RequestBox> friendBoxes;
  std::vector<RequestBox> matchBoxes;
  std::vector<std::string> matchesWithFriend;
  int matchmakingClosed = 0;
  std::vector<WheelState> wheels;
  // Has no value until StartAds is called; a later call replaces the identifiers.
  std::optional<AdIdentifiers> ads;
  std::vector<int32_t> departedPeers;
  int languageChanges = 0;
  bool quit = false;

 private:
  // A missing key means never set: IsVisible turns that into false, Visibility into nullopt.
  std::map<Panel, bool> visible_;
  std::map<Control, bool> interactable_;
};

}  // namespace hokm::client
