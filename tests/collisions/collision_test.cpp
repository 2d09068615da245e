// Two things at once, across the game: every leaving button or tile pressed against the back
// key, the Level button or another leaving button at each frame around its delay; and the exit
// popup landing on the frame a screen rebuilds itself for its next stage. The screens are
// reached along the soak's paths and watched by its checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "core/director.h"
#include "core/scene.h"
#include "platform/script.h"
#include "soak/soak.h"

using namespace eng;

namespace collisions {

// A finger on a button (found by its picture, or at a point of the screen's layer), or the
// back key; `delay` is how many frames its press takes to change anything.
struct Press {
  const char* name;
  const char* picture = nullptr;
  int nth = 1;
  float x = 0, y = 0;
  int delay = 0;
};
constexpr Press kBack{"back"};
constexpr Press kLevel{"Level", "UI_Level.png", 1, 0, 0, 16};
constexpr Press kNext{"Next", "UI_Next.png"};
constexpr Press kHome{"Home", "UI_Home.png"};
constexpr Press kTab[] = {{"tab 1", "QRVN_031020_RV_BtnBack.png", 1},
                          {"tab 2", "QRVN_031020_RV_BtnBack.png", 2},
                          {"tab 3", "QRVN_031020_RV_BtnBack.png", 3},
                          {"tab 4", "QRVN_031020_RV_BtnBack.png", 4}};
constexpr Press kRoomHome{"room home", "QRVN_031020_RV_BtnHome.png", 1, 0, 0, 42};
constexpr Press kCart{"cart", "QRVN_031020_RV_BtnCart.png", 1, 0, 0, 42};
constexpr Press kTile[] = {{"tile 1", "QRVN_031020_LVL_Box.png", 1, 0, 0, 12},
                           {"tile 2", "QRVN_031020_LVL_Box.png", 2, 0, 0, 12},
                           {"tile 3", "QRVN_031020_LVL_Box.png", 3, 0, 0, 12},
                           {"tile 4", "QRVN_031020_LVL_Box.png", 4, 0, 0, 12},
                           {"tile 5", "QRVN_031020_LVL_Box.png", 5, 0, 0, 12},
                           {"tile 6", "QRVN_031020_LVL_Box.png", 6, 0, 0, 12}};
constexpr Press kBox[] = {{"box 1", "QRVN_031020_MiniLvl_Lvl1.png", 1, 0, 0, 12},
                          {"box 2", "QRVN_031020_MiniLvl_Lvl2.png", 1, 0, 0, 12},
                          {"box 3", "QRVN_031020_MiniLvl_Lvl3.png", 1, 0, 0, 12},
                          {"box 4", "QRVN_031020_MiniLvl_Lvl4.png", 1, 0, 0, 12}};
constexpr Press kPlay{"Play", "QRVN_031020_MainS_PlayBtn.png"};
constexpr Press kSettings{"Settings", "QRVN_031020_MainS_SettingBtn.png", 1, 0, 0, 12};
constexpr Press kChar1{"boy", "QRVN_031020_CS_Char1.png"};
constexpr Press kChar2{"girl", "QRVN_031020_CS_Char2.png"};
constexpr Press kFoodShop{"food shop", "QRVN_031020_FV_Adbtn.png", 1, 0, 0, 42};
constexpr Press kShopBack{"shop back", nullptr, 1, 60, 1070, 42};
constexpr Press kShopRoom[] = {{"shop room 1", "QRVN_031020 Shp_btn1.png"},
                               {"shop room 2", "QRVN_031020 Shp_btn2.png"}};
constexpr Press kYes{"yes", "QRVN_031020_Adpopup_YesBtn.png"};
constexpr Press kNo{"no", "QRVN_031020_Adpopup_NoBtn.png"};

struct Row {
  const char* route;
  Press leave;
  std::vector<Press> against;
  bool exitPopupFirst = false;  // the back key opens the exit popup before the presses
};

std::vector<Row> rows() {
  std::vector<Row> out = {
      {"title", kPlay, {kBack, kSettings}},
      {"characters", kChar1, {kBack, kHome, kChar2}},
      {"characters", kHome, {kBack, kChar2}},
      {"hub", kHome, {kBack, kTile[0]}},
      {"chooser", kLevel, {kBack, kBox[0]}},
      {"food shop", kShopBack, {kBack}},
      {"kitchen", kFoodShop, {kBack, kLevel, kTab[0]}},
      {"kitchen drinking", kFoodShop, {kBack, kLevel, kTab[0]}},
      {"shop", kShopRoom[0], {kBack, kLevel, kShopRoom[1]}},
      {"living room", kYes, {kBack, kNo}, true},
  };
  for (int t = 0; t < 6; ++t) out.push_back({"hub", kTile[t], {kBack, kHome, kTile[(t + 1) % 6]}});
  for (int b = 0; b < 4; ++b)
    out.push_back({"chooser", kBox[b], {kBack, kLevel, kBox[(b + 1) % 4]}});
  // Each room's bar: the other rooms' tabs, home and the cart.
  const std::pair<const char*, int> rooms[] = {
      {"living room", 1}, {"kitchen", 2}, {"bathroom", 3}, {"bedroom", 4}, {"kitchen drinking", 2}};
  for (const auto& [route, own] : rooms) {
    const int other = own == 1 ? 2 : 1;
    for (int t = 1; t <= 4; ++t)
      if (t != own) out.push_back({route, kTab[t - 1], {kBack, kLevel, kTab[other - 1]}});
    out.push_back({route, kRoomHome, {kBack, kLevel, kTab[other - 1]}});
    out.push_back({route, kCart, {kBack, kLevel, kTab[other - 1]}});
  }
  for (const char* done : {"bath done", "doctor done", "bedroom done", "salon done", "yoga done",
                           "turtles done", "river done", "flying done", "colours done"})
    out.push_back({done, kNext, {kBack, kLevel}});
  return out;
}

void PrintTo(const Row& r, std::ostream* os) { *os << r.route << ": " << r.leave.name; }

std::string rowName(const Row& r) {
  std::string s = std::string(r.route) + " " + r.leave.name;
  for (char& c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return s;
}

class Collisions : public ::testing::TestWithParam<Row> {
 protected:
  soak::Game game{PELLMORE_TEST_PACK, PELLMORE_SOURCE_DIR "/tools/scripts"};

  // Where a press lands, read before anything moves.
  std::optional<Vec2> pointOf(const Press& p) {
    if (!p.picture) {
      if (p.x == 0 && p.y == 0) return Vec2{};
      for (Node* n : nodesInDrawOrder(game.scene(), false))
        if (n->getTag() == platform::kScreenLayerTag)
          return n->nodeToWorldTransform().apply({p.x, p.y});
      return std::nullopt;
    }
    const std::vector<Node*> found = game.find(p.picture);
    if (static_cast<int>(found.size()) < p.nth) return std::nullopt;
    return Harness::worldCenter(found[static_cast<std::size_t>(p.nth - 1)]);
  }

  bool reach(const char* route) {
    const soak::Route* r = soak::findRoute(route);
    if (!r) return false;
    game.launch(r->script[0] == '@' ? 1u : 7u);
    std::vector<soak::Command> ran;
    return game.reach(*r, 1, ran);
  }
};

TEST_P(Collisions, OneSceneChangeWhateverComesSecond) {
  const Row& row = GetParam();
  // What went wrong, by the other press: the frames it went wrong at and the first reason.
  std::map<std::string, std::pair<std::string, std::string>> failures;
  for (const Press& other : row.against) {
    for (int k = -(other.delay + 2); k <= row.leave.delay + 2; ++k) {
      ASSERT_TRUE(reach(row.route)) << row.route << " not reached";
      if (row.exitPopupFirst) {
        game.execute(soak::backKey());
        game.execute(soak::waitFrames(30));
      }
      Scene* screen = game.scene();
      const auto a = pointOf(row.leave), b = pointOf(other);
      ASSERT_TRUE(a && b) << row.leave.name << " or " << other.name << " not on " << game.screen();
      const std::uint64_t start = game.frameNo() + 20;
      const std::uint64_t at[2] = {start, start + k};
      const Press* press[2] = {&row.leave, &other};
      const Vec2 point[2] = {*a, *b};
      // Each press lands only while its screen is still the one on top: once the other has
      // changed the scene, a finger would be pressing something else.
      game.beforeFrame = [&](std::uint64_t f) {
        bool queued = false;
        for (int i = 0; i < 2; ++i) {
          if (at[i] != f || game.scene() != screen) continue;
          auto& d = Director::get();
          if (!press[i]->picture && press[i]->x == 0 && press[i]->y == 0) {
            d.queueKey(Director::InputKind::KeyDown, kKeyBack);
            d.queueKey(Director::InputKind::KeyUp, kKeyBack);
          } else {
            d.queueTouch(Director::InputKind::Down, point[i]);
            d.queueTouch(Director::InputKind::Up, point[i]);
          }
          queued = true;
        }
        return queued;
      };
      const std::size_t before = game.changes().size();
      game.execute(
          soak::waitFrames(static_cast<std::uint64_t>(20 + std::max(k, 0) + row.leave.delay + 90)));
      game.beforeFrame = nullptr;
      int changes = 0;
      for (std::size_t i = before; i < game.changes().size(); ++i)
        if (game.changes()[i].op != "run") ++changes;
      std::string why;
      if (changes != 1) why = std::to_string(changes) + " scene changes";
      for (const auto& v : game.violations())
        why += std::string(why.empty() ? "" : "; ") + soak::invariantName(v.what) + ": " + v.detail;
      if (!why.empty()) {
        auto& [frames, first] = failures[other.name];
        frames += (frames.empty() ? "" : " ") + std::to_string(k);
        if (first.empty()) first = why;
      }
      game.shutdown();
    }
  }
  std::string report;
  for (const auto& [name, what] : failures)
    report += "\n  " + name + " at frames " + what.first +
              " (from the leaving press); first: " + what.second;
  EXPECT_TRUE(failures.empty()) << row.route << ", " << row.leave.name << ":" << report;
}

INSTANTIATE_TEST_SUITE_P(Game, Collisions, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& i) {
                           return rowName(i.param) + "_" + std::to_string(i.index);
                         });

}  // namespace collisions

namespace rebuilds {

// A session script that plays a screen through stages it rebuilds itself for.
struct Stages {
  const char* script;
  const char* screen;
};
constexpr Stages kStages[] = {{"minigame-turtles.txt", "MiniGame1"},
                              {"minigame-colours.txt", "MiniGame4"},
                              {"bathroom.txt", "BathRoomView"}};

void PrintTo(const Stages& s, std::ostream* os) { *os << s.screen; }

class StageRebuilds : public ::testing::TestWithParam<Stages> {
 protected:
  soak::Game game{PELLMORE_TEST_PACK, PELLMORE_SOURCE_DIR "/tools/scripts"};
  std::vector<soak::Command> script;

  void SetUp() override {
    platform::ScriptError err;
    auto s = platform::loadScript(
        PELLMORE_SOURCE_DIR "/tools/scripts/" + std::string(GetParam().script), &err);
    ASSERT_TRUE(s) << err.describe();
    script = std::move(*s);
  }

  // The frames the screen rebuilt itself on by its own timing (during a wait of the script:
  // a rebuild a tap asks for is a second press, which a Level press before it may refuse),
  // each with the command it happened during and the frame that command ended on.
  struct Rebuild {
    std::uint64_t frame;
    std::size_t command;
    std::uint64_t commandEnd;
    int replaces;  // replaces to the screen so far, this one included
  };
  std::vector<Rebuild> probe() {
    std::vector<Rebuild> out;
    game.launch(1);
    std::size_t seen = 0;
    for (std::size_t i = 0; i < script.size() && !finished(); ++i) {
      game.execute(script[i]);
      const auto& ch = game.changes();
      for (; seen < ch.size(); ++seen)
        if (seen > 0 && ch[seen].op == "replace" && ch[seen].scene == GetParam().screen &&
            ch[seen - 1].scene == GetParam().screen && script[i].kind == soak::Command::Kind::Wait)
          out.push_back(
              {ch[seen].frame, i, game.frameNo(),
               static_cast<int>(std::count_if(ch.begin(), ch.begin() + static_cast<long>(seen) + 1,
                                              [&](const soak::Change& c) {
                                                return c.op == "replace" &&
                                                       c.scene == GetParam().screen;
                                              }))});
    }
    return out;
  }

  // The stage played to its end: its Next button shows.
  bool finished() const {
    return game.screen() == GetParam().screen && game.showing("UI_Next.png");
  }

  // Frames from a Level press to its popup, on the screen a second after it shows.
  int levelDelay() {
    game.launch(1);
    for (const auto& c : script) {
      game.execute(c);
      if (game.screen() == GetParam().screen && !Director::get().inTransition()) break;
    }
    game.execute(soak::waitFrames(60));
    const std::size_t seen = game.changes().size();
    const std::uint64_t pressed = game.frameNo() + 1;
    if (!game.execute(soak::tapSprite("UI_Level.png"))) return -1;
    for (int i = 0; i < 60 && game.changes().size() == seen; ++i) game.execute(soak::waitFrames(1));
    if (game.changes().size() == seen || game.changes()[seen].op != "push") return -1;
    return static_cast<int>(game.changes()[seen].frame - pressed);
  }

  // The script up to the rebuild, a Level press on frame `press` (0: none), "No" as soon as
  // its popup shows (if it shows at all, so the stage keeps to the script), then the rest of
  // the script until the stage is finished.
  void playAround(const Rebuild& r, std::uint64_t press, int* rebuildsRun) {
    game.launch(1);
    game.beforeFrame = [&](std::uint64_t f) { return f == press && game.queueTap("UI_Level.png"); };
    game.haltAt(r.frame + 1);
    for (std::size_t i = 0; i < script.size() && !game.halted(); ++i) game.execute(script[i]);
    game.haltAt(0);
    game.beforeFrame = nullptr;
    for (int i = 0; i < 3 && game.screen() != "Ad_Popup"; ++i) game.execute(soak::waitFrames(1));
    if (game.screen() == "Ad_Popup") {
      game.execute(soak::tapSprite("QRVN_031020_Adpopup_NoBtn.png"));
    }
    *rebuildsRun = game.changesTo("replace", GetParam().screen);
    // The rest of the command the rebuild came in, then the script's next ones.
    if (script[r.command].kind == soak::Command::Kind::Wait && r.commandEnd > game.frameNo())
      game.execute(soak::waitFrames(r.commandEnd - game.frameNo()));
    for (std::size_t i = r.command + 1; i < script.size() && !finished(); ++i)
      game.execute(script[i]);
  }
};

TEST_P(StageRebuilds, ExitPopupOnTheRebuildFrameLeavesTheNewStagePlayable) {
  const auto stages = probe();
  ASSERT_FALSE(stages.empty()) << GetParam().screen << " never rebuilt itself";
  ASSERT_TRUE(finished()) << "the script does not finish " << GetParam().screen;
  const int d = levelDelay();
  ASSERT_GT(d, 0) << "no Level button on " << GetParam().screen;
  for (const Rebuild& r : stages) {
    SCOPED_TRACE("the rebuild on frame " + std::to_string(r.frame));
    int ran = 0;
    // Without a press, stopping and going on around the rebuild plays the stage out.
    playAround(r, 0, &ran);
    ASSERT_TRUE(finished()) << "the script does not go on after frame " << r.frame;
    ASSERT_TRUE(game.violations().empty());

    playAround(r, r.frame - static_cast<std::uint64_t>(d), &ran);
    EXPECT_EQ(ran, r.replaces) << "the rebuild did not run";
    for (const auto& v : game.violations())
      ADD_FAILURE() << soak::invariantName(v.what) << ": " << v.detail;
    EXPECT_TRUE(finished()) << "the new stage could not be finished";
    game.shutdown();
  }
}

INSTANTIATE_TEST_SUITE_P(Game, StageRebuilds, ::testing::ValuesIn(kStages),
                         [](const ::testing::TestParamInfo<Stages>& i) {
                           return std::string(i.param.screen);
                         });

// Once the turtles are finished, every later stage offers Next while it is played: Next
// pressed between a stage's last burst and its rebuild leaves, and the stage stays left.
TEST(StageRebuildAgainstNext, NextPressedAsATurtlesStageEndsLeavesOnce) {
  soak::Game game{PELLMORE_TEST_PACK, PELLMORE_SOURCE_DIR "/tools/scripts"};
  platform::ScriptError err;
  auto script =
      platform::loadScript(PELLMORE_SOURCE_DIR "/tools/scripts/minigame-turtles.txt", &err);
  ASSERT_TRUE(script) << err.describe();
  // The rebuilds that come while Next shows.
  std::vector<std::uint64_t> rebuilds;
  game.launch(1);
  std::size_t seen = 0;
  bool nextShowed = false;
  for (const auto& c : *script) {
    game.execute(c);
    const auto& ch = game.changes();
    for (; seen < ch.size(); ++seen)
      if (nextShowed && seen > 0 && ch[seen].op == "replace" && ch[seen].scene == "MiniGame1" &&
          ch[seen - 1].scene == "MiniGame1")
        rebuilds.push_back(ch[seen].frame);
    nextShowed = game.screen() == "MiniGame1" && game.showing("UI_Next.png");
  }
  ASSERT_FALSE(rebuilds.empty()) << "the script plays no stage with Next showing";
  if (rebuilds.size() > 2) rebuilds.resize(2);
  std::map<std::uint64_t, std::string> failures;
  for (const std::uint64_t r : rebuilds) {
    for (std::uint64_t k = 1; k <= 20; ++k) {
      game.launch(1);
      const std::uint64_t press = r - k;
      std::size_t before = 0;
      game.beforeFrame = [&](std::uint64_t f) {
        if (f != press) return false;
        before = game.changes().size();
        return game.queueTap("UI_Next.png");
      };
      game.haltAt(press + 1);
      for (std::size_t i = 0; i < script->size() && !game.halted(); ++i) game.execute((*script)[i]);
      game.haltAt(0);
      game.beforeFrame = nullptr;
      game.execute(soak::waitFrames(90));
      std::string why;
      for (std::size_t i = before; i < game.changes().size(); ++i)
        why += " " + game.changes()[i].op + " " + game.changes()[i].scene;
      for (const auto& v : game.violations())
        why += std::string("; ") + soak::invariantName(v.what);
      // One change: the loading screen if Next took the press, else the stage's own rebuild.
      if (game.changes().size() - before != 1 || !game.violations().empty())
        failures[press] = "Next " + std::to_string(k) + " frames before the rebuild on frame " +
                          std::to_string(r) + ":" + why;
      game.shutdown();
    }
  }
  std::string report;
  for (const auto& [f, why] : failures) report += "\n  " + why;
  EXPECT_TRUE(failures.empty()) << failures.size() << " presses went wrong:" << report;
}

}  // namespace rebuilds
