/*
 * Sends simulated touches and key presses through the Harness and checks which listeners hear
 * them, and in what order. A Probe pairs a 100 by 100 node with a touch listener that logs its
 * name and b, m or e for began, moved and ended, so a string comparison covers both the receiver
 * and the sequence. Scene changes are mixed in, since paused and fading scenes must not react.
 */
#include <gtest/gtest.h>

#include "core/harness.h"
#include "core/trace.h"

using namespace eng;

namespace {
struct Probe {
  std::shared_ptr<Node> node = Node::create();
  std::shared_ptr<TouchListener> l = TouchListener::create();
  std::string log;
  // Read at each touch start, so a test can change the answer between touches.
  bool claim = true;
  // The callbacks capture this, so a Probe must stay at its address and outlive the input sent to
  // it. The name is kept as a bare pointer, which suits the string literals passed in.
  Probe(Node* parent, int z, bool swallow, const char* name) {
    node->setContentSize({100, 100});
    parent->addChild(node, z);
    l->swallowTouches = swallow;
    l->onTouchBegan = [this, name](Touch*, Event*) {
      log += std::string(name) + "b";
      return claim;
    };
    l->onTouchMoved = [this, name](Touch*, Event*) { log += std::string(name) + "m"; };
    l->onTouchEnded = [this, name](Touch*, Event*) { log += std::string(name) + "e"; };
    // Tying the listener to the node lets the node's place in the scene decide its turn, so z is
    // enough to put one Probe before another.
    Director::get().events().addEventListenerWithSceneGraphPriority(l, node.get());
  }
};
}  // namespace

TEST(Input, TopmostFirstAndSwallowingClaimStopsTheRest) {
  Harness h;
  auto s = Scene::create();
  Director::get().runWithScene(s);
  // Both nodes cover the same area, so only z = 5 against 0 makes H the first to be asked.
  Probe low(s.get(), 0, true, "L"), high(s.get(), 5, true, "H");
  h.tap({10, 10});
  EXPECT_EQ(high.log,
            "Hb"
            "He");
  EXPECT_EQ(low.log, "");
  high.claim = false;  // not claimed: passes on, and gets no move or end
  high.log.clear();
  // Two steps give two moves, and these go to L alone because H turned the touch down.
  h.drag({1, 1}, {5, 5}, 2);
  EXPECT_EQ(high.log, "Hb");
  EXPECT_EQ(low.log,
            "Lb"
            "Lm"
            "Lm"
            "Le");
}

TEST(Input, NonSwallowingClaimLetsOthersSeeTheTouch) {
  Harness h;
  auto s = Scene::create();
  Director::get().runWithScene(s);
  // H claims the touch without swallowing it, so L is asked as well and both follow it to its end.
  Probe low(s.get(), 0, true, "L"), high(s.get(), 5, false, "H");
  h.tap({10, 10});
  EXPECT_EQ(high.log,
            "Hb"
            "He");
  EXPECT_EQ(low.log,
            "Lb"
            "Le");
}

TEST(Input, SecondFingerIgnoredAndPausedScenesDeaf) {
  Harness h;
  auto s = Scene::create();
  Director::get().runWithScene(s);
  Probe p(s.get(), 0, true, "P");
  h.touchDown({1, 1});
  // Comes down while the first finger is still held. It must add neither a second "Pb" nor an end
  // of its own.
  h.touchDown({2, 2});
  h.touchUp({1, 1});
  EXPECT_EQ(p.log,
            "Pb"
            "Pe");
  Director::get().pushScene(Scene::create());
  h.frame();
  p.log.clear();
  h.tap({1, 1});
  EXPECT_EQ(p.log, "");
}

TEST(Input, NoInputDuringAFade) {
  Harness h;
  auto a = Scene::create();
  Director::get().runWithScene(a);
  Probe pa(a.get(), 0, true, "A");
  auto b = Scene::create();
  Probe pb(b.get(), 0, true, "B");
  Director::get().replaceScene(b, 0.5f);
  h.frame();
  h.tap({1, 1});
  h.advance(0.3);
  // The first tap came at the start of the fade and this one comes past its middle, when B is
  // already the scene in view. Neither may get through.
  h.tap({1, 1});
  EXPECT_EQ(pa.log + pb.log, "");
  h.advance(0.3);
  h.tap({1, 1});
  EXPECT_EQ(pb.log,
            "Bb"
            "Be");
}

TEST(Input, BackKeyArrivesWithCodeSix) {
  Harness h;
  auto s = Scene::create();
  Director::get().runWithScene(s);
  auto kl = KeyboardListener::create();
  int released = -1;
  kl->onKeyReleased = [&](int code, Event*) { released = code; };
  Director::get().events().addEventListenerWithSceneGraphPriority(kl, s.get());
  h.back();
  EXPECT_EQ(released, kKeyBack);
  EXPECT_EQ(kKeyBack, 6);
}

TEST(Input, ListenerOfARemovedNodeIsGone) {
  Harness h;
  auto s = Scene::create();
  Director::get().runWithScene(s);
  Probe p(s.get(), 0, true, "P");
  // The Probe still holds the node, so the node is not destroyed here; leaving the scene is what
  // must silence the listener. Although the touch is claimed, not even its end may arrive, or "Pe"
  // would follow the "b".
  p.l->onTouchBegan = [&](Touch*, Event*) {
    p.node->removeFromParent();  // removing itself from inside its own callback
    p.log += "b";
    return true;
  };
  h.tap({1, 1});
  h.tap({1, 1});
  EXPECT_EQ(p.log, "b");
}

TEST(Input, IsHandledAtTheStartOfItsFrameSoWhatItStartsKeepsItsTime) {
  Harness h;
  auto s = Scene::create();
  Director::get().runWithScene(s);
  h.advance(1);
  auto node = Node::create();
  node->setContentSize({100, 100});
  s->addChild(node);
  auto l = TouchListener::create();
  double tappedAt = -1, firedAt = -1;
  l->onTouchBegan = [&](Touch*, Event*) {
    tappedAt = simTime();
    // The frame that handles the tap also counts towards this delay, so it fires at 1.2 s exactly.
    // Handling the tap after the timers had run would make it a frame late.
    node->scheduleOnce([&](float) { firedAt = simTime(); }, "later", 0.2f);
    return true;
  };
  Director::get().events().addEventListenerWithSceneGraphPriority(l, node.get());
  h.tap({10, 10});
  h.advance(0.5);
  EXPECT_NEAR(tappedAt, 1.0, 1e-9);  // the time the frame starts, before its dt is added
  EXPECT_NEAR(firedAt - tappedAt, 0.2, 1e-9);
}
