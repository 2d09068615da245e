#pragma once
// The hair salon on the headless harness, started directly with a chosen character.
#include "activities/SalonView.h"
#include "activity_fixture.h"
#include "app/Globals.h"
#include "ui/scroll_view.h"

class SalonTest : public ActivityTest<SalonView> {
 protected:
  // Started, and the strip back at its left end after its opening scroll.
  void startSettled(int charNo = 1) {
    start(charNo);
    h.advance(1.7);
  }
  eng::Vec2 worldOf(const eng::Node* n) const { return eng::Harness::worldCenter(n); }
  // Picks a style and waits out the half second before the next pick counts.
  void pick(int style) {
    h.tap(salon->styleButton(style));
    h.advance(0.6);
  }

  SalonView*& salon = screen;
};
