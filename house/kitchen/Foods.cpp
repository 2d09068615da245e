/*
 * Turns a food id into its picture and plate scale, and counts portions up and down in FOOD_Item,
 * which ids outside 1 to 24 never reach.
 */
#include "house/kitchen/Foods.h"

#include <climits>

#include "app/Globals.h"
#include "toolkit/Names.h"

namespace Foods {

std::string picture(int id) {
  static constexpr const char* kPatterns[kGroups] = {
      "QRVN_031020_Fshp_BFfood%d.png", "QRVN_031020_Fshp_DTfood%d.png",
      "QRVN_031020_Fshp_FTfood%d.png", "QRVN_031020_Fshp_JSfood%d.png"};
  if (!valid(id)) return {};
  // Id 15 is group 3, slot 3, which gives "QRVN_031020_Fshp_FTfood3.png".
  return FormatName(kPatterns[group(id) - 1], slot(id));
}

float plateScale(int id) { return isFruit(id) ? 1.2f : 1.5f; }

int stock(int id) { return valid(id) ? FOOD_Item[id] : 0; }

void addPortion(int id) {
  if (valid(id) && FOOD_Item[id] < INT_MAX) ++FOOD_Item[id];
}

bool takePortion(int id) {
  if (!valid(id) || FOOD_Item[id] <= 0) return false;
  --FOOD_Item[id];
  return true;
}

}  // namespace Foods
