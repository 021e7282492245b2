#pragma once
#include <functional>
#include <string>
#include <vector>
#include "frontend/instance_slot.h"

#include "platform/ui/scene.h"

namespace hokm {

// The client's session data: the offline settings, the offline coin balance and the outcome
// of the last offline match, carried between scenes. One instance for the whole run.
class UserData : public ui::SceneObject, public InstanceSlot<UserData> {
 public:
  // Creates the instance and keeps it across scenes; a later call returns the first one (a
  // second copy would destroy itself at once).
  static UserData& Create();

  // coin += delta, shown on the offline home when it is open, stored under "coin" and saved.
  // No lower bound here: callers check the balance before they charge.
  void ChangeCoin(int delta);

  bool isGameWithSaras = false;
  bool hasAdd = true;
  std::string username;
  bool hasSFX = true;
  bool hasMusic = true;
  bool isFast = false;
  bool isVelto = true;
  int currentBack = 0;
  int currentField = 0;
  int gameDifficulty = 0;
  std::vector<std::string> fieldSprite, backSprite;
  std::vector<std::string> fieldDBNames, backDBNames;
  std::vector<int> fieldPrices, backPrices;
  int coin = 0;
  int addedCoin = 0;
  float addedCoinReal = 0;
  std::vector<std::string> allnames;
  bool win = false, lose = false;

  // The offline home's coin label, while that screen exists.
  std::function<void(int)> onCoinChanged;

 private:
  UserData();
};

}  // namespace hokm
