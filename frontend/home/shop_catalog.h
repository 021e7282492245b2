#pragma once
#include <string>
#include <vector>

namespace hokm {

class UserData;

// One thing the shop sells: its name (a string-table key), its price in offline coins (0:
// free, owned from the first time it is shown), the plain-store key that holds 1 once it is
// owned, and the art style the table paints for it.
struct ShopItem {
  std::string nameKey;
  int price = 0;
  std::string dbName;
  int style = 0;
};

// The catalogues of this build: table fields and card backs.
const std::vector<ShopItem>& FieldCatalog();
const std::vector<ShopItem>& BackCatalog();

// Copies the catalogues into the session data's arrays (images, keys, prices).
void FillCatalogs(UserData& data);

// The catalogues' names in both languages.
void RegisterShopTexts();

}  // namespace hokm
