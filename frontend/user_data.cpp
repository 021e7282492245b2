#include "frontend/user_data.h"

#include <algorithm>

#include "engine/table/names.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/display.h"

namespace hokm {
UserData& UserData::Create() {
  if (Instance()) return *Instance();
  return *ui::SceneManager::Instance().KeepAcrossScenes(std::unique_ptr<UserData>(new UserData()));
}

UserData::UserData()
    // The catalogues of table fields and card backs are design data of this build.
    : InstanceSlot(this),
      fieldSprite{"fields/green.png", "fields/blue.png", "fields/red.png", "fields/wood.png"},
      backSprite{"backs/classic.png", "backs/royal.png", "backs/night.png", "backs/gold.png"},
      fieldDBNames{"field0", "field1", "field2", "field3"},
      backDBNames{"back0", "back1", "back2", "back3"},
      fieldPrices{0, 500, 1000, 2000},
      backPrices{0, 300, 800, 1500} {
  for (std::string name : LoadNames()) {
    std::erase(name, '"');
    if (!name.empty()) allnames.push_back(std::move(name));
  }
  ui::Display::Instance().keepScreenOn = true;
  ui::Display::Instance().targetFrameRate = 40;
}

void UserData::ChangeCoin(int delta) {
  coin += delta;
  if (onCoinChanged) onCoinChanged(coin);
  PlainPrefs& prefs = PlainPrefs::Instance();
  prefs.SetInt("coin", coin);
  prefs.Save();
}

}  // namespace hokm
