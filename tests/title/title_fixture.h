/*
 * Starts the title with one call and then answers questions about what it did. Nodes are found by
 * their picture, sounds come from the recorded audio calls, and scene changes and Java calls are
 * filtered out of the trace events. Call startTitle before node, because there is no title to
 * search until then. The counts are totals, not what happened since the last question.
 */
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
#include "support/game_test.h"

class TitleTest : public GameTest {
 protected:
  void startTitle() { eng::Director::get().runWithScene(MainScreen::createScene()); }

  // A missing picture fails the test but does not stop it; the caller gets null.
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
      // to_string writes six decimals: 0.500000 is trimmed to 0.5, and 0.000000 to "0." and then
      // to 0.
      std::string fade = std::to_string(e["fade"].get<double>());
      fade.erase(fade.find_last_not_of('0') + 1);
      if (fade.back() == '.') fade.pop_back();
      out.push_back(e["op"].get<std::string>() + " " + e["scene"].get<std::string>() + " " + fade);
    }
    return out;
  }
  int javaCalls(const std::string& method) const {
    int n = 0;
    // The kind is tested first because looking up an absent key in constant JSON is undefined.
    for (const auto& e : events) n += e["kind"] == "java" && e["method"] == method;
    return n;
  }

  std::vector<std::string> analyticsEvents() const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e["kind"] == "java" && e["method"] == "firebase_event") out.push_back(e["args"][0]);
    return out;
  }

  // Every trace event of the test, in order.
  const std::vector<nlohmann::json>& events = eventsAll();
};
