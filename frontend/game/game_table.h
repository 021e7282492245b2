#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/motion/boom_boom.h"
#include "engine/motion/move_script.h"
#include "engine/motion/table_input.h"
#include "engine/save/data_base_handler.h"
#include "engine/table/game_manager.h"
#include "frontend/game/table_fit.h"
#include "frontend/game/table_sprites.h"
#include "frontend/instance_slot.h"
#include "platform/ui/camera.h"
#include "platform/ui/scene.h"

namespace hokm {

class TableHud;
class TablePanels;

// What the next game scene plays: the settings handed to the table, the seed of its random
// (0: a fresh one), and whether an offline match is saved (and resumed when a save exists).
struct GameLaunch {
  TableSettings settings;
  uint64_t seed = 0;
  bool useSave = true;
  static GameLaunch& Next();
};

// The game scene's table: it owns the table controller for the life of the scene, draws its
// 52 cards from the motion model every frame, turns pointer events on seat 0's cards into the
// drag-and-drop rules, and shows the table's screen state through the HUD and the panels.
class GameTable : public ui::SceneObject, public TableView, public InstanceSlot<GameTable> {
 public:
  GameTable(ui::Scene& scene, const GameLaunch& launch);
  ~GameTable() override;

  GameManager& gm() { return *gm_; }
  TableInput& input() { return *input_; }
  ui::Camera& camera() { return world_->camera; }
  ui::WorldLayer& world() { return *world_; }
  const TableSpots& spots() const { return spots_; }
  ui::Scene& scene() { return scene_; }
  TablePanels& panels() { return *panels_; }
  CardSprite& SpriteOf(const Card& card) { return *sprites_[card.Id().Index()]; }
  // A world point as canvas units.
  ui::Vec2 ToCanvas(Pose p) const { return world_->camera.WorldToCanvas().Apply({p.x, p.y}); }
  // The trump picture's travel (world units) and the turn marker's pulse.
  MoveScript trumpPicture;
  BoomBoom pulse;

  // ---- TableView ----
  bool DrawsCards() const override { return true; }
  void PlayShoveSound() override;
  void PlayPlaceSound() override;
  void PlayHokmSound() override;
  void StartShuffleSound() override;
  void ShakeCamera() override;
  void OnTableEvent(TableEvent event, int arg) override;

 private:
  void BuildCards();
  void Fit();
  void Frame(double dt);
  void SortCards();
  void HideCoveredCards();
  void OnBack();

  ui::Scene& scene_;
  Random rng_;
  std::unique_ptr<DataBaseHandler> db_;
  std::unique_ptr<GameManager> gm_;
  std::unique_ptr<TableInput> input_;
  ui::WorldLayer* world_ = nullptr;
  ui::Node* cardsLayer_ = nullptr;
  ui::Node* dropArea_ = nullptr;
  ArtImage* emblem_ = nullptr;
  ArtImage* noPic_ = nullptr;
  std::array<CardSprite*, kDeckSize> sprites_{};
  std::vector<int> order_;
  std::array<unsigned, kDeckSize> lastSerial_{};  // a new move puts the card above the others
  std::array<int64_t, kDeckSize> stamp_{};
  int64_t clock_ = 0;
  TableSpots spots_;
  ui::Vec2 fittedCanvas_;
  TableHud* hud_ = nullptr;
  TablePanels* panels_ = nullptr;
};

}  // namespace hokm
