// The pack through the engine's own loaders, as the screens will read it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "full_pack.h"
#include "particles/config.h"
#include "spine/skeleton.h"

namespace packtest {
namespace {

using EngineLoadersTest = FullPackTest;

TEST_F(EngineLoadersTest, SkeletonsLoadWholeAndStandOnTheirOrigin) {
  for (const auto& s : entries(m, "skeletons")) {
    const std::string base = (pack() / s["name"].get<std::string>()).string();
    std::string error;
    auto data = eng::spine::loadSkeletonData(base + ".json", base + ".atlas", 1.f, &error);
    ASSERT_TRUE(data) << error;
    EXPECT_TRUE(data->warnings.empty()) << data->warnings.front();
    eng::spine::Skeleton skeleton(data);
    // Every slot draws in the set-up pose but those the entry keeps hidden: the game only ever
    // hides what it does not want, and shows those when it wants them.
    const std::size_t hidden = s.contains("hidden") ? s["hidden"].size() : 0;
    EXPECT_EQ(skeleton.regions().size(), data->slots.size() - hidden) << s["name"];
    // The screens place a character by its feet and expect it about child-sized, or as tall
    // as its entry asks.
    const auto box = skeleton.bounds();
    EXPECT_NEAR(box.minY(), 0, 5) << s["name"];
    if (s.contains("height"))
      EXPECT_NEAR(box.size.height, s["height"].get<float>(), 5) << s["name"];
    else
      EXPECT_TRUE(box.size.height > 400 && box.size.height < 700) << box.size.height;
  }
}

TEST_F(EngineLoadersTest, EveryAnimationMovesTheCharacter) {
  for (const auto& s : entries(m, "skeletons")) {
    const std::string base = (pack() / s["name"].get<std::string>()).string();
    auto data = eng::spine::loadSkeletonData(base + ".json", base + ".atlas", 1.f, nullptr);
    ASSERT_TRUE(data);
    eng::spine::Skeleton rest(data);
    const auto still = rest.regions();
    for (const auto& name : s["animations"]) {
      const auto* anim = data->findAnimation(name.get<std::string>());
      ASSERT_NE(anim, nullptr) << name;
      EXPECT_GT(anim->duration, 0.f) << name;
      // Sampled at quarters: a nod is back at rest halfway through.
      float furthest = 0;
      for (float part : {0.25f, 0.5f, 0.75f}) {
        eng::spine::Skeleton posed(data);
        anim->apply(posed, anim->duration * part);
        posed.updateWorldTransform();
        // An animation may show slots the set-up pose keeps see-through (the bath's foam):
        // the slots drawn at rest are compared.
        std::map<int, eng::spine::DrawRegion> moved;
        for (const auto& r : posed.regions()) moved[r.slot] = r;
        for (const auto& r : still) {
          ASSERT_TRUE(moved.count(r.slot)) << s["name"] << " " << name << " hides a slot";
          for (int c = 0; c < 4; ++c)
            furthest =
                std::max(furthest, std::abs(moved[r.slot].corners[c].x - r.corners[c].x) +
                                       std::abs(moved[r.slot].corners[c].y - r.corners[c].y));
        }
      }
      EXPECT_GT(furthest, 3.f) << s["name"] << " " << name << " barely moves";
    }
  }
}

TEST_F(EngineLoadersTest, ParticleEffectsLoadAsGravityBursts) {
  for (const auto& p : entries(m, "particles")) {
    std::string error;
    const auto cfg =
        eng::particles::loadEmitterConfig((pack() / p["name"].get<std::string>()).string(), &error);
    ASSERT_TRUE(cfg) << error;
    EXPECT_EQ(cfg->mode, eng::particles::EmitterMode::Gravity);
    EXPECT_GT(cfg->duration, 0.f);  // a burst, not a fountain that never stops
    EXPECT_EQ(cfg->textureFileName, p["texture"].get<std::string>());
  }
}

}  // namespace
}  // namespace packtest
