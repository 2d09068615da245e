#pragma once
// The activities are driven like every game screen, with points given in the screen's layer
// space (where the screens place their nodes).
#include <string>

#include "core/director.h"
#include "support/game_test.h"
#include "ui/skeleton_node.h"

template <class Screen>
class ActivityTest : public GameTest {
 protected:
  void start(int charNo = 1) {
    CHARNO = charNo;
    auto scene = Screen::createScene();
    screen = dynamic_cast<Screen*>(scene->getChildByName(scene->screenName()));
    ASSERT_NE(screen, nullptr);
    eng::Director::get().runWithScene(std::move(scene));
  }
  eng::Vec2 world(eng::Vec2 layerPoint) const { return screen->convertToWorldSpace(layerPoint); }
  void tapAt(eng::Vec2 layerPoint) { h.tap(world(layerPoint)); }
  static float alpha(const eng::SkeletonNode* sk, const std::string& slot) {
    const int i = sk->findSlot(slot);
    return i < 0 ? -1.f : sk->slotAlpha(i);
  }
  // Animations set or queued on a skeleton, "set:Name" / "add:Name", in order.
  std::vector<std::string> anims(const std::string& skeleton) const {
    std::vector<std::string> out;
    for (const auto& e : events("anim"))
      if (e["skeleton"] == skeleton)
        out.push_back(e["op"].template get<std::string>() + ":" +
                      e["animation"].template get<std::string>());
    return out;
  }

  Screen* screen = nullptr;
};
