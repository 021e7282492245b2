// What the page may ask of the running game, for its tests: the online client's state and the
// table as the player sees it. Called from the page's JavaScript (Module.ccall); each answer is
// a JSON text that stays valid until the next call.
#include <emscripten.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

#include "frontend/art/table_art.h"
#include "frontend/game/game_table.h"
#include "frontend/game/table_fit.h"
#include "frontend/game/table_sprites.h"
#include "frontend/web_online.h"
#include "platform/ui/scene.h"
#include "platform/ui/viewport.h"

namespace {

// A point of the card that a touch there would hit, in canvas units: cards of a hand overlap,
// so the middle of one is often another's. Null when the card is covered everywhere.
nlohmann::json TouchPoint(hokm::GameTable& table, hokm::Card& card, hokm::ui::Node& root) {
  const hokm::ui::Node* sprite = &table.SpriteOf(card);
  const float halfWidth = hokm::kCardWidth / 2 * card.scale;
  const float halfHeight = halfWidth * hokm::art::kCardAspect;
  const float turn = card.pose.rotation * 3.14159265f / 180;
  for (const float fy : {0.0f, 0.5f, -0.5f, 0.8f}) {
    for (const float fx : {0.0f, -0.4f, 0.4f, -0.75f, 0.75f}) {
      const float dx = fx * halfWidth, dy = fy * halfHeight;
      hokm::Pose at = card.pose;
      at.x += dx * std::cos(turn) - dy * std::sin(turn);
      at.y += dx * std::sin(turn) + dy * std::cos(turn);
      const hokm::ui::Vec2 point = table.ToCanvas(at);
      if (hokm::ui::HitTest(root, point) == sprite) return {point.x, point.y};
    }
  }
  return nullptr;
}

const char* Answer(std::string text) {
  static std::string kept;
  kept = std::move(text);
  return kept.c_str();
}

const char* Answer(const nlohmann::json& value) {
  return Answer(value.dump());
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* hokm_online_state() {
  hokm::WebOnline* online = hokm::WebOnline::Instance();
  return Answer(online ? online->StateJson() : std::string("{}"));
}

// {"scene", "canvas": [w, h], "table": bool, and with a table: "drop" (the middle of the table),
// "names" of the four seats, "trumpPanel" (seat 0 names trump now), "canPlay", "hand":
// [{"touch": [x, y] or null, "dimmed"}] (seat 0's cards), "handMoving" (a card of it is on its
// way to its place, so a touch point may be stale), "tricks": [team 1, team 2] of this hand,
// "points": [team 1, team 2] of the match, "played": cards on the table, "over"}. Points are in
// canvas units.
EMSCRIPTEN_KEEPALIVE const char* hokm_table_state() {
  using hokm::GameTable;
  const hokm::ui::Vec2 canvas = hokm::ui::Viewport::Instance().canvas();
  nlohmann::json state = {{"canvas", {canvas.x, canvas.y}}};
  hokm::ui::Scene* scene = hokm::ui::SceneManager::Instance().active();
  state["scene"] = scene ? scene->name() : "";
  GameTable* table = GameTable::Instance();
  state["table"] = table != nullptr;
  if (!table) return Answer(state);
  hokm::GameManager& gm = table->gm();
  nlohmann::json hand = nlohmann::json::array();
  bool moving = false;
  for (hokm::Card& card : gm.allCards) {
    if (gm.table.SeatHolding(card.Id()) != 0) continue;
    moving = moving || card.isInGoToPosition;
    hand.push_back({{"touch", TouchPoint(*table, card, scene->root())},
                    {"dimmed", table->SpriteOf(card).dimmed}});
  }
  const hokm::ui::Vec2 drop = table->ToCanvas(table->spots().dropArea);
  state["drop"] = {drop.x, drop.y};
  nlohmann::json names = nlohmann::json::array();
  for (const auto& profile : gm.state.profiles) names.push_back(profile.txtname);
  state["names"] = std::move(names);
  state["trumpPanel"] = gm.state.hokmPanel;
  state["canPlay"] = gm.CanPlay();
  state["hand"] = std::move(hand);
  state["handMoving"] = moving;
  state["tricks"] = {gm.table.team1Score, gm.table.team2Score};
  state["points"] = {gm.table.team1GameScore, gm.table.team2GameScore};
  state["played"] = gm.table.fieldCards.size();
  state["over"] = gm.state.gameover.shown;
  return Answer(state);
}

}  // extern "C"
