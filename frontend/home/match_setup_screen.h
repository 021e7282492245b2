#pragma once
#include <memory>

#include "engine/table/match_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/scene.h"
#include "platform/ui/toggle.h"

namespace hokm {

struct GameLaunch;

// The home scene until the offline home menu arrives: the match settings screen (difficulty,
// number of hands, with or without the no-trump variants) that starts an offline match
// through the fader, and "resume" while a saved match exists.
class MatchSetupScreen : public ui::SceneObject {
 public:
  explicit MatchSetupScreen(ui::Scene& scene);
  ~MatchSetupScreen() override;

  GsettingCntrl& controller() { return *cntrl_; }
  // The settings a match started now is given (also for a resume).
  static void PrepareLaunch(GameLaunch& launch, const MatchChoice& choice);

 private:
  void Build(ui::Scene& scene);
  void Refresh();
  void Resume();

  MatchChoice choice_;
  std::unique_ptr<GsettingCntrl> cntrl_;
  ui::Label* txtsakhti_ = nullptr;
  ui::Label* txtdast_ = nullptr;
  ui::Button* sakhtiPrev_ = nullptr;
  ui::Button* sakhtiNext_ = nullptr;
  ui::Button* dastPrev_ = nullptr;
  ui::Button* dastNext_ = nullptr;
  ui::Toggle* saras_ = nullptr;
  ui::Button* resume_ = nullptr;
  ui::Node* fan_ = nullptr;
  bool starting_ = false;
};

}  // namespace hokm
