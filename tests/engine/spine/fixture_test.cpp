// The editor's own export and an atlas from a sibling export, read as they are.
#include <gtest/gtest.h>

#include "spine/animation_state.h"
#include "spine/skeleton.h"
#include "spine_test_util.h"

using namespace eng::spine;
using spine_test::fixture;

namespace {

// Uses EXPECT because a gtest ASSERT returns without a value and cannot stand in a function that
// returns one. Callers must assert the result before they use it.
std::shared_ptr<SkeletonData> loadCoin() {
  std::string error;
  auto d = loadSkeletonData(fixture("coin-pro.json"), fixture("coin-pma.atlas"), 1, &error);
  EXPECT_TRUE(d) << error;
  return d;
}

// In the order of the file, which is also the slot index: "shine" is slot 5, and later tests use
// that number directly.
const std::vector<std::string> kSlots = {
    "coin-side", "coin-side-round", "coin-front-texture", "coin-front-shine", "clipping", "shine"};

TEST(CoinFixture, AtlasInTheOlderLayout) {
  SKIP_WITHOUT_FIXTURES();
  std::string error;
  const auto atlas = loadAtlas(fixture("coin-pma.atlas"), &error);
  ASSERT_TRUE(atlas) << error;
  ASSERT_EQ(atlas->pages.size(), 1u);
  EXPECT_EQ(atlas->pages[0].name, "coin-pma.png");
  EXPECT_EQ(atlas->pages[0].width, 512);
  EXPECT_EQ(atlas->pages[0].height, 128);
  EXPECT_EQ(atlas->pages[0].format, "RGBA8888");
  EXPECT_EQ(atlas->pages[0].repeat, "none");
  // Just the columns that differ between regions; the values they share are written out in the
  // loop.
  struct Want {
    const char* name;
    int x, width;
  };
  // Each region starts two texels after the last one ends: 2 + 130 + 2 = 134, and 134 + 130 + 2 =
  // 266.
  const Want want[] = {{"coin", 2, 130}, {"coin-invert", 134, 130}, {"shine", 266, 36}};
  // Must stop the test on a mismatch, since the loop indexes three regions.
  ASSERT_EQ(atlas->regions.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const AtlasRegion& r = atlas->regions[i];
    EXPECT_EQ(r.name, want[i].name);
    EXPECT_EQ(r.x, want[i].x);
    EXPECT_EQ(r.y, 2);
    EXPECT_EQ(r.width, want[i].width);
    EXPECT_EQ(r.height, 123);
    EXPECT_EQ(r.originalWidth, want[i].width);
    EXPECT_EQ(r.degrees, 0);
    EXPECT_EQ(r.index, -1);
  }
  const AtlasRegion& coin = atlas->regions[0];
  // The corners come from x 2, y 2 and size 130 x 123: the right edge is 2 + 130 = 132 and the
  // bottom is 2 + 123 = 125. Each is divided by the page's own width or height, 512 and 128.
  EXPECT_FLOAT_EQ(coin.uvs[0].x, 2 / 512.f);  // bottom-left
  EXPECT_FLOAT_EQ(coin.uvs[0].y, 125 / 128.f);
  EXPECT_FLOAT_EQ(coin.uvs[2].x, 132 / 512.f);  // top-right
  EXPECT_FLOAT_EQ(coin.uvs[2].y, 2 / 128.f);
}

TEST(CoinFixture, SlotsAnimationAndSkin) {
  SKIP_WITHOUT_FIXTURES();
  const auto d = loadCoin();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->version, "3.8.44-beta");
  std::vector<std::string> slots;
  for (const auto& s : d->slots) slots.push_back(s.name);
  EXPECT_EQ(slots, kSlots);
  ASSERT_EQ(d->animations.size(), 1u);
  EXPECT_EQ(d->animations[0].name, "animation");
  EXPECT_NEAR(d->animationDuration("animation"), 2.6667, 1e-4);
  // The at() call makes a failed bone lookup throw instead of reading outside the list.
  EXPECT_FLOAT_EQ(d->bones.at(d->findBone("shine")).x, 243.14f);

  const Skin* skin = d->defaultSkin();
  ASSERT_TRUE(skin);
  // The clipping shape is kept in the skin under its name, as a type that is not drawn.
  EXPECT_EQ(skin->find(d->findSlot("clipping"), "clipping")->type, AttachmentType::Other);
  const Attachment* shine = skin->find(d->findSlot("shine"), "shine");
  ASSERT_TRUE(shine);
  EXPECT_FLOAT_EQ(shine->scaleX, 1.6004f);
  EXPECT_FLOAT_EQ(shine->height, 245);
  EXPECT_TRUE(shine->region);
  // The slot colour is hex text with alpha in the last byte: 0x60 is 96, or about 0.38.
  EXPECT_FLOAT_EQ(d->slots[5].color.a, 0x60 / 255.f);
  EXPECT_EQ(d->slots[5].blend, eng::spine::BlendMode::Additive);
}

// Only "shine" of the attachments has a region in the sibling atlas: the rest are noted and
// not drawn.
TEST(CoinFixture, AttachmentsWithoutRegionsAreTolerated) {
  SKIP_WITHOUT_FIXTURES();
  const auto d = loadCoin();
  ASSERT_TRUE(d);
  EXPECT_NE(std::find(d->warnings.begin(), d->warnings.end(), "no atlas region 'coin-front-logo'"),
            d->warnings.end());
  Skeleton sk(d);
  const auto regions = sk.regions();
  // The list holds only what can be drawn, not one item for each slot. That is why the item
  // carries its slot number, 5, although it stands at index 0.
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_EQ(regions[0].slot, 5);
  EXPECT_EQ(regions[0].page->name, "coin-pma.png");
  EXPECT_EQ(regions[0].page->path, fixture("coin-pma.png"));
  EXPECT_NEAR(regions[0].color.a, 0x60 / 255.f, 1e-6);
  // 72 x 245 scaled by 1.6004 around (243.14, 0.5).
  EXPECT_NEAR(sk.bounds().size.width, 72 * 1.6004, 1e-3);
  EXPECT_NEAR(sk.bounds().center().x, 243.14, 1e-3);
}

TEST(CoinFixture, PlaysTheAnimation) {
  SKIP_WITHOUT_FIXTURES();
  const auto d = loadCoin();
  ASSERT_TRUE(d);
  Skeleton sk(d);
  const Animation* anim = d->findAnimation("animation");
  ASSERT_TRUE(anim);
  const int front = d->findBone("coin-front"), shine = d->findBone("shine");
  const int texture = d->findSlot("coin-front-texture");
  // Returns to the set-up pose first, because the times below jump back and forth and a value from
  // an earlier call could otherwise linger where the animation has no key to overwrite it.
  const auto at = [&](float t) {
    sk.setToSetupPose();
    anim->apply(sk, t);
  };
  // The shine's first ease (0.25, 0, 0.75, 1) is symmetric: half way in time is half way.
  at(0.6667f / 2);
  // The shine travels by -473.39 from its set-up x during this ease, so half way it is at 243.14 -
  // 236.695 = 6.445.
  EXPECT_NEAR(sk.bones()[shine].x, 243.14 - 473.39 / 2, 1e-2);
  at(0.666f);  // inside the stepped key at 0.664
  // A stepped key holds its value until the next key. Blending would already have moved the bone
  // off 8.3.
  EXPECT_FLOAT_EQ(sk.bones()[front].x, 8.3f);
  at(0.7f);
  EXPECT_EQ(sk.slots()[texture].attachment->name, "coin-front-spineboy");
  at(2.1f);
  EXPECT_EQ(sk.slots()[texture].attachment->name, "coin-front-logo");
  at(0.4f);
  EXPECT_EQ(sk.slots()[texture].color, (Color{1, 1, 1, 1}));
  // Going back to the start checks that the tint belongs to the time asked for: red is 0x85 / 255,
  // about 0.52, here, and full white at 0.4 s.
  at(0);
  EXPECT_FLOAT_EQ(sk.slots()[texture].color.r, 0x85 / 255.f);

  // Looping through the state lands on the same pose one loop later.
  AnimationState state(d);
  ASSERT_TRUE(state.setAnimation(1, "animation", true));
  // 3.3667 s wraps to 0.7 s in the 2.6667 s loop. The skeleton was last posed at time 0, so the
  // expected attachment has to come from this apply.
  state.update(2.6667f + 0.7f);
  state.apply(sk);
  EXPECT_EQ(sk.slots()[texture].attachment->name, "coin-front-spineboy");
}

TEST(CoinFixture, DescribeGivesSlotsAndAnimations) {
  SKIP_WITHOUT_FIXTURES();
  std::string error;
  const nlohmann::json out = describeSkeleton(fixture("coin-pro.json"), &error);
  ASSERT_FALSE(out.is_null()) << error;
  // Comparing the whole text works because this JSON type sorts its object keys, while the slots
  // are a list and keep the file's order. The text also pins the duration to four decimals; a
  // float widened to double would print more digits.
  EXPECT_EQ(
      out.dump(),
      "{\"animations\":[{\"duration\":2.6667,\"name\":\"animation\"}],\"slots\":[\"coin-side\","
      "\"coin-side-round\",\"coin-front-texture\",\"coin-front-shine\",\"clipping\",\"shine\"]"
      "}");
}

// Every cut of the file is malformed and must fail with a message, never crash.
TEST(CoinFixture, TruncatedTextFailsWithAMessage) {
  SKIP_WITHOUT_FIXTURES();
  const std::string text = spine_test::readText(fixture("coin-pro.json"));
  ASSERT_GT(text.size(), 1000u);
  std::string error;
  EXPECT_EQ(parseSkeletonData(text.substr(0, text.size() / 2), nullptr, 1, &error), nullptr);
  EXPECT_NE(error.find("parse error"), std::string::npos) << error;
  // Starts with empty text and steps by 61 to keep the number of parses down. The bound leaves out
  // the cut that drops just the last character: if that is a newline, the rest is still a complete
  // document.
  for (size_t cut = 0; cut + 1 < text.size(); cut += 61) {
    // Without this, a message left by the previous cut would satisfy the check for this one.
    error.clear();
    EXPECT_EQ(parseSkeletonData(text.substr(0, cut), nullptr, 1, &error), nullptr) << cut;
    EXPECT_FALSE(error.empty()) << cut;
  }
}

}  // namespace
