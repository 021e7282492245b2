// The shop of the offline home: the entrance, the table-field and card-back pages, ownership,
// buying and selecting.
#include "frontend/art/table_art.h"
#include "frontend/home/main_manager.h"
#include "frontend/home/shop_catalog.h"
#include "frontend/sound_manager.h"
#include "frontend/toast_manager.h"
#include "frontend/user_data.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/strings.h"

namespace hokm {
namespace {
void ButtonSound() {
  if (SoundManager* s = SoundManager::Instance()) s->StartButtonSound();
}
const ShopItem& ItemOf(bool field, int index) {
  return (field ? FieldCatalog() : BackCatalog())[index];
}
}  // namespace

void MainManager::ShopButton() {
  ButtonSound();
  sceneState = kShop;
  shopCanvas->active = true;
  mainCanvas->active = false;
}

void MainManager::ShopBackButton() {
  ButtonSound();
  sceneState = kMain;
  shopCanvas->active = false;
  mainCanvas->active = true;
}

void MainManager::EnableBuyField() {
  ButtonSound();
  sceneState = kShopFields;
  currentFieldIndex = 0;
  shopCanvas->active = false;
  fieldCanvas->canvas->active = true;
  SetFieldPanel();
}

void MainManager::DisableBuyField() {
  ButtonSound();
  sceneState = kShop;
  fieldCanvas->canvas->active = false;
  shopCanvas->active = true;
}

void MainManager::EnableBuyBack() {
  ButtonSound();
  sceneState = kShopBacks;
  currentBackIndex = 0;
  shopCanvas->active = false;
  backCanvas->canvas->active = true;
  SetBackPanel();
}

void MainManager::DisableBuyBack() {
  ButtonSound();
  sceneState = kShop;
  backCanvas->canvas->active = false;
  shopCanvas->active = true;
}

void MainManager::RightField() {
  ButtonSound();
  if (currentFieldIndex > 0) --currentFieldIndex;
  SetFieldPanel();
}

void MainManager::LeftField() {
  ButtonSound();
  if (currentFieldIndex + 1 < static_cast<int>(FieldCatalog().size())) ++currentFieldIndex;
  SetFieldPanel();
}

void MainManager::RightBackCard() {
  ButtonSound();
  if (currentBackIndex > 0) --currentBackIndex;
  SetBackPanel();
}

void MainManager::LeftBackCard() {
  ButtonSound();
  if (currentBackIndex + 1 < static_cast<int>(BackCatalog().size())) ++currentBackIndex;
  SetBackPanel();
}

// An item is first written as owned when it is free, else as not owned.
bool MainManager::IsOwned(const std::string& dbName, int price) {
  PlainPrefs& prefs = PlainPrefs::Instance();
  if (!prefs.HasKey(dbName)) {
    prefs.SetInt(dbName, price == 0 ? 1 : 0);
    prefs.Save();
  }
  return prefs.GetInt(dbName) == 1;
}

void MainManager::SetFieldPanel() {
  const ShopItem& item = ItemOf(true, currentFieldIndex);
  fieldCanvas->Show(currentFieldIndex, static_cast<int>(FieldCatalog().size()), item.style,
                    item.nameKey, item.price, IsOwned(item.dbName, item.price),
                    data_.currentField == currentFieldIndex);
}

void MainManager::SetBackPanel() {
  const ShopItem& item = ItemOf(false, currentBackIndex);
  backCanvas->Show(currentBackIndex, static_cast<int>(BackCatalog().size()), item.style,
                   item.nameKey, item.price, IsOwned(item.dbName, item.price),
                   data_.currentBack == currentBackIndex);
}

void MainManager::Select(bool field, int index) {
  (field ? data_.currentField : data_.currentBack) = index;
  PlainPrefs::Instance().SetInt(field ? "cuurentField" : "cuurentBack", index);
  PlainPrefs::Instance().Save();
  if (field) scene_.background = art::FieldColor(ItemOf(true, index).style);
}

void MainManager::BuyOrSelect(bool field) {
  const int index = field ? currentFieldIndex : currentBackIndex;
  const ShopItem& item = ItemOf(field, index);
  if (!IsOwned(item.dbName, item.price)) {
    if (data_.coin < item.price) {
      if (ToastManager* t = ToastManager::Instance())
        t->ShowToast(ui::Strings::Instance().Get("shop.no_coins"), 2, 2);
      return;
    }
    data_.ChangeCoin(-item.price);
    PlainPrefs::Instance().SetInt(item.dbName, 1);
    PlainPrefs::Instance().Save();
  }
  Select(field, index);
  field ? SetFieldPanel() : SetBackPanel();
}

void MainManager::SelectField() {
  BuyOrSelect(true);
}

void MainManager::SelectBackCard() {
  ButtonSound();
  BuyOrSelect(false);
}

void MainManager::EnableBuyFieldDialog() {
  ButtonSound();
  buyFieldDialog.Show(true);
}

void MainManager::DisableBuyFieldDialog() {
  buyFieldDialog.Show(false);
}

void MainManager::EnableBuyBackCardDialog() {
  ButtonSound();
  buyBackCardDialog.Show(true);
}

void MainManager::DisableBuyBackCardDialog() {
  buyBackCardDialog.Show(false);
}

void MainManager::FieldOK() {
  ButtonSound();
}

void MainManager::BackCardOK() {
  ButtonSound();
}

void MainManager::SetScreen() {
  Scheduler::Instance().Invoke(
      [this] {
        fieldCanvas->PlaceControls();
        backCanvas->PlaceControls();
      },
      0.1, TimeKind::kGame, scene_.owner());
}

}  // namespace hokm
