/*
 * Feeds particle plists to the parser and checks the EmitterConfig that comes out, or the reason
 * given when none does. Each test wraps a few key/value pairs with plist(), then goes in by path
 * through loadEmitterConfig or by text through parseEmitterConfig; both results test false on
 * failure, and the reason goes to an optional string. Emitter::fromFile reports failure
 * differently: it still returns an emitter, whose empty() is true, so the bad-input tests check
 * that route too.
 */
#include "particles/config.h"

#include <gtest/gtest.h>

#include "particles/emitter.h"
#include "test_util.h"

namespace eng::particles {
namespace {

using testing::plist;
using testing::TempDir;

// The body mixes the value forms a file may hold: whole numbers as <real>, a number inside a
// padded <string>, a boolean and an array. Nothing below reads rotationIsDir or textureFrames;
// they show that such values do not make the load fail.
TEST(ParticleConfig, ReadsAFileAsAnEditorWritesIt) {
  TempDir dir;
  const std::string path = dir.write("Sparkle.plist", plist(R"(
<key>emitterType</key><real>1</real>
<key>maxParticles</key><integer>40</integer>
<key>duration</key><real>-1.00</real>
<key>particleLifespan</key><real>1.5</real>
<key>particleLifespanVariance</key><real>0.25</real>
<key>angle</key><real>90</real>
<key>gravityy</key><real>-120.5</real>
<key>startColorRed</key><real>0.8</real>
<key>startColorAlpha</key><real>1</real>
<key>finishColorAlpha</key><real>0</real>
<key>finishColorVarianceBlue</key><real>0.1</real>
<key>rotationStart</key><real>10</real>
<key>rotationEnd</key><real>370</real>
<key>maxRadius</key><real>80</real>
<key>rotatePerSecond</key><real>-45</real>
<key>tangentialAccelVariance</key><real>3</real>
<key>speed</key><string> 12.5 </string>
<key>rotationIsDir</key><true/>
<key>textureFrames</key><array><string>a.png</string></array>
<key>blendFuncSource</key><integer>770</integer>
<key>blendFuncDestination</key><integer>1</integer>
<key>textureFileName</key><string>star.png</string>)"));

  std::string error;
  const auto c = loadEmitterConfig(path, &error);
  // Stops the test here on failure, since every line below dereferences c.
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->mode, EmitterMode::Radial);
  EXPECT_EQ(c->maxParticles, 40);
  EXPECT_FLOAT_EQ(c->duration, -1);
  EXPECT_FLOAT_EQ(c->lifespan, 1.5f);
  EXPECT_FLOAT_EQ(c->lifespanVariance, 0.25f);
  EXPECT_FLOAT_EQ(c->angle, 90);
  EXPECT_FLOAT_EQ(c->gravityY, -120.5f);
  EXPECT_FLOAT_EQ(c->speed, 12.5f);  // a number written as <string>
  EXPECT_FLOAT_EQ(c->startColor.r, 0.8f);
  EXPECT_FLOAT_EQ(c->finishColor.a, 0);
  EXPECT_FLOAT_EQ(c->finishColorVariance.b, 0.1f);
  EXPECT_FLOAT_EQ(c->rotationStart, 10);
  // Not wrapped to 10: from 10 to 370 is a full turn over the particle's life, which wrapping
  // would reduce to no turn at all.
  EXPECT_FLOAT_EQ(c->rotationEnd, 370);
  EXPECT_FLOAT_EQ(c->maxRadius, 80);
  EXPECT_FLOAT_EQ(c->rotatePerSecond, -45);
  EXPECT_FLOAT_EQ(c->tangentialAccelVariance, 3);
  EXPECT_TRUE(c->additive());
  EXPECT_EQ(c->textureFileName, "star.png");
  // A texture name alone embeds nothing; the picture would come from textureImageData, which this
  // file leaves out.
  EXPECT_FALSE(c->embeddedTexture);
}

TEST(ParticleConfig, MissingKeysTakeTheDefaults) {
  const auto c = parseEmitterConfig(plist(R"(
<key>startColorRed</key><real>0.5</real>
<key>startParticleSize</key><real>8</real>
<key>rotationStart</key><real>30</real>)"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->mode, EmitterMode::Gravity);
  EXPECT_EQ(c->maxParticles, 100);
  // Negative means no end: the emitter tests run configs with the default duration for ten seconds
  // and births go on.
  EXPECT_FLOAT_EQ(c->duration, -1);
  EXPECT_FLOAT_EQ(c->lifespan, 1);
  EXPECT_FLOAT_EQ(c->speed, 0);
  // Channels default one by one: red comes from the file, the other three are 1.
  EXPECT_EQ(c->startColor, (Color4F{0.5f, 1, 1, 1}));
  // Finish values left out follow the start ones.
  EXPECT_EQ(c->finishColor, c->startColor);
  EXPECT_FLOAT_EQ(c->finishSize, 8);
  EXPECT_FLOAT_EQ(c->rotationEnd, 30);
  // Variances do not follow anything; left out, they are zero.
  EXPECT_EQ(c->startColorVariance, (Color4F{0, 0, 0, 0}));
  EXPECT_EQ(c->blendSource, kBlendSrcAlpha);
  EXPECT_EQ(c->blendDestination, kBlendOneMinusSrcAlpha);
  EXPECT_FALSE(c->additive());
  EXPECT_TRUE(c->textureFileName.empty());
}

// The four pairs cross two sources with two destinations. 1/771 has the 1 on the source side and
// is still not additive, so the source must play no part.
TEST(ParticleConfig, AdditiveIsTheOneDestinationFactor) {
  struct Case {
    int src, dst;
    bool additive;
  } cases[] = {{770, 771, false}, {1, 771, false}, {1, 1, true}, {770, 1, true}};
  for (const Case& k : cases) {
    EmitterConfig c;
    c.blendSource = k.src;
    c.blendDestination = k.dst;
    EXPECT_EQ(c.additive(), k.additive) << k.src << "/" << k.dst;
  }
}

TEST(ParticleConfig, BadFilesGiveAReasonAndAnEmptyEmitter) {
  struct Case {
    const char* name;
    std::string text;
    // Searched for inside the error message, so the wording may change as long as the key or
    // construct at fault is still named.
    const char* reason;
  } cases[] = {
      {"broken XML", "<plist><dict><key>maxParticles</key><integer>4</dict>", "XML"},
      {"not XML at all", "\x89PNG\r\n", "XML"},
      {"no dict", "<plist version=\"1.0\"><array/></plist>", "dict"},
      {"bad number", plist("<key>speed</key><real>fast</real>"), "speed"},
      {"numeric string that is not", plist("<key>angle</key><string>up</string>"), "angle"},
      {"key without a value", plist("<key>angle</key>"), "angle"},
      {"key followed by a key", plist("<key>angle</key><key>speed</key><real>1</real>"), "angle"},
      {"value without a key", plist("<real>3</real>"), "key"},
      {"unknown mode", plist("<key>emitterType</key><integer>2</integer>"), "emitterType"},
      // Values that once overflowed the emitter's casts or filled memory.
      {"life too short", plist("<key>particleLifespan</key><real>1e-30</real>"),
       "particleLifespan"},
      {"life variance past a float", plist("<key>particleLifespanVariance</key><real>1e39</real>"),
       "particleLifespanVariance"},
      {"a billion particles", plist("<key>maxParticles</key><integer>1000000000</integer>"),
       "maxParticles"},
      {"speed past range", plist("<key>speed</key><string>1e300</string>"), "speed"},
      {"fractional blend", plist("<key>blendFuncSource</key><real>1e12</real>"), "blendFuncSource"},
  };
  TempDir dir;
  for (const Case& k : cases) {
    std::string error;
    EXPECT_FALSE(parseEmitterConfig(k.text, &error)) << k.name;
    EXPECT_NE(error.find(k.reason), std::string::npos) << k.name << ": " << error;

    // Cleared so that the parser's message cannot pass for one set by fromFile below.
    error.clear();
    Emitter e = Emitter::fromFile(dir.write("bad.plist", k.text), &error);
    EXPECT_TRUE(e.empty()) << k.name;
    EXPECT_FALSE(error.empty()) << k.name;
  }
}

// An emitter without a config must take the same calls as a working one, so callers need not test
// empty() before each of them.
TEST(ParticleConfig, MissingFileGivesAnEmptyEmitterThatStaysQuiet) {
  std::string error;
  Emitter e = Emitter::fromFile("/nonexistent/none.plist", &error);
  EXPECT_NE(error.find("none.plist"), std::string::npos) << error;
  ASSERT_TRUE(e.empty());
  e.setPosition(10, 10);
  e.setDuration(2);
  // On a configured emitter this starts emission again; here there is nothing to start.
  e.restart();
  // Ten steps make 5 s, well past the 2 s duration set above.
  for (int i = 0; i < 10; ++i) e.update(0.5f);
  EXPECT_FALSE(e.active());
  EXPECT_FALSE(e.emitting());
  EXPECT_TRUE(e.particles().empty());
}

}  // namespace
}  // namespace eng::particles
