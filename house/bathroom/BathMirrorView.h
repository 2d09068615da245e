#pragma once
// The bathroom's mirror view (tooth care): paste on the brush, brushing, the mouth close-up and
// four germs, as care steps 0 to 3 on the bathroom's shared care machinery.
#include <array>
#include <functional>

#include "toolkit/CareSteps.h"

namespace eng {
class Node;
class Sprite;
class ProgressTimer;
}  // namespace eng

class BathMirrorView {
 public:
  static constexpr int kGerms = 4;
  static constexpr int kFirstStep = 0;

  // `layer` is the bathroom's layer, `done` runs once the last germ has gone.
  BathMirrorView(eng::Node& layer, CareSteps& care, std::function<void()> done);
  // The view's nodes, before the common ones (the drag sprite comes after the tools).
  void build();
  // The four steps; the first one is set, not armed.
  void defineSteps();

  int germCount = 0;

  eng::Sprite* reflection() const { return reflection_; }
  eng::Sprite* lips() const { return lips_; }
  eng::Sprite* eyes() const { return eyes_; }
  eng::Sprite* brush() const { return brush_; }
  eng::ProgressTimer* paste() const { return paste_; }
  eng::Sprite* tube() const { return tube_; }
  eng::Sprite* mouthTool() const { return mouthTool_; }
  eng::Node* zoomLayer() const { return zoom_; }
  eng::Sprite* germ(int n) const { return germs_[n - 1]; }

 private:
  void pasteOnBrush();
  void brushingDone();
  void mouthOpened();
  void germRemoved(int index);

  eng::Node& layer_;
  CareSteps& care_;
  std::function<void()> done_;

  eng::Sprite* reflection_ = nullptr;
  eng::Sprite* eyes_ = nullptr;
  eng::Sprite* lips_ = nullptr;
  eng::Sprite* brush_ = nullptr;
  eng::ProgressTimer* paste_ = nullptr;
  eng::Sprite* tube_ = nullptr;
  eng::Sprite* mouthTool_ = nullptr;
  eng::Node* zoom_ = nullptr;  // the mouth close-up
  std::array<eng::Sprite*, kGerms> germs_{};
};
