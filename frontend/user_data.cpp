#include "frontend/user_data.h"

#include <algorithm>

#include "engine/table/names.h"
#include "frontend/home/shop_catalog.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/display.h"

namespace hokm {
UserData& UserData::Create() {
  if (Instance()) return *Instance();
  return *ui::SceneManager::Instance().KeepAcrossScenes(std::unique_ptr<UserData>(new UserData()));
}

UserData::UserData() : InstanceSlot(this) {
  // The catalogues of table fields and card backs are the shop's, design data of this build.
  FillCatalogs(*this);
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
