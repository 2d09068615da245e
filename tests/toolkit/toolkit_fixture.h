#pragma once
// A running scene with a recording audio backend, fresh globals and an empty store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "audio/recording_audio.h"
#include "core/harness.h"
#include "render/texture.h"
#include "store/key_value_store.h"
#include "toolkit/GeneratorClass2.h"

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    auto rec = std::make_unique<eng::RecordingAudio>();
    audio = rec.get();
    eng::setAudio(std::move(rec));
    eng::store().close();
    // Pictures of known sizes, so sizes and centres are not 0 x 0.
    eng::textureCache().addImage("Indication.png", eng::Image(40, 60));
    eng::textureCache().addImage("IndicationA.png", eng::Image(40, 60));
    eng::textureCache().addImage("arrowHint.png", eng::Image(30, 50));
    eng::textureCache().addImage("tk_box.png", eng::Image(80, 20));
    eng::textureCache().addImage("tk_frame.png", eng::Image(100, 30));
    eng::Director::get().runWithScene(scene);
    layer = eng::Layer::create();
    scene->addChild(layer);
  }
  void TearDown() override {
    eng::setAudio(nullptr);
    eng::store().close();
  }

  // Effect files played so far, in order.
  std::vector<std::string> effects() const {
    std::vector<std::string> out;
    for (const auto& c : audio->calls())
      if (c.op == eng::SoundOp::Effect) out.push_back(c.file);
    return out;
  }
  int played(const std::string& file) const {
    int n = 0;
    for (const auto& f : effects()) n += f == file;
    return n;
  }
  int playedWithPrefix(const std::string& prefix) const {
    int n = 0;
    for (const auto& f : effects()) n += f.rfind(prefix, 0) == 0;
    return n;
  }

  eng::Harness h;
  eng::ScenePtr scene = eng::Scene::create();
  std::shared_ptr<eng::Layer> layer;
  eng::RecordingAudio* audio = nullptr;
};

// Points compared within a small tolerance (positions come out of timed actions).
inline ::testing::AssertionResult Near(eng::Vec2 actual, eng::Vec2 expected, float tol = 0.5f) {
  if (std::abs(actual.x - expected.x) <= tol && std::abs(actual.y - expected.y) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not near ("
                                       << expected.x << ", " << expected.y << ")";
}
