#pragma once
// The 24 foods shared by the kitchen and the food shop: four groups of six (breakfast,
// dinner, fruit, juice), their pictures, and the in-memory stock in FOOD_Item.
#include <string>

#include "core/math.h"

namespace Foods {
constexpr int kCount = 24;
constexpr int kPerGroup = 6;
constexpr int kGroups = 4;

// The plate's tap area, kept when its picture is missing.
constexpr eng::Size kPlateSize{200, 120};
constexpr eng::Size kButtonSize{100, 100};

inline bool valid(int id) { return id >= 1 && id <= kCount; }
// 1 breakfast, 2 dinner, 3 fruit, 4 juice.
inline int group(int id) { return (id - 1) / kPerGroup + 1; }
// Place within the group, 1 to 6.
inline int slot(int id) { return (id - 1) % kPerGroup + 1; }
inline bool isFruit(int id) { return group(id) == 3; }
inline bool isJuice(int id) { return group(id) == 4; }

// "QRVN_031020_Fshp_BFfood%d.png" and the like, numbered within the group.
std::string picture(int id);
// Its scale on a kitchen plate: fruit is drawn smaller.
float plateScale(int id);

// Stock of one food: never below 0 and never past the largest count, whatever the taps.
// Unknown ids have no stock and change nothing.
int stock(int id);
void addPortion(int id);
// Takes one portion; false (and nothing changes) when there is none.
bool takePortion(int id);
}  // namespace Foods
