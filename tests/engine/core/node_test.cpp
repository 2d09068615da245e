/*
 * Checks the geometry of nodes and the rules of the node tree against values computed by hand. The
 * transform tests map local points into the parent or the world, and the box tests build on the
 * same position, anchor, scale and rotation. The tree tests look at drawing order and lookups,
 * then visit a small tree with recording nodes to see which colour and opacity reach draw. Most of
 * them need no running scene.
 */
#include "core/node.h"

#include <gtest/gtest.h>

#include "core/harness.h"
#include "core/scene.h"

using namespace eng;

namespace {
// The default tolerance absorbs float rounding from the sines and products in a transform.
void expectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}
}  // namespace

TEST(NodeTransform, SpritePlacedByItsAnchor) {
  auto n = Node::create();
  n->setContentSize({100, 50});
  n->setAnchorPoint({0.5f, 0.5f});
  n->setPosition(200, 300);
  // The anchor lies at (50, 25) in the node and lands on the position, so the local origin ends up
  // at 200 - 50 = 150 and 300 - 25 = 275.
  expectNear(n->nodeToParentTransform().apply({0, 0}), {150, 275});
  expectNear(n->nodeToParentTransform().apply({50, 25}), {200, 300});
  // Anchors outside 0..1 are allowed.
  n->setAnchorPoint({0.5f, -0.2f});
  expectNear(n->nodeToParentTransform().apply({50, -10}), {200, 300});
}

TEST(NodeTransform, LayerSquezedVerticallyAboutScreenCentre) {
  auto layer = Layer::create();
  layer->setScaleY(0.8f);
  // Lower-left corner at the position, scale about the centre (384, 512).
  expectNear(layer->nodeToParentTransform().apply({384, 512}), {384, 512});
  // The bottom edge moves up to 102.4 and the top edge down to 921.6, the same distance at both
  // ends.
  expectNear(layer->nodeToParentTransform().apply({384, 0}), {384, 512 - 0.8f * 512});
  expectNear(layer->nodeToParentTransform().apply({0, 1024}), {0, 512 + 0.8f * 512});
}

TEST(NodeTransform, LayerWithBottomAnchorMapsYTo100PlusScaledY) {
  auto layer = Layer::create();
  layer->setScaleY(0.75f);
  // With the anchor on the bottom edge the scale leaves y = 0 in place, and the position then
  // lifts it to 100. The top, at 1024, goes to 100 + 768 = 868.
  layer->setAnchorPoint({0.5f, 0.f});
  layer->setPositionY(100);
  for (float y : {0.f, 10.f, 512.f, 1024.f})
    expectNear(layer->nodeToParentTransform().apply({300, y}), {300, 100 + 0.75f * y});
}

TEST(NodeTransform, RotationIsClockwiseAndChildrenCompose) {
  auto parent = Node::create();
  parent->setPosition(100, 100);
  parent->setRotation(90);
  auto child = Node::create();
  child->setPosition(10, 0);
  parent->addChild(child);
  // A clockwise quarter turn maps +x to -y.
  expectNear(child->convertToWorldSpace({0, 0}), {100, 90});
  // The way back has to undo both the parent's turn and its offset, not just the child's own
  // position.
  expectNear(child->convertToNodeSpace({100, 90}), {0, 0});
}

TEST(NodeBoundingBox, HullUnderRotationScaleAnd3D) {
  struct Case {
    float rot, sx, sy;
    Vec3 r3;
    Rect expect;
  };
  // Without any change the box is 100 by 50 around (100, 100). A quarter turn swaps the sides
  // about that centre, giving x from 75 to 125 and y from 50 to 150, and scaling by 2 and 0.5
  // gives 200 by 25, starting at (0, 87.5).
  const Case cases[] = {
      {0, 1, 1, {}, Rect(50, 75, 100, 50)},
      {90, 1, 1, {}, Rect(75, 50, 50, 100)},
      {0, -1, 1, {}, Rect(50, 75, 100, 50)},  // mirrored keeps its box
      {0, 2, 0.5f, {}, Rect(0, 87.5f, 200, 25)},
      {0, 1, 1, {0, 60, 0}, Rect(75, 75, 50, 50)},  // cos 60 = 0.5 of the width
      {0, 1, 1, {60, 0, 0}, Rect(50, 87.5f, 100, 25)},
  };
  for (const auto& c : cases) {
    auto n = Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100, 100);
    n->setRotation(c.rot);
    n->setScale(c.sx, c.sy);
    n->setRotation3D(c.r3);
    const Rect b = n->getBoundingBox();
    EXPECT_NEAR(b.minX(), c.expect.minX(), 1e-3) << c.rot << " " << c.sx;
    EXPECT_NEAR(b.minY(), c.expect.minY(), 1e-3);
    EXPECT_NEAR(b.size.width, c.expect.size.width, 1e-3);
    EXPECT_NEAR(b.size.height, c.expect.size.height, 1e-3);
  }
}

TEST(NodeBoundingBox, EdgesCountAndHiddenNodesKeepTheirBox) {
  auto n = Node::create();
  n->setContentSize({10, 10});
  // Neither hiding a node nor making it transparent may shrink its box, so code that tests hits by
  // box has to check visibility itself.
  n->setVisible(false);
  n->setOpacity(0);
  const Rect b = n->getBoundingBox();
  EXPECT_TRUE(b.containsPoint({0, 0}));
  EXPECT_TRUE(b.containsPoint({10, 10}));
  EXPECT_FALSE(b.containsPoint({10.01f, 5}));
}

TEST(RectIntersects, OverlapAndTouchingEdgesMeetGapsDoNot) {
  const Rect a(0, 0, 10, 10);
  struct Case {
    Rect other;
    bool meets;
  } cases[] = {
      {{5, 5, 10, 10}, true},    {{10, 0, 5, 5}, true}, {{0, 10.01f, 5, 5}, false},
      {{-20, -20, 5, 5}, false}, {{2, 2, 1, 1}, true},  {{-5, 3, 30, 1}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(a.intersectsRect(c.other), c.meets) << c.other.minX() << "," << c.other.minY();
    // The test must give the same answer whichever rectangle asks, so each pair is tried both
    // ways.
    EXPECT_EQ(c.other.intersectsRect(a), c.meets);
  }
}

TEST(NodeTree, DrawOrderByZThenArrival) {
  Harness h;
  auto scene = Scene::create();
  auto a = Node::create(), b = Node::create(), c = Node::create(), d = Node::create();
  a->setName("a");
  b->setName("b");
  c->setName("c");
  d->setName("d");
  scene->addChild(a, 5);
  scene->addChild(b, -1);
  // Has the same z as a and was added later, so it must come after a; sorting by z alone would not
  // promise that.
  scene->addChild(c, 5);
  scene->addChild(d, 0);
  std::string order;
  for (Node* n : nodesInDrawOrder(scene.get(), false))
    order += n->getName().empty() ? "S" : n->getName();
  // Negative z draws behind the parent itself.
  EXPECT_EQ(order, "bSdac");
}

TEST(NodeTree, OpacityIsExactAndDoesNotCascadeByDefault) {
  auto n = Node::create();
  // Neighbouring values near the top would show a loss of one step if the opacity went through a
  // fraction and was truncated on the way back.
  for (int v : {250, 251, 252, 253, 254, 255, 0}) {
    n->setOpacity(v);
    EXPECT_EQ(n->getOpacity(), v);
  }
  EXPECT_FALSE(n->isCascadeOpacityEnabled());
}

TEST(NodeTree, LookupsAndRemoval) {
  auto p = Node::create();
  auto c = Node::create();
  // The arguments after the child are its z and then its tag.
  p->addChild(c, 0, 101);
  EXPECT_EQ(p->getChildByTag(101), c.get());
  EXPECT_EQ(p->getChildByTag(7), nullptr);
  // The local pointer keeps the child alive after removal, which makes it possible to check that
  // its parent link was cleared.
  p->removeChildByTag(101);
  EXPECT_EQ(p->getChildByTag(101), nullptr);
  EXPECT_EQ(c->getParent(), nullptr);
}

namespace {
// Records what each node was drawn with.
class NodeProbe : public Node {
 public:
  static std::shared_ptr<NodeProbe> create() { return std::make_shared<NodeProbe>(); }
  void draw(DrawContext&, const Affine&, float opacity) override {
    drawnOpacity = opacity;
    drawnColor = displayedColor();
  }
  // No real opacity is negative, so -1 left here means that draw was not called.
  float drawnOpacity = -1;
  Color3B drawnColor{1, 2, 3};
};
class NoScreen : public DrawContext {
 public:
  // Nothing is painted in this test; the context exists only because visit needs one to pass
  // along.
  void fillScreen(Color4B) override {}
};
}  // namespace

TEST(NodeTree, ColourAndOpacityPassDownOnlyWhenTheParentAsks) {
  NoScreen ctx;
  auto parent = NodeProbe::create();
  auto child = NodeProbe::create();
  parent->addChild(child);
  parent->setColor({255, 0, 128});
  parent->setOpacity(51);  // 0.2
  child->setColor({128, 128, 128});
  parent->visit(ctx, Affine{}, 1.f);
  // With both switches off, the child ignores the parent's tint and its opacity of 0.2.
  EXPECT_EQ(child->drawnColor, (Color3B{128, 128, 128}));
  EXPECT_FLOAT_EQ(child->drawnOpacity, 1.f);

  parent->setCascadeColorEnabled(true);
  parent->setCascadeOpacityEnabled(true);
  // The same nodes are visited again with only the switches changed, so the inherited values must
  // be worked out afresh from the stored ones.
  parent->visit(ctx, Affine{}, 1.f);
  EXPECT_EQ(parent->drawnColor, (Color3B{255, 0, 128}));
  // Each channel is multiplied by the parent's and divided by 255: 128 * 255 / 255 = 128, 128 * 0
  // = 0, and 128 * 128 / 255 = 64.25, stored as 64.
  EXPECT_EQ(child->drawnColor, (Color3B{128, 0, 64}));
  EXPECT_FLOAT_EQ(child->drawnOpacity, 0.2f);
}
