// Two things at once: a child taps fast, presses back while a button is still pressing, lifts
// the finger while a popup is open, or leaves while something is still running. Each case
// here is one that once ended with a lost or a doubled scene change, a popup nobody asked
// for, or a sound that never stopped; all on simulated time.
#include <algorithm>
#include <cmath>
#include <map>

#include "activities/SalonView.h"
#include "activities/View9.h"
#include "app/Globals.h"
#include "core/random.h"
#include "house/PlayArea.h"
#include "house/SleepingView.h"
#include "house/bathroom/BathMirrorView.h"
#include "house/bathroom/BathRoomView.h"
#include "house/bathroom/BathTubView.h"
#include "house/kitchen/FoodView.h"
#include "house/kitchen/MedicalView.h"
#include "minigames/MiniGame1.h"
#include "screens/LevelScreen.h"
#include "screens/MainScreen.h"
#include "screens/MiniLvlScreen.h"
#include "support/game_test.h"
#include "ui/slider.h"

using namespace eng;

namespace {

class Interruptions : public GameTest {
 protected:
  // A fresh start within one test, for cases tried at every frame of a delay.
  void restart() {
    Director::get().reset();
    Director::get().setDesignResolution({768, 1024});
    setRandomSeed(1);
    ResetGlobals();
    iPhone5 = true;
    WinSize = {768, 1024};
    Device_Resosultion_Height = 1024;
    CHARNO = 1;
    clearEvents();
  }
  template <class T>
  T* run(const char* name) {
    auto scene = T::createScene();
    T* layer = static_cast<T*>(scene->getChildByName(name));
    Director::get().runWithScene(std::move(scene));
    return layer;
  }
  template <class T>
  T* running(const char* name) const {
    return static_cast<T*>(h.scene()->getChildByName(name));
  }
  // The scene changes after the first run, as "op Screen".
  std::vector<std::string> changes() const {
    std::vector<std::string> out;
    for (const auto& e : events("scene"))
      if (e["op"] != "run")
        out.push_back(e["op"].get<std::string>() + " " + e["scene"].get<std::string>());
    return out;
  }
  int pushes() const {
    int n = 0;
    for (const auto& e : events("scene")) n += e["op"] == "push";
    return n;
  }
  // When the last replace took effect; -1 if none did.
  double lastReplace() const {
    double t = -1;
    for (const auto& e : events("scene"))
      if (e["op"] == "replace") t = e["t"].get<double>();
    return t;
  }
  // No screen sent its analytics event without coming on stage.
  void expectEveryBuiltScreenRan(const std::string& context) const {
    std::map<std::string, int> built, ran;
    for (const auto& c : javaCalls("firebase_event")) ++built[c["args"][0].get<std::string>()];
    for (const auto& e : events("scene"))
      if (e["op"] != "pop" && e["op"] != "end") ++ran[e["scene"].get<std::string>()];
    for (const auto& [name, n] : built)
      EXPECT_LE(n, ran[name]) << context << ": " << name << " was built and never ran";
  }
  // The looped effects on, read from the trace (started and not stopped since): at its end,
  // or when `atLastResumeAll` at the last "resume-all".
  std::vector<std::string> loopsOn(bool atLastResumeAll = false) const {
    std::map<unsigned, std::string> on, atResume;
    for (const auto& e : events("sound")) {
      const std::string op = e["op"];
      if (op == "effect" && e["loop"].get<bool>()) on[e["id"].get<unsigned>()] = e["file"];
      if (op == "stop") on.erase(e["id"].get<unsigned>());
      if (op == "stop-all") on.clear();
      if (op == "resume-all") atResume = on;
    }
    std::vector<std::string> files;
    for (const auto& [id, file] : atLastResumeAll ? atResume : on) files.push_back(file);
    return files;
  }
  void answerNo() {
    ASSERT_EQ(h.screenName(), "Ad_Popup");
    h.tap(h.firstByPicture("QRVN_031020_Adpopup_NoBtn.png"));
  }
  Node* picture(const char* name) const { return h.firstByPicture(name); }
  // The bathroom's mirror view with the paste on the brush, then the brush picked and rubbed
  // `moves` times on the teeth (100 finish the brushing).
  void brushTeeth(int moves) {
    RSCENENO = 1;
    auto* b = run<BathRoomView>("BathRoomView");
    auto world = [b](Vec2 p) { return b->convertToWorldSpace(p); };
    h.advance(1.1);
    h.drag(world(b->mirrorView()->tube()->getPosition()),
           world(b->mirrorView()->brush()->getPosition()), 20);
    h.advance(2.6);
    h.touchDown(world(b->mirrorView()->brush()->getPosition()));
    for (int i = 0; i < moves; ++i) h.touchMove(world({246.f + (i % 2 ? 6.f : -6.f), 368}));
  }
};

// A Level press whose popup is due on the frame in which a screen rebuilds itself for its next
// stage (the turtles' next stage, the bathroom's bath view after the fourth germ): the new
// stage runs, under the popup if it opened, and plays after its No.
TEST_F(Interruptions, APopupOnTheFrameOfAStageRebuildKeepsTheNewStage) {
  struct Case {
    const char* name;
    std::function<void()> toLastMove;  // builds the screen and plays up to the stage's last move
    std::function<void()> lastMove;
    std::function<Node*()> oldStage, levelButton;
    std::function<bool()> newStagePlays;  // the stage after, still running
  };
  auto turtles = [this] { return running<MiniGame1>("MiniGame1"); };
  auto bath = [this] { return running<BathRoomView>("BathRoomView"); };
  auto bathWorld = [bath](Vec2 p) { return bath()->convertToWorldSpace(p); };
  const Case cases[] = {
      {"turtles",
       [this, turtles] {
         run<MiniGame1>("MiniGame1");
         h.advance(1.5);
         const int count = turtles()->turtleCount();
         for (int n = 1; n <= count; ++n) {
           if (turtles()->cap(n)->getOpacity() == 255) {
             h.tap(turtles()->turtle(n));
             h.advance(0.15);
           }
           if (n == count) break;
           h.tap(turtles()->turtle(n));
           h.advance(0.45);
         }
       },
       [this, turtles] { h.tap(turtles()->turtle(turtles()->turtleCount())); }, turtles,
       [this] { return picture("UI_Level.png"); },
       [this, turtles] {
         if (LevelV != 2) return false;
         Sprite* t = turtles()->turtle(1);
         const int before = t->getOpacity() + turtles()->cap(1)->getOpacity();
         h.tap(t);
         return t->getOpacity() + turtles()->cap(1)->getOpacity() != before;
       }},
      {"bathroom",
       [this, bath, bathWorld] {
         brushTeeth(100);
         h.touchUp(bathWorld({246, 368}));
         h.advance(1.6);
         h.drag(bathWorld(bath()->mirrorView()->mouthTool()->getPosition()), bathWorld({566, 373}),
                20);
         h.advance(1.3);
         for (int n = 1; n <= 3; ++n) {
           h.tap(Harness::worldCenter(bath()->mirrorView()->germ(n)));
           h.advance(0.8);
         }
       },
       [this, bath] { h.tap(Harness::worldCenter(bath()->mirrorView()->germ(4))); }, bath,
       [bath] { return bath()->levelButton(); },
       [this, bath] {
         if (bath()->view() != BathRoomView::BathView) return false;
         h.advance(1.2);
         return bath()->tubView()->tool(1)->getOpacity() == 254;  // its first tool armed
       }},
  };
  for (const Case& c : cases) {
    // Every try plays the same way: a first one finds the rebuild's frame.
    restart();
    c.toLastMove();
    c.lastMove();
    h.advance(4.0);
    const double rebuildAt = lastReplace();
    ASSERT_GT(rebuildAt, 0) << c.name;
    for (int j = -3; j <= 3; ++j) {
      restart();
      c.toLastMove();
      c.lastMove();
      const Node* old = c.oldStage();
      // The press's frame counts towards its 0.2 s: the push is due 0.2 s after the frame
      // before it, here j frames from the rebuild's.
      const long wait = std::lround((rebuildAt - 0.2 - h.time()) / Harness::kStep) + j;
      for (long f = 0; f < wait; ++f) h.frame();
      h.tap(c.levelButton());
      h.advance(1.0);
      if (h.screenName() == "Ad_Popup") answerNo();
      h.advance(1.0);
      const std::string at =
          std::string(c.name) + ", popup due " + std::to_string(j) + " frames from the rebuild";
      ASSERT_NE(c.oldStage(), nullptr) << at << ": another screen runs";
      EXPECT_NE(c.oldStage(), old) << at << ": the finished stage is back";
      expectEveryBuiltScreenRan(at);
      EXPECT_TRUE(c.newStagePlays()) << at;
    }
  }
}

// A hub tile or a chooser box, then the back key at each frame of its 0.2 s delay: the screen
// is leaving, so one scene change only, and no screen built that never runs.
TEST_F(Interruptions, TheBackKeyDuringAChoicesDelayStartsNoSecondChange) {
  struct Case {
    const char* name;
    std::function<Node*()> open;  // the choice to tap
    std::string change;
  };
  const Case cases[] = {
      {"hub tile 1",
       [this] {
         auto* s = run<LevelScreen>("LevelScreen");
         h.advance(0.6);
         return s->tile(1);
       },
       "replace PlayArea"},
      {"chooser box 1",
       [this] {
         auto* s = run<MiniLvlScreen>("MiniLvlScreen");
         h.advance(0.6);
         return s->box(1);
       },
       "replace MiniGame1"},
  };
  auto& d = Director::get();
  for (const Case& c : cases) {
    for (int k = 0; k <= 11; ++k) {  // the switch takes effect on frame 12
      restart();
      const Vec2 p = Harness::worldCenter(c.open());
      clearEvents();
      d.queueTouch(Director::InputKind::Down, p);
      for (int f = 0; f <= 14; ++f) {
        if (f == 1) d.queueTouch(Director::InputKind::Up, p);
        if (f == k) {
          d.queueKey(Director::InputKind::KeyDown, kKeyBack);
          d.queueKey(Director::InputKind::KeyUp, kKeyBack);
        }
        h.frame();
      }
      h.advance(1.5);
      const std::string at = std::string(c.name) + ", back key at frame " + std::to_string(k);
      EXPECT_EQ(changes(), std::vector<std::string>{c.change}) << at;
      expectEveryBuiltScreenRan(at);
    }
  }
}

// Level, then a leaving button before the popup's delayed push: the popup opens neither over
// the screen that is leaving nor over the next one. The title's settings likewise.
TEST_F(Interruptions, ADelayedPopupStaysShutOnceItsScreenLeaves) {
  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<Node*()> popupButton, leavingButton;
    const char* next;
  };
  const Case cases[] = {
      {"bedroom: Level, then a room tab",
       [this] {
         run<SleepingView>("SleepingView");
         h.advance(1.5);
       },
       [this] { return running<SleepingView>("SleepingView")->levelButton(); },
       [this] { return running<SleepingView>("SleepingView")->tab(1); }, "PlayArea"},
      {"yoga: Level, then Next",
       [this] {
         View9* y = run<View9>("View9");
         h.advance(2.6);
         h.tap(y->poseButton(4));
         h.advance(2.8);
         ASSERT_EQ(y->nextButton()->getPosition(), Vec2(700, 1070));
       },
       [this] { return running<View9>("View9")->levelButton(); },
       [this] { return running<View9>("View9")->nextButton(); }, "LoadingScreen"},
      {"title: Settings, then Play",
       [this] {
         run<MainScreen>("MainScreen");
         h.advance(1.5);
       },
       [this] { return picture("QRVN_031020_MainS_SettingBtn.png"); },
       [this] { return picture("QRVN_031020_MainS_PlayBtn.png"); }, "CharSelection"},
  };
  for (const Case& c : cases) {
    restart();
    c.open();
    clearEvents();
    h.tap(c.popupButton());
    h.frame();
    h.tap(c.leavingButton());
    h.advance(1.5);
    EXPECT_EQ(pushes(), 0) << c.name;
    EXPECT_EQ(h.screenName(), c.next) << c.name;
    expectEveryBuiltScreenRan(c.name);
  }
}

// Level, then the back key within the Level button's delay: one popup, and after its No none
// comes back by itself.
TEST_F(Interruptions, OnePressOnePopup) {
  run<PlayArea>("PlayArea");
  h.advance(1.5);
  clearEvents();
  h.tap(running<PlayArea>("PlayArea")->levelButton());
  h.frame();
  h.back();
  ASSERT_EQ(h.screenName(), "Ad_Popup");
  answerNo();
  h.advance(1.0);
  EXPECT_EQ(h.screenName(), "PlayArea");
  EXPECT_EQ(pushes(), 1);
}

// Leaving the kitchen by a tab while a juice is being drunk: the drinking loop stops as the
// kitchen is left, not with an action that dies with it.
TEST_F(Interruptions, ALoopStopsWithTheScreenThatStartedIt) {
  FOOD_Item[23] = 1;
  FoodView* k = run<FoodView>("FoodView");
  h.advance(1.05);
  h.drag(Harness::worldCenter(k->plate(1)), k->convertToWorldSpace({403, 679}), 6);
  h.advance(0.6);
  ASSERT_EQ(loopsOn(), std::vector<std::string>{"QRVN_031020_DrinkSFX.mp3"});
  h.tap(k->tab(1));
  h.frame();
  EXPECT_EQ(loopsOn(), std::vector<std::string>{}) << "stopped as the kitchen is replaced";
  h.advance(3.0);
  EXPECT_EQ(h.screenName(), "PlayArea");
  EXPECT_EQ(loopsOn(), std::vector<std::string>{});
}

// Twelve quick taps on the title's buttons as they arm: each reacts as often as its own
// re-arm allows, never again because its entry fade ran on.
TEST_F(Interruptions, AButtonPressedDuringItsEntryFadeStaysPressed) {
  run<MainScreen>("MainScreen");
  Node* more = picture("QRVN_031020_MainS_MoreBtn.png");
  Node* settings = picture("QRVN_031020_MainS_SettingBtn.png");
  for (int i = 0; i < 120 && more->getOpacity() != 254; ++i) h.frame();
  ASSERT_EQ(more->getOpacity(), 254) << "the fade that arms it has begun";
  clearEvents();
  for (int i = 0; i < 12; ++i) h.tap(more);
  EXPECT_EQ(javaCalls("moreApps").size(), 1u);

  restart();
  run<MainScreen>("MainScreen");
  settings = picture("QRVN_031020_MainS_SettingBtn.png");
  for (int i = 0; i < 120 && settings->getOpacity() != 254; ++i) h.frame();
  clearEvents();
  for (int i = 0; i < 12 && h.screenName() == "MainScreen"; ++i) h.tap(settings);
  ASSERT_EQ(h.screenName(), "AllPopup");
  EXPECT_EQ(effects("Tap Button.mp3").size(), 1u) << "one press for one popup";
  EXPECT_EQ(pushes(), 1);
}

// A popup opened by the back key while a gesture is held, the finger lifted under the popup,
// then "No": the gesture has ended as a lift would, its loop stopped before No resumes the
// sounds the popup paused, and the next tap gets its own reaction.
TEST_F(Interruptions, APopupDuringAHeldGestureEndsIt) {
  struct Case {
    const char* name;
    std::function<void()> hold;       // builds the screen and holds the gesture
    bool looped;                      // with its looped sound on
    std::function<Vec2()> releaseAt;  // where the finger is lifted
    std::function<bool()> tapReacts;  // the next touch, after the re-arm
  };
  auto salon = [this] { return running<SalonView>("SalonView"); };
  auto bath = [this] { return running<BathRoomView>("BathRoomView"); };
  auto doctor = [this] { return running<MedicalView>("MedicalView"); };
  auto yoga = [this] { return running<View9>("View9"); };
  auto kitchen = [this] { return running<FoodView>("FoodView"); };
  auto salonTo = [this, salon](int tool) {
    run<SalonView>("SalonView");
    h.advance(1.7);
    h.tap(salon()->styleButton(1));
    h.advance(0.6);
    h.tap(salon()->doneButton());
    h.advance(1.3);
    const Vec2 head = salon()->convertToWorldSpace(salon()->hitZone()->getPosition());
    h.drag(Harness::worldCenter(salon()->tool(1)), head, 20);  // the shampoo
    h.advance(2.4);
    const Vec2 offsets[] = {{}, SalonView::kShowerHead, SalonView::kDryerNozzle};
    for (int t = 1; t <= tool; ++t) {
      if (t == 1)
        h.touchDown(head);
      else
        h.touchDown(Harness::worldCenter(salon()->tool(t)));
      const int moves = t == tool ? 20 : 123;
      for (int i = 0; i < moves; ++i)
        h.touchMove(salon()->convertToWorldSpace(salon()->hitZone()->getPosition() -
                                                 offsets[t - 1] + Vec2{i % 2 ? 20.f : -20.f, 0}));
      if (t == tool) return;
      h.touchUp(head);
      h.advance(1.3);
    }
  };
  auto salonPicks = [this, salon](int tool) {
    return [this, salon, tool] {
      if (salon()->care().anyDragging()) return false;  // the gesture has not ended
      if (tool == 1)
        h.touchDown(salon()->convertToWorldSpace(salon()->hitZone()->getPosition()));
      else
        h.touchDown(Harness::worldCenter(salon()->tool(tool)));
      return salon()->care().anyDragging();
    };
  };
  auto salonHead = [salon] {
    return salon()->convertToWorldSpace(salon()->hitZone()->getPosition());
  };
  auto bathWorld = [bath](Vec2 p) { return bath()->convertToWorldSpace(p); };
  const Case cases[] = {
      {"salon rub", [salonTo] { salonTo(1); }, true, salonHead, salonPicks(1)},
      {"salon shower", [salonTo] { salonTo(2); }, true, salonHead, salonPicks(2)},
      {"salon dryer", [salonTo] { salonTo(3); }, true, salonHead, salonPicks(3)},
      {"bathroom brushing", [this] { brushTeeth(10); }, true,
       [bathWorld] {
         return bathWorld({246, 368});
       },
       [this, bath, bathWorld] {
         if (bath()->dragging(2)) return false;
         h.touchDown(bathWorld(bath()->mirrorView()->brush()->getPosition()));
         return bath()->dragging(2);
       }},
      {"bath steps",
       [this, bath, bathWorld] {
         RSCENENO = 2;
         run<BathRoomView>("BathRoomView");
         h.advance(1.1);
         h.drag(bathWorld(bath()->tubView()->tool(1)->getPosition()), bathWorld({416, 727}), 20);
         h.advance(0.8);
         for (Vec2 spot :
              {Vec2{534, 815}, Vec2{527, 743}, Vec2{604, 707}, Vec2{527, 660}, Vec2{458, 696}}) {
           h.tap(bathWorld(spot));
           h.advance(0.8);
         }
         h.touchDown(bathWorld({416, 727}));
         for (int i = 0; i < 20; ++i) h.touchMove(bathWorld({416.f + (i % 2 ? 6.f : -6.f), 727}));
       },
       true,
       [bathWorld] {
         return bathWorld({416, 727});
       },
       [this, bath, bathWorld] {
         if (bath()->dragging(2)) return false;
         h.touchDown(bathWorld({416, 727}));
         return bath()->dragging(2);
       }},
      {"doctor's thermometer",
       [this, doctor] {
         run<MedicalView>("MedicalView");
         h.advance(1.1);
         h.touchDown(Harness::worldCenter(doctor()->trayPicture(1)));
         h.touchMove(doctor()->convertToWorldSpace({300, 400}));
       },
       false,
       [doctor] {
         return doctor()->convertToWorldSpace({300, 400});
       },
       [this, doctor] {
         if (doctor()->toolState[1] != MedicalView::kOnTray) return false;  // back on the tray
         h.touchDown(Harness::worldCenter(doctor()->trayPicture(1)));
         return doctor()->toolState[1] == MedicalView::kDragged;
       }},
      {"yoga handle",
       [this, yoga] {
         run<View9>("View9");
         h.advance(2.6);
         h.tap(yoga()->poseButton(3));
         h.advance(2.8);
         ui::Slider* panel = yoga()->sliderPanel(yoga()->sliderChosen());
         h.touchDown(Harness::worldCenter(panel->handle()));
         h.touchMove(yoga()->convertToWorldSpace({135, 60}));
         ASSERT_EQ(yoga()->character()->getOpacity(), 254) << "posing";
       },
       false,
       [yoga] {
         return yoga()->convertToWorldSpace({135, 60});
       },
       [this, yoga] {
         if (yoga()->character()->getOpacity() != 255) return false;  // the pose ended
         ui::Slider* panel = yoga()->sliderPanel(yoga()->sliderChosen());
         h.touchDown(Harness::worldCenter(panel->handle()));
         return panel->getOpacity() == 254;
       }},
      {"kitchen food drag",
       [this, kitchen] {
         FOOD_Item[2] = 3;
         run<FoodView>("FoodView");
         h.advance(1.05);
         h.touchDown(Harness::worldCenter(kitchen()->plate(kitchen()->currentPlate)));
         h.touchMove(kitchen()->convertToWorldSpace({150, 600}));
         ASSERT_EQ(kitchen()->feedState, FoodView::kFeedDragging);
       },
       false,
       [kitchen] {
         return kitchen()->convertToWorldSpace({150, 600});
       },
       [this, kitchen] {
         if (kitchen()->feedState != FoodView::kFeedIdle) return false;  // the food is back
         h.touchDown(Harness::worldCenter(kitchen()->plate(kitchen()->currentPlate)));
         return kitchen()->feedState == FoodView::kFeedDragging;
       }},
  };
  for (const Case& c : cases) {
    restart();
    c.hold();
    if (c.looped) {
      ASSERT_FALSE(loopsOn().empty()) << c.name << ": the gesture's loop is on";
    }
    const Vec2 lift = c.releaseAt();
    h.back();
    ASSERT_EQ(h.screenName(), "Ad_Popup") << c.name;
    h.touchUp(lift);
    answerNo();
    h.advance(1.5);
    EXPECT_EQ(loopsOn(), std::vector<std::string>{}) << c.name;
    EXPECT_EQ(loopsOn(true), std::vector<std::string>{}) << c.name << ": resumed with the rest";
    EXPECT_TRUE(c.tapReacts()) << c.name;
  }
}

}  // namespace
