#pragma once
#include <array>
#include <functional>

#include "frontend/game/table_sprites.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/radial_fill.h"
#include "platform/ui/scene.h"

namespace hokm {

class GameTable;

// One seat's profile card: avatar, name, hakem crown, pulsing turn marker and turn-timer ring.
struct ProfileView {
  ui::Node* root = nullptr;
  ui::Panel* marker = nullptr;
  ui::RadialFill* timer = nullptr;
  ArtImage* avatar = nullptr;
  ArtImage* crown = nullptr;
  ui::Label* name = nullptr;
};

// What the table shows around the cards, in canvas units over the world: the four profiles,
// the header with both match scores and the number of hands, the trump picture and sparks.
class TableHud : public ui::SceneObject {
 public:
  explicit TableHud(GameTable& table);
  // Takes the table's screen state; every frame.
  void Sync(double dt);
  void SparkleCrown(int seat);
  void SparkleScore(int team);
  ui::Node* historyButton() const { return historyButton_; }
  std::function<void()> onHistory;

 private:
  void BuildHeader(ui::Node& root);
  ProfileView BuildProfile(ui::Node& root);
  void BuildTrumpPicture(ui::Node& root);

  GameTable& table_;
  std::array<ProfileView, 4> profiles_;
  ui::Panel* header_ = nullptr;
  std::array<ui::Label*, 2> scores_{};
  std::array<ui::Node*, 2> scoreBoxes_{};
  ui::Label* hands_ = nullptr;
  ui::Button* historyButton_ = nullptr;
  ui::Button* videoButton_ = nullptr;
  ui::Node* trump_ = nullptr;
  ArtImage* trumpBadge_ = nullptr;
  ui::Panel* trumpDisc_ = nullptr;
  ui::Label* trumpText_ = nullptr;
  Sparks* sparks_ = nullptr;
};

}  // namespace hokm
