#pragma once
// Game tests: a portrait device as start-up leaves it, the generated asset pack, a recording
// audio backend and every trace event, so screens can be driven with the harness and read back
// from the trace.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/ScreenRoutes.h"
#include "audio/recording_audio.h"
#include "core/director.h"
#include "core/harness.h"
#include "core/trace.h"
#include "host/desktop/java_side.h"
#include "render/image.h"
#include "render/texture.h"

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    installRoutes();  // as start-up does: screens lead to one another through it
    iPhone5 = true;
    WinSize = {768, 1024};
    Device_Resosultion_Height = 1024;
    desktop::installJavaSide();
    desktop::defaultSim() = desktop::Sim{};
    auto rec = std::make_unique<eng::RecordingAudio>();
    audio = rec.get();
    eng::setAudio(std::move(rec));
    eng::textureCache().setAssetRoot(PELLMORE_TEST_PACK);
    // Taps need the pictures' real sizes: the pack is built with the tests.
    ASSERT_TRUE(eng::textureCache().get("UI_Home.png")) << "no asset pack in " PELLMORE_TEST_PACK;
    eng::trace::setObserver(&GameTest::observe, this);
  }
  void TearDown() override {
    eng::trace::setObserver(nullptr, nullptr);
    eng::textureCache().clear();
    eng::setAudio(nullptr);
  }

  // Events of one kind ("scene", "java", "sound"), in order.
  std::vector<nlohmann::json> events(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : events_)
      if (e.value("kind", "") == kind) out.push_back(e);
    return out;
  }
  std::vector<nlohmann::json> javaCalls(const std::string& method) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : events("java"))
      if (e.value("method", "") == method) out.push_back(e);
    return out;
  }
  std::vector<nlohmann::json> effects(const std::string& file) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : events("sound"))
      if (e.value("op", "") == "effect" && e.value("file", "") == file) out.push_back(e);
    return out;
  }
  // Position in the whole trace of the first event matching kind and a field value; -1 if none.
  int indexOf(const std::string& kind, const std::string& field, const std::string& value) const {
    for (std::size_t i = 0; i < events_.size(); ++i)
      if (events_[i].value("kind", "") == kind && events_[i].value(field, "") == value)
        return static_cast<int>(i);
    return -1;
  }
  void clearEvents() { events_.clear(); }
  const std::vector<nlohmann::json>& eventsAll() const { return events_; }

  // Two taps handled in one frame: the second arrives before any scene change takes effect.
  static void twoTapsInOneFrame(eng::Harness& h, const eng::Node* first, const eng::Node* second) {
    auto& d = eng::Director::get();
    for (const eng::Node* n : {first, second}) {
      const eng::Vec2 p = eng::Harness::worldCenter(n);
      d.queueTouch(eng::Director::InputKind::Down, p);
      d.queueTouch(eng::Director::InputKind::Up, p);
    }
    h.frame();
  }

  // Trace times are rounded to milliseconds and input lands at a frame boundary.
  static constexpr double kFrameTolerance = eng::Harness::kStep + 0.002;

  eng::Harness h;
  eng::RecordingAudio* audio = nullptr;

 private:
  static void observe(const nlohmann::json& ev, void* self) {
    static_cast<GameTest*>(self)->events_.push_back(ev);
  }

  std::vector<nlohmann::json> events_;
};
