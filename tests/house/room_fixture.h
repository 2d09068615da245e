/*
 * Gives room tests a known store, with six room designs and three food designs at 1, and closes it
 * again afterwards. A derived fixture builds its screen after this set-up, since rooms read the
 * store while being built. The helpers turn layer points into taps and pick store events out of
 * the trace.
 */
#pragma once
// Rooms are driven like every game screen, on a store that starts as a first run leaves it.
#include <string>

#include "core/node.h"
#include "store/key_value_store.h"
#include "support/game_test.h"
#include "toolkit/Names.h"
#include "ui/sprite.h"

class RoomTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Closed first, so the values below do not go to a folder that was opened earlier.
    eng::store().close();
    for (int i = 1; i <= 6; ++i) eng::store().setInteger(FormatName("ROOM_ITEM%d", i), 1);
    for (int i = 1; i <= 3; ++i) eng::store().setInteger(FormatName("FOOD_PITEM%d", i), 1);
    CHARNO = 2;
    BtnPosI5 = 120;
    // The values set above are traced too; left in, they would show up in storeSets.
    clearEvents();
  }
  void TearDown() override {
    eng::store().close();
    GameTest::TearDown();
  }

  // Design-space point of a layer position.
  eng::Vec2 onScreen(eng::Vec2 layerPoint) const {
    // Needs a running screen whose layer carries tag 1000.
    eng::Node* layer = h.scene()->getChildByTag(1000);
    return layer->convertToWorldSpace(layerPoint);
  }
  void tapLayer(eng::Vec2 layerPoint) { h.tap(onScreen(layerPoint)); }
  eng::Node* picture(const std::string& name) const { return h.firstByPicture(name); }
  static std::string pictureOf(const eng::Node* n) { return n ? n->pictureName() : ""; }
  std::vector<nlohmann::json> storeSets(const std::string& key) const {
    std::vector<nlohmann::json> out;
    // Reads with a default, so an event without a key is passed over instead of throwing.
    for (const auto& e : events("store"))
      if (e.value("op", "") == "set" && e.value("key", "") == key) out.push_back(e);
    return out;
  }
  int flushes() const {
    int n = 0;
    for (const auto& e : events("store")) n += e.value("op", "") == "flush";
    return n;
  }
};
