/*
 * Taps a small screen with three top bar buttons and checks which table row answers, what happens
 * to sound, opacity and the lock, and which screen follows. start() shows a new screen, fills its
 * rows from the screen's own sprites and clears the events; a tap then reaches onTouchBegan, which
 * records what pressTopBar returns. The checks read that record, the event trace and the screen
 * name, and move time on through the harness. Row functions capture nothing, so looped cases pass
 * their values through static locals.
 */
#include <string>
#include <vector>

#include "support/game_test.h"
#include "toolkit/ScreenFrame.h"

using namespace eng;

namespace {

// Three bar buttons apart from each other; the test gives the rows.
class BarScreen : public ScreenFrame {
 public:
  BarScreen() : ScreenFrame("BarScreen") {}
  bool init() override {
    if (!initFrame()) return false;
    level = addTopBarButton(TopBar::Level);
    moreGames = addTopBarButton(TopBar::MoreGames);
    next = addTopBarButton(TopBar::Next);
    next->setPosition(700, topBarY());
    return true;
  }
  // Like most screens, it takes nothing while locked.
  bool onTouchBegan(Touch* t, Event*) override {
    if (touchLocked) return true;
    // A miss is stored as nullptr, so there is one entry for each tap that arrived unlocked.
    taken.push_back(pressTopBar(rows, touchPoint(t)));
    return true;
  }
  Sprite* level = nullptr;
  Sprite* moreGames = nullptr;
  Sprite* next = nullptr;
  std::vector<BarButton> rows;
  // These point into rows, so rows must not change once a tap has been taken.
  std::vector<const BarButton*> taken;
};

class TopBarTest : public GameTest {
 protected:
  // Rows need sprites that exist only once the screen is built, hence a function instead of a
  // finished list. The scene owns the returned screen, so use the pointer only while that scene
  // lives.
  BarScreen* start(std::vector<BarButton> (*rowsOf)(BarScreen&)) {
    auto scene = makeScreenScene<BarScreen>();
    auto* s = static_cast<BarScreen*>(scene->getChildren().front().get());
    s->rows = rowsOf(*s);
    Director::get().runWithScene(scene);
    h.frame();
    // Drops events from before the tap, which the sound checks would otherwise count.
    clearEvents();
    return s;
  }
  bool soundOp(const std::string& op) const { return indexOf("sound", "op", op) >= 0; }
};

// The exit popup's row of the rooms, with the columns a case changes.
BarButton exitRow(Sprite* b, int armed, Press press, Fx fx, int mark, bool locks) {
  return {b, armed, press, fx, mark, Snd::Other, locks, exitPopup()};
}

// The opacity must equal the armed code exactly: a row armed at 254 refuses 255, just as a row
// armed at 255 refuses 254. Only kAny ignores it, here at 253 and 255.
TEST_F(TopBarTest, ATapCountsOnlyAtTheArmedCode) {
  struct Case {
    int armed;
    int opacity;
    bool taken;
  };
  const Case cases[] = {
      {255, 255, true},  {255, 254, false}, {254, 254, true},
      {254, 255, false}, {kAny, 253, true}, {kAny, 255, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.armed) + " at " + std::to_string(c.opacity));
    // A static's initialiser runs only once, so the value is assigned separately in each pass,
    // before start() calls the row function.
    static int armed;
    armed = c.armed;
    BarScreen* s = start([](BarScreen& b) {
      return std::vector<BarButton>{
          {b.next, armed, Press::None, Fx::Keep, kKeep, Snd::Other, false, throughLoading(2)}};
    });
    s->next->setOpacity(c.opacity);
    h.tap(s->next);
    ASSERT_EQ(s->taken.size(), 1u);
    EXPECT_EQ(s->taken[0] != nullptr, c.taken);
    EXPECT_EQ(effects("Other button.mp3").size(), c.taken ? 1u : 0u);
    h.frame();
    EXPECT_EQ(h.screenName(), c.taken ? "LoadingScreen" : "BarScreen");
  }
}

// Row 0 fails on opacity, as the button stands at 255 and the row wants 254. Rows 1 and 2 both
// match and differ only in sound, so the sound and the row's address show that row 1 won.
TEST_F(TopBarTest, TheFirstMatchingRowIsTakenAndAMissTakesNone) {
  BarScreen* s = start([](BarScreen& b) {
    return std::vector<BarButton>{
        {b.moreGames, 254, Press::Long, Fx::Keep, 250, Snd::Tap, false, moreGames()},
        {b.moreGames, 255, Press::Long, Fx::Keep, 250, Snd::Other, false, moreGames()},
        {b.moreGames, 255, Press::Long, Fx::Keep, 250, Snd::Tap, false, moreGames()},
    };
  });
  h.tap(Vec2{400, 400});
  ASSERT_EQ(s->taken.size(), 1u);
  EXPECT_EQ(s->taken[0], nullptr);
  EXPECT_TRUE(events("sound").empty());

  h.tap(s->moreGames);
  EXPECT_EQ(s->taken[1], &s->rows[1]);
  EXPECT_EQ(effects("Other button.mp3").size(), 1u);
  EXPECT_TRUE(effects("Tap Button.mp3").empty());
}

TEST_F(TopBarTest, EffectsArePausedStoppedOrLeftBeforeTheButtonSound) {
  struct Case {
    Fx fx;
    bool paused;
    bool stopped;
  };
  const Case cases[] = {
      {Fx::Keep, false, false}, {Fx::Pause, true, false}, {Fx::Stop, false, true}};
  for (const Case& c : cases) {
    static Fx fx;
    fx = c.fx;
    BarScreen* s = start([](BarScreen& b) {
      return std::vector<BarButton>{exitRow(b.level, 255, Press::Long, fx, 254, false)};
    });
    h.tap(s->level);
    EXPECT_EQ(soundOp("pause-all"), c.paused);
    EXPECT_EQ(soundOp("stop-all"), c.stopped);
    const int sound = indexOf("sound", "file", "Other button.mp3");
    ASSERT_GE(sound, 0);
    if (c.paused) {
      EXPECT_LT(indexOf("sound", "op", "pause-all"), sound);
    }
    if (c.stopped) {
      EXPECT_LT(indexOf("sound", "op", "stop-all"), sound);
    }
  }
}

// Both kinds pause once at the tap; PauseTwice has added a second pause by the time the popup
// shows.
TEST_F(TopBarTest, PausingTwicePausesAgainAsTheExitPopupOpens) {
  for (Fx fx : {Fx::Pause, Fx::PauseTwice}) {
    static Fx row;
    row = fx;
    BarScreen* s = start([](BarScreen& b) {
      return std::vector<BarButton>{exitRow(b.level, 255, Press::Long, row, 254, false)};
    });
    const auto pauses = [this] {
      std::size_t n = 0;
      for (const auto& e : events("sound")) n += e["op"] == "pause-all";
      return n;
    };
    h.tap(s->level);
    EXPECT_EQ(pauses(), 1u);
    h.advance(0.3);
    ASSERT_EQ(h.screenName(), "Ad_Popup");
    EXPECT_EQ(pauses(), fx == Fx::PauseTwice ? 2u : 1u);
    Director::get().popScene();
    h.frame();
  }
}

TEST_F(TopBarTest, AShortPressLocksAndMarks253UntilThePopupALongOneMarks254) {
  struct Case {
    Press press;
    int mark;
    bool locks;
    double popupAt;  // seconds after the tap
  };
  const Case cases[] = {
      {Press::Short, 253, true, 0.25},    // the kitchen's, the doctor's and the colour game's
      {Press::Brief, 253, true, 0.2},     // the living room's and the bedroom's
      {Press::Long, 254, false, 0.2},     // the activities' and the mini-games'
      {Press::Short, kKeep, true, 0.25},  // the shop's
  };
  for (const Case& c : cases) {
    static Case row;
    row = c;
    BarScreen* s = start([](BarScreen& b) {
      return std::vector<BarButton>{
          exitRow(b.level, 255, row.press, Fx::Pause, row.mark, row.locks)};
    });
    // popupAt counts from before the tap, since the tap itself may use up harness time.
    const double tapped = h.time();
    h.tap(s->level);
    EXPECT_EQ(s->level->getOpacity(), c.mark == kKeep ? 255 : c.mark);
    EXPECT_EQ(s->touchLocked, c.locks);
    // Short and brief presses refuse it through the lock, the long one through its mark 254, which
    // no longer equals the armed 255.
    h.tap(s->level);  // a second tap while pressed: no second popup
    // Stops 0.04 s short of the popup, at 0.21 s for a delay of 0.25 s; the next advance crosses
    // that moment with two frame tolerances to spare.
    h.advance(tapped + c.popupAt - 0.04 - h.time());
    EXPECT_EQ(h.screenName(), "BarScreen");
    h.advance(0.04 + 2 * kFrameTolerance);
    EXPECT_EQ(h.screenName(), "Ad_Popup");
    EXPECT_EQ(Director::get().sceneStackSize(), 2u);
    EXPECT_EQ(s->level->getOpacity(), 255);
    EXPECT_FALSE(s->touchLocked);
    // A long press is still running when the popup comes; a short one is over.
    EXPECT_EQ(s->level->getScale() != 1.f, c.press == Press::Long);
    Director::get().popScene();
    h.frame();
  }
}

TEST_F(TopBarTest, MoreGamesShowsTheStorePageAndComesBackToItsArmedCode) {
  BarScreen* s = start([](BarScreen& b) {
    return std::vector<BarButton>{
        {b.moreGames, 254, Press::Long, Fx::Keep, 250, Snd::Tap, false, moreGames()}};
  });
  // The row waits for 254, and after the press the button must return to that code rather than to
  // 255.
  s->moreGames->setOpacity(254);
  h.tap(s->moreGames);
  EXPECT_EQ(s->moreGames->getOpacity(), 250);
  EXPECT_EQ(javaCalls("moreApps").size(), 1u);
  EXPECT_EQ(effects("Tap Button.mp3").size(), 1u);
  h.tap(s->moreGames);  // during its press: not armed
  EXPECT_EQ(javaCalls("moreApps").size(), 1u);
  h.advance(1.3);
  EXPECT_EQ(s->moreGames->getOpacity(), 254);
  EXPECT_EQ(h.screenName(), "BarScreen");
}

TEST_F(TopBarTest, LeavingRowsGoToTheirRouteOrThroughTheLoadingScreen) {
  BarScreen* s = start([](BarScreen& b) {
    return std::vector<BarButton>{
        {b.level, 255, Press::Long, Fx::Pause, 254, Snd::Other, false, goTo(Route::Hub)}};
  });
  h.tap(s->level);
  EXPECT_EQ(s->level->getOpacity(), 254);
  h.advance(0.6);
  EXPECT_EQ(h.screenName(), "LevelScreen");

  // Starting from 0, the 1 checked below can only come from throughLoading(1).
  LEVELNO = 0;
  s = start([](BarScreen& b) {
    return std::vector<BarButton>{
        {b.next, 255, Press::None, Fx::Stop, kKeep, Snd::None, true, throughLoading(1)}};
  });
  h.tap(s->next);
  EXPECT_EQ(LEVELNO, 1);
  EXPECT_TRUE(s->touchLocked);
  EXPECT_TRUE(effects("Other button.mp3").empty());
  EXPECT_EQ(s->next->getOpacity(), 255);
  h.advance(0.6);
  EXPECT_EQ(h.screenName(), "LoadingScreen");
}

}  // namespace
