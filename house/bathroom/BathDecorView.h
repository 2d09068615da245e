#pragma once
// The bathroom's room view: the wall, the basin and the tub in their stored designs. The basin
// starts the care sequence; the room bar and the placement of purchased designs belong to the
// room frame, which BathRoomView drives.
#include <array>

namespace eng {
class Node;
class Sprite;
}  // namespace eng

class BathDecorView {
 public:
  explicit BathDecorView(eng::Node& layer);
  // Empty sprites, dressed by applyDesign.
  void build();
  // The sprites of a category (BathRoomView::Category) take design `design`'s pictures.
  void applyDesign(int category, int design);
  // The basin armed, with its pulsing hint.
  void armBasin();
  // The armed basin tapped: its press, its sound and the used code.
  void pressBasin();

  eng::Sprite* wall() const { return wall_; }
  eng::Sprite* basin() const { return basin_; }
  eng::Sprite* tub() const { return tub_; }

 private:
  eng::Node& layer_;
  eng::Sprite* wall_ = nullptr;
  eng::Sprite* basin_ = nullptr;
  eng::Sprite* tub_ = nullptr;
  std::array<eng::Sprite*, 3> tubParts_{};  // water, front, shade
};
