/*
 * Holds the shop's two fixed price lists and copies them into the parallel arrays of the session
 * data. The name keys in the lists are the ones RegisterShopTexts adds, so a new item needs an
 * entry in both places.
 */
#include "frontend/home/shop_catalog.h"

#include "frontend/art/table_art.h"
#include "frontend/user_data.h"
#include "platform/ui/strings.h"

namespace hokm {

// Built on the first call and kept for the rest of the program, so callers may hold the reference.
// In both catalogues an item's style equals its position.
const std::vector<ShopItem>& FieldCatalog() {
  // Two felts come with the game; the others are earned.
  static const std::vector<ShopItem> kFields{{"shop.field.green", 0, "field0", 0},
                                             {"shop.field.blue", 0, "field1", 1},
                                             {"shop.field.red", 800, "field2", 2},
                                             {"shop.field.wood", 2000, "field3", 3}};
  return kFields;
}

const std::vector<ShopItem>& BackCatalog() {
  static const std::vector<ShopItem> kBacks{{"shop.back.crimson", 0, "back0", 0},
                                            {"shop.back.navy", 300, "back1", 1},
                                            {"shop.back.emerald", 800, "back2", 2},
                                            {"shop.back.amethyst", 1500, "back3", 3}};
  return kBacks;
}

void FillCatalogs(UserData& data) {
  auto fill = [](const std::vector<ShopItem>& items, const char* art,
                 std::vector<std::string>& sprites, std::vector<std::string>& keys,
                 std::vector<int>& prices) {
    // Clearing first makes a repeated call harmless instead of doubling the lists. The three
    // arrays stay aligned by index: the red felt puts "emblem/2", "field2" and 800 at index 2.
    sprites.clear();
    keys.clear();
    prices.clear();
    for (const ShopItem& item : items) {
      sprites.push_back(std::string(art) + std::to_string(item.style));
      keys.push_back(item.dbName);
      prices.push_back(item.price);
    }
  };
  fill(FieldCatalog(), "emblem/", data.fieldSprite, data.fieldDBNames, data.fieldPrices);
  fill(BackCatalog(), "back/", data.backSprite, data.backDBNames, data.backPrices);
}

void RegisterShopTexts() {
  // The Persian text comes before the English one in each call.
  ui::Strings& s = ui::Strings::Instance();
  s.Add("shop.field.green", "نمد سبز", "Green felt");
  s.Add("shop.field.blue", "نمد آبی", "Blue felt");
  s.Add("shop.field.red", "مخمل زرشکی", "Crimson velvet");
  s.Add("shop.field.wood", "چوب گردو", "Walnut");
  s.Add("shop.back.crimson", "سرخ کلاسیک", "Classic red");
  s.Add("shop.back.navy", "سرمه‌ای", "Navy");
  s.Add("shop.back.emerald", "زمردی", "Emerald");
  s.Add("shop.back.amethyst", "یاقوت بنفش", "Amethyst");
}

}  // namespace hokm
