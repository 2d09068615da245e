#pragma once
// The bathroom's bath view: foam on the head, rubbed in, rinsed, dried; bubbles on the body,
// rubbed in, rinsed, dried; the last item into the tub and the celebration. Care steps 4 to 14
// on the bathroom's shared care machinery; the tools are numbered by their dragging flag.
#include <array>
#include <functional>
#include <memory>

#include "toolkit/CareSteps.h"

namespace eng {
class Node;
class Sprite;
class SkeletonNode;
class ParticleNode;
}  // namespace eng

class BathTubView {
 public:
  static constexpr int kHeadDrops = 9;
  static constexpr int kBodyDrops = 7;
  static constexpr int kFoamSpots = 5;
  static constexpr int kFirstStep = 4;

  // `layer` is the bathroom's layer; `finished` runs after the celebration (Next shows).
  BathTubView(eng::Node& layer, CareSteps& care, std::function<void()> finished);
  // The view's nodes, before the common ones (the drag sprite comes after the tools).
  void build();
  // The eleven steps; the first one is set, not armed.
  void defineSteps();

  int spotCount = 0;
  float hairFoam = 0;
  float bodyFoam = 0;

  eng::SkeletonNode* character() const { return character_; }
  eng::Sprite* tubTool6() const { return tubTool6_; }
  eng::Sprite* tool(int flag) const { return tools_[flag - 1]; }  // by dragging flag 1..9
  eng::Sprite* headDrop(int n) const { return headDrops_[n - 1]; }
  eng::Sprite* bodyDrop(int n) const { return bodyDrops_[n - 1]; }
  eng::ParticleNode* soapBubbles() const { return bubbles_; }

 private:
  void foamSpot();
  void bubbleSpot();
  // A rubbing step is done: the bar shows 100 %, then its cycle.
  void barFullAndCycle();
  void barFullAndAway();
  // The completion effect at the hit area; the probe parked.
  void stepDone();
  // The tool of `flag` returns, leaves while the next one comes, and `nextStep` follows.
  void handOver(int flag, int nextStep);
  // Tool `from` leaves while tool `to` comes (flags of the tool table).
  void swapTools(int from, int to);
  void startWater();
  void stopWater();
  void lastItemLanded();
  void setSlotAlpha(const char* slot, float alpha);

  eng::Node& layer_;
  CareSteps& care_;
  std::function<void()> finished_;

  eng::SkeletonNode* character_ = nullptr;
  eng::Sprite* tubTool6_ = nullptr;
  std::array<eng::Sprite*, 9> tools_{};
  std::array<eng::Sprite*, kHeadDrops> headDrops_{};
  std::array<eng::Sprite*, kBodyDrops> bodyDrops_{};
  eng::ParticleNode* bubbles_ = nullptr;
  // The shower water removes itself once stopped and drained: held weakly.
  std::weak_ptr<eng::ParticleNode> water_;
};
