#pragma once
// The title screen running as after start-up (portrait frame, reduced-height layout), with a
// recording audio backend and every trace event collected.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "audio/recording_audio.h"
#include "core/director.h"
#include "core/harness.h"
#include "core/trace.h"
#include "render/image.h"
#include "render/texture.h"
#include "screens/MainScreen.h"

class TitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    iPhone5 = true;
    WinSize = {768, 1024};
    Device_Resosultion_Height = 1024;
    auto rec = std::make_unique<eng::RecordingAudio>();
    audio = rec.get();
    eng::setAudio(std::move(rec));
    eng::textureCache().setAssetRoot(PELLMORE_TEST_PACK);
    giveLookedUpPicturesASize();
    eng::trace::setObserver(&TitleTest::collect, this);
  }
  void TearDown() override {
    eng::trace::setObserver(nullptr, nullptr);
    eng::setAudio(nullptr);
  }

  void startTitle() { eng::Director::get().runWithScene(MainScreen::createScene()); }

  eng::Node* node(const std::string& picture) const {
    eng::Node* n = h.firstByPicture(picture);
    EXPECT_NE(n, nullptr) << picture;
    return n;
  }

  int played(const std::string& file) const {
    int n = 0;
    for (const auto& c : audio->calls()) n += c.op == eng::SoundOp::Effect && c.file == file;
    return n;
  }
  std::vector<eng::SoundCall> callsOf(eng::SoundOp op) const {
    std::vector<eng::SoundCall> out;
    for (const auto& c : audio->calls())
      if (c.op == op) out.push_back(c);
    return out;
  }
  // Scene changes as "op scene fade", e.g. "replace CharSelection 0.5".
  std::vector<std::string> sceneChanges() const {
    std::vector<std::string> out;
    for (const auto& e : events) {
      if (e["kind"] != "scene") continue;
      std::string fade = std::to_string(e["fade"].get<double>());
      fade.erase(fade.find_last_not_of('0') + 1);
      if (fade.back() == '.') fade.pop_back();
      out.push_back(e["op"].get<std::string>() + " " + e["scene"].get<std::string>() + " " + fade);
    }
    return out;
  }
  int javaCalls(const std::string& method) const {
    int n = 0;
    for (const auto& e : events) n += e["kind"] == "java" && e["method"] == method;
    return n;
  }

  std::vector<std::string> analyticsEvents() const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e["kind"] == "java" && e["method"] == "firebase_event") out.push_back(e["args"][0]);
    return out;
  }

  eng::Harness h;
  eng::RecordingAudio* audio = nullptr;
  std::vector<nlohmann::json> events;

 private:
  // Taps need real boxes. Pictures missing from the pack (or with no pack built) get a stand-in
  // of the manifest's size; those the pack has keep theirs.
  static void giveLookedUpPicturesASize() {
    struct StandIn {
      const char* name;
      int w, h;
    };
    static const StandIn kStandIns[] = {
        {"QRVN_031020_MainS_BG.png", 768, 1280},
        {"QRVN_031020_MainS_Carpet.png", 340, 100},
        {"MS_Clock.png", 160, 180},
        {"MS_ClockLine.png", 16, 150},
        {"QRVN_031020_MainS_PlayBtn.png", 220, 110},
        {"QRVN_031020_MainS_SettingBtn.png", 100, 100},
        {"QRVN_031020_MainS_MoreBtn.png", 100, 100},
        {"QRVN_031020_MainS_Title.png", 560, 220},
        {"QRVN_031020_PV_BG.png", 768, 1280},
        {"QRVN_031020_PV_SettingPopup.png", 700, 900},
        {"QRVN_031020_PV_SetMusicIcon.png", 90, 90},
        {"QRVN_031020_PV_SetMusicTxt.png", 140, 60},
        {"QRVN_031020_PV_SetArrow.png", 60, 40},
        {"QRVN_031020_PV_SetONBtn.png", 120, 60},
        {"QRVN_031020_PV_SetOFFBtn.png", 120, 60},
        {"QRVN_031020_PV_SetSoundIconOn.png", 90, 90},
        {"QRVN_031020_PV_SetSoundIconOff.png", 90, 90},
        {"QRVN_031020_PV_SetSoundText.png", 140, 60},
        {"UI_Close.png", 100, 100},
    };
    for (const auto& s : kStandIns)
      if (!eng::textureCache().get(s.name))
        eng::textureCache().addImage(s.name, eng::Image(s.w, s.h));
  }

  static void collect(const nlohmann::json& e, void* user) {
    static_cast<TitleTest*>(user)->events.push_back(e);
  }
};
