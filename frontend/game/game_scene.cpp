/*
 * Fills the string table, then gives the scene manager a builder for each of the two scene names
 * that GoToScene and the fader ask for.
 */
#include "frontend/game/game_scene.h"

#include "frontend/fade_manager.h"
#include "frontend/game/game_table.h"
#include "frontend/game/game_texts.h"
#include "frontend/home/home_texts.h"
#include "frontend/home/main_manager.h"
#include "frontend/msg_box.h"
#include "frontend/toast_manager.h"
#include "platform/ui/scene.h"

namespace hokm {

void RegisterGameScenes() {
  RegisterGameTexts();
  RegisterHomeTexts();
  auto& scenes = ui::SceneManager::Instance();
  scenes.Register("Game", [](ui::Scene& scene) {
    // Next() is read when the scene is built, so settings written to it after registration still
    // count.
    scene.Add<GameTable>(scene, GameLaunch::Next());
    scene.Add<MsgBox>(scene);
    scene.Add<ToastManager>(scene);
    // Made last, so its black cover lies above the nodes made so far.
    scene.Add<FadeManager>(scene);
  });
  scenes.Register("Home", [](ui::Scene& scene) {
    scene.Add<MainManager>(scene);
    scene.Add<MsgBox>(scene);
    scene.Add<ToastManager>(scene);
    scene.Add<FadeManager>(scene);
  });
}

}  // namespace hokm
