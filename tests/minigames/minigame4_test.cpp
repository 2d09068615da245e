// The colour-fill game on the harness: the boards, the neighbour rule, the fill gate, drags,
// Replay and the four boards in turn.
#include "minigames/MiniGame4.h"

#include <filesystem>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "render/texture.h"
#include "support/game_test.h"
#include "support/temp_dir.h"
#include "ui/label.h"

using namespace eng;

namespace {

using Cell = MiniGame4::Cell;

// A way through each board from its start box, found by hand and checked by playing it.
const std::vector<Cell> kSolutions[MiniGame4::kBoards] = {
    {{1, 2}, {2, 2}, {3, 2}, {3, 1}},
    {{1, 1}, {1, 2}, {2, 2}, {2, 3}, {2, 4}, {3, 4}, {3, 5}, {2, 5}, {1, 5}, {1, 4}},
    {{3, 4},
     {3, 3},
     {4, 3},
     {4, 4},
     {5, 4},
     {5, 3},
     {5, 2},
     {5, 1},
     {4, 1},
     {3, 1},
     {3, 2},
     {2, 2},
     {2, 1},
     {1, 1},
     {1, 2},
     {1, 3},
     {1, 4}},
    {{2, 3}, {2, 4}, {1, 4}, {1, 5}, {2, 5}, {2, 6}, {3, 6}, {4, 6}, {4, 5}, {5, 5}, {5, 4}, {4, 4},
     {4, 3}, {5, 3}, {5, 2}, {5, 1}, {4, 1}, {4, 2}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}},
};

class MiniGame4Test : public GameTest {
 protected:
  // Sets COLORGAME before the scene is built, because the board is picked from it. The layer is
  // looked up before the scene is moved into the Director. A failed ASSERT here leaves only
  // start(), not the test that called it.
  void start(int colorGame = 1) {
    COLORGAME = colorGame;
    auto scene = MiniGame4::createScene();
    game = static_cast<MiniGame4*>(scene->getChildByName("MiniGame4"));
    ASSERT_NE(game, nullptr);
    Director::get().runWithScene(std::move(scene));
    h.frame();
  }
  // The running game (a board change builds a new one).
  MiniGame4* running() const {
    return static_cast<MiniGame4*>(h.scene()->getChildByName("MiniGame4"));
  }
  // Goes through the hit area in world coordinates, so the layer's 0.8 vertical scale is already
  // in the result. It reads `game`, which therefore has to be the layer on screen.
  Vec2 centre(Cell c) const { return Harness::worldCenter(game->hitArea(c.column, c.row)); }
  // A tap on the box, then time for the fill gate to open again.
  void tapBox(Cell c) {
    h.tap(centre(c));
    h.advance(0.1);
  }
  // Both kColoured and kNewest count as coloured, so a box stays coloured when the next one takes
  // over as newest.
  bool coloured(Cell c) const { return game->box(c.column, c.row)->getTag() != MiniGame4::kGrey; }
  // Counts fills by their sound since the last clearEvents(). The fill that solves a board plays
  // it twice, so a solved board gives one more than its number of boxes.
  std::size_t fills() const { return effects("QRVN_031020_M4Con.mp3").size(); }
  // Board 1 solved by one drag at an easy pace; the finger is still down on its last box.
  void dragThroughBoardOne() {
    // Touching the coloured start only puts the finger down. Each later move lands on one box, and
    // the 0.1 s after it lets the fill gate open before the next.
    h.touchDown(centre({1, 3}));
    for (Cell c : kSolutions[0]) {
      h.touchMove(centre(c));
      h.advance(0.1);
    }
  }

  // Not owned: the layer belongs to its scene. After Replay or a board change this has to be set
  // again from running() before centre() or coloured() is used.
  MiniGame4* game = nullptr;
};

TEST_F(MiniGame4Test, EachBoardIsLaidOutFromItsTableWithItsGapsAndColouredStart) {
  for (int n = 1; n <= MiniGame4::kBoards; ++n) {
    SCOPED_TRACE("board " + std::to_string(n));
    start(n);
    const auto& b = MiniGame4::boardFor(n);
    EXPECT_EQ(game->boardNumber(), n);
    EXPECT_EQ(game->boxesLeft(), b.toColour());
    int shown = 0;
    for (int c = 1; c <= b.columns; ++c)
      for (int r = 1; r <= b.rows; ++r) {
        Sprite* box = game->box(c, r);
        // Columns and rows count from 1, and rows run downwards: box (2, 3) sits at b.x + 202, b.y
        // - 315.
        const Vec2 at{b.x + 101.f * c, b.y - 105.f * r};
        EXPECT_EQ(game->hitArea(c, r)->getPosition(), at);
        EXPECT_FLOAT_EQ(game->hitArea(c, r)->getScale(), 0.7f);
        EXPECT_FALSE(game->hitArea(c, r)->isVisible());
        EXPECT_EQ(box->isVisible(), !b.isGap(c, r)) << c << "," << r;
        // Adds one for each visible box. The start box is visible but already coloured, hence the
        // `shown - 1` below: board 1 shows 5 boxes and has 4 to colour.
        shown += box->isVisible();
        const bool isStart = c == b.start.column && r == b.start.row;
        EXPECT_EQ(box->getTag(), isStart ? MiniGame4::kColoured : MiniGame4::kGrey);
        EXPECT_EQ(box->pictureName(),
                  isStart ? "QRVN_031020_mini4box1.png" : "QRVN_031020_mini4box2.png");
        // The start box is left out here because it rises 10 units from its place; its position is
        // checked after the 0.2 s wait below.
        if (!isStart) {
          EXPECT_EQ(box->getPosition(), at);
        }
      }
    EXPECT_EQ(shown - 1, b.toColour());
    h.advance(0.2);
    // This local hides the fixture's start() for the rest of the loop body.
    const Vec2 start = game->hitArea(b.start.column, b.start.row)->getPosition();
    EXPECT_EQ(game->box(b.start.column, b.start.row)->getPosition(), start + Vec2(0, 10));
    EXPECT_EQ(game->head().column, b.start.column);
    EXPECT_EQ(game->head().row, b.start.row);
    // Drops this board's scene so the next pass begins afresh; `game` is set again by the next
    // start().
    Director::get().reset();
  }
  // Written out as numbers, so a changed board table fails here even when toColour() agrees with
  // it. They are also the lengths of the paths in kSolutions.
  EXPECT_EQ(MiniGame4::boardFor(1).toColour(), 4);
  EXPECT_EQ(MiniGame4::boardFor(2).toColour(), 10);
  EXPECT_EQ(MiniGame4::boardFor(3).toColour(), 17);
  EXPECT_EQ(MiniGame4::boardFor(4).toColour(), 23);
}

TEST_F(MiniGame4Test, TheFrameAndTopBarAreThoseOfEveryGame) {
  start();
  EXPECT_EQ(game->getTag(), 1000);
  EXPECT_FLOAT_EQ(game->getScaleY(), 0.8f);
  EXPECT_EQ(ToolPosI5, 120);
  EXPECT_EQ(game->replayButton()->getPosition(), Vec2(700, 950 + 120));
  EXPECT_EQ(game->nextButton()->getPosition(), kParkedAt);
  EXPECT_EQ(game->fillGate()->getLocalZOrder(), -200);
  EXPECT_EQ(game->fillGate()->getPosition(), Vec2(190, 790));
  const auto analytics = javaCalls("firebase_event");
  ASSERT_EQ(analytics.size(), 1u);
  EXPECT_EQ(analytics[0]["args"][0], "MiniGame4");
}

// Touches that must colour nothing, on the first board (start (1, 3); (1, 2) is its one
// grey neighbour).
struct NoFill {
  // Printed with a failure, since the parameter itself does not say which rule was being tried.
  const char* what;
  Vec2 offset;  // from the centre of the box
  Cell cell;
};
class MiniGame4NoFill : public MiniGame4Test, public ::testing::WithParamInterface<NoFill> {};

TEST_P(MiniGame4NoFill, ATouchThatBreaksARuleColoursNothing) {
  const NoFill c = GetParam();
  start(1);
  h.advance(0.3);
  h.tap(centre(c.cell) + c.offset);
  h.advance(0.2);
  EXPECT_EQ(fills(), 0u) << c.what;
  EXPECT_EQ(game->boxesLeft(), 4);
  EXPECT_EQ(game->head().column, 1);
  EXPECT_EQ(game->head().row, 3);
  // The neighbour itself still can be coloured.
  tapBox({1, 2});
  // Shows that the board was live all along: the earlier touch was refused by its rule, not by a
  // lock or a gate that never opened.
  EXPECT_EQ(fills(), 1u);
}

// The last offset is in world units: half the 105 row step is 52.5, times the layer's 0.8 gives
// 42. The point lies midway between (1, 2) and (1, 3), and a hit area reaches only 35 units up or
// down before that scale, so it falls outside both.
INSTANTIATE_TEST_SUITE_P(
    Rules, MiniGame4NoFill,
    ::testing::Values(
        NoFill{"a gap", {0, 0}, {1, 1}}, NoFill{"the coloured start", {0, 0}, {1, 3}},
        NoFill{"a box two steps away", {0, 0}, {3, 2}}, NoFill{"a diagonal box", {0, 0}, {2, 2}},
        // 0.7 of a 96 x 100 box reaches 33.6 sideways: 40 is on the box, off its area.
        NoFill{"the edge of the neighbour", {40, 0}, {1, 2}},
        NoFill{"between the boxes", {0, -52.5f * 0.8f}, {1, 2}}));

class MiniGame4Solve : public MiniGame4Test, public ::testing::WithParamInterface<int> {};

TEST_P(MiniGame4Solve, TappingTheWayThroughColoursEveryBoxAndMovesOn) {
  const int n = GetParam();
  start(n);
  h.advance(0.3);
  const auto& way = kSolutions[n - 1];
  Cell previous = MiniGame4::boardFor(n).start;
  for (std::size_t i = 0; i < way.size(); ++i) {
    tapBox(way[i]);
    // One sound per step, plus a second on the solving step: board 1 gives 1, 2, 3, 5. It is an
    // ASSERT because each later step needs this box as its neighbour.
    ASSERT_EQ(fills(), i + 1 + (i + 1 == way.size())) << "step " << i;
    Sprite* box = game->box(way[i].column, way[i].row);
    EXPECT_EQ(box->getTag(), MiniGame4::kNewest);
    EXPECT_EQ(box->pictureName(), "QRVN_031020_mini4box1.png");
    // The box before gives up the newest mark. On the first step that is the start box, which was
    // kColoured from the beginning.
    EXPECT_EQ(game->box(previous.column, previous.row)->getTag(), MiniGame4::kColoured);
    previous = way[i];
  }
  EXPECT_EQ(game->boxesLeft(), 0);
  // After board 4 this leaves 5, which is outside the table; a game started with that value shows
  // board 1.
  EXPECT_EQ(COLORGAME, n + 1);
  if (n < MiniGame4::kBoards) {
    // Solved by a tap: locked until the next board, 2 s later in a 1 s fade.
    EXPECT_TRUE(game->touchLocked);
    h.tap(game->replayButton());
    EXPECT_TRUE(events("scene").size() == 1u);
    // Takes off the 0.1 s already spent in tapBox() and the two steps of the Replay tap, so the
    // clock stands about 1.9 s after the solve: just before the change. The next 0.2 s carries it
    // past 2 s.
    h.advance(1.9 - 0.1 - 2 * Harness::kStep);
    EXPECT_EQ(events("scene").size(), 1u);
    h.advance(0.2);
    const auto scenes = events("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1]["scene"], "MiniGame4");
    EXPECT_FLOAT_EQ(scenes[1]["fade"].get<float>(), 1.f);
    h.advance(1.1);
    // Asked of running(), because `game` still names the layer of the solved board.
    EXPECT_EQ(running()->boardNumber(), n + 1);
  } else {
    // The last board: Replay goes, the celebration after 1 s, Next after 1.5 s.
    EXPECT_FALSE(game->touchLocked);
    EXPECT_EQ(game->replayButton()->getPosition(), kParkedAt);
    EXPECT_EQ(effects("Level Complete particle.mp3").size(), 0u);
    // With the 0.1 s from tapBox() this is 1.05 s after the solve, past the celebration but short
    // of Next. The 0.5 s below makes it 1.55 s, just past Next's arrival.
    h.advance(0.95);
    EXPECT_EQ(effects("Level Complete particle.mp3").size(), 1u);
    EXPECT_EQ(game->nextButton()->getPosition(), kParkedAt);
    h.advance(0.5);
    EXPECT_EQ(game->nextButton()->getPosition(), Vec2(700, 950 + 120));
    // A long wait with no scene change: the last board is left only by the Next button.
    h.advance(5);
    EXPECT_EQ(events("scene").size(), 1u);
    clearEvents();
    h.tap(game->nextButton());
    EXPECT_EQ(LEVELNO, 2);
    EXPECT_GE(indexOf("sound", "op", "stop-all"), 0);
    const auto scenes = events("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["scene"], "LoadingScreen");
    EXPECT_FLOAT_EQ(scenes[0]["fade"].get<float>(), 0.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, MiniGame4Solve, ::testing::Values(1, 2, 3, 4));

TEST_F(MiniGame4Test, TheNewestBoxPulsesUntilTheNextOneIsColoured) {
  start(3);
  tapBox({3, 4});
  Sprite* first = game->box(3, 4);
  EXPECT_EQ(first->getPosition(), game->hitArea(3, 4)->getPosition() + Vec2(0, 10));
  h.advance(2.5);  // rise, 2 s, then half way into the tint
  EXPECT_LT(first->getColor().r, 255);
  EXPECT_GT(first->getColor().r, 200);
  tapBox({3, 3});
  EXPECT_EQ(first->getTag(), MiniGame4::kColoured);
  // Colouring the next box has to stop the pulse and also put back white; stopping alone would
  // leave the box at whatever tint the pulse had reached.
  EXPECT_EQ(first->getColor(), (Color3B{255, 255, 255}));
  EXPECT_EQ(first->getNumberOfRunningActions(), 0);
  EXPECT_EQ(game->box(3, 3)->getTag(), MiniGame4::kNewest);
}

TEST_F(MiniGame4Test, TheFillGateLetsOneBoxThroughEveryTenthOfASecond) {
  start(3);
  h.tap(centre({3, 4}));
  h.tap(centre({3, 3}));  // 1/30 s later: shut
  EXPECT_EQ(fills(), 1u);
  // The gate's opacity is its state: 255 means open, and a lower value means a fill was let
  // through less than 0.1 s ago.
  EXPECT_NE(game->fillGate()->getOpacity(), 255);
  // The refused tap has used two steps of the tenth of a second, so only the rest is waited for.
  h.advance(0.1 - 2 * Harness::kStep);
  EXPECT_EQ(game->fillGate()->getOpacity(), 255);
  h.tap(centre({3, 3}));
  EXPECT_EQ(fills(), 2u);
}

TEST_F(MiniGame4Test, ADragColoursTheBoxesItCrossesInOrderAtAnEasyPace) {
  start(3);  // start (2, 4): the bottom row runs to (5, 4)
  // 36 steps over three columns are 12 to a box, slow enough for the gate to open again before the
  // next box is reached.
  h.drag(centre({2, 4}), centre({5, 4}), 36);
  EXPECT_EQ(fills(), 3u);
  EXPECT_EQ(game->head().column, 5);
  EXPECT_EQ(game->head().row, 4);
  for (int c = 3; c <= 5; ++c) EXPECT_TRUE(coloured({c, 4})) << c;
}

TEST_F(MiniGame4Test, AFastFingerThatJumpsABoxColoursOnlyNeighboursOfThePathsEnd) {
  start(3);
  // One move from the start straight onto (4, 4): not a neighbour of (2, 4).
  h.touchDown(centre({2, 4}));
  h.touchMove(centre({4, 4}));
  // (3, 4) lies under the jump and is a grey neighbour, yet stays grey: a move is judged by the
  // point where it ends, not by the line it crosses.
  EXPECT_EQ(fills(), 0u);
  EXPECT_FALSE(coloured({4, 4}));
  // Three moves across the row, one a frame: (3, 4), then (4, 4) while the gate is shut,
  // then (5, 4), which is no neighbour of (3, 4).
  h.touchMove(centre({3, 4}));
  h.touchMove(centre({4, 4}));
  h.touchMove(centre({5, 4}));
  h.touchUp(centre({5, 4}));
  EXPECT_EQ(fills(), 1u);
  EXPECT_TRUE(coloured({3, 4}));
  EXPECT_FALSE(coloured({4, 4}));
  EXPECT_FALSE(coloured({5, 4}));
  // The skipped box is still there to take.
  h.advance(0.1);
  tapBox({4, 4});
  EXPECT_TRUE(coloured({4, 4}));
  EXPECT_EQ(game->head().column, 4);
}

TEST_F(MiniGame4Test, SolvedByADragTheBoardStaysOpenToTapsUntilTheNextOne) {
  start(1);
  dragThroughBoardOne();
  EXPECT_EQ(game->boxesLeft(), 0);
  // Unlike a solve by taps, which leaves touches locked until the next board.
  EXPECT_FALSE(game->touchLocked);
  h.touchUp(centre({3, 1}));
  h.advance(3.2);
  EXPECT_EQ(running()->boardNumber(), 2);
}

TEST_F(MiniGame4Test, ReplayLateInTheWaitAfterASolveChangesTheBoardOnce) {
  start(1);
  dragThroughBoardOne();
  h.touchUp(centre({3, 1}));
  ASSERT_EQ(COLORGAME, 2);
  // The board waits 2 s before the next one; Replay comes just before that, and its fade
  // is still running when the wait is over.
  h.advance(1.6);
  clearEvents();
  h.tap(game->replayButton());
  h.advance(3);
  EXPECT_EQ(events("scene").size(), 1u);
  // COLORGAME went to 2 at the solve, so Replay builds board 2. A second change would show up in
  // the scene count above.
  EXPECT_EQ(running()->boardNumber(), 2);
}

TEST_F(MiniGame4Test, ADeadEndIsLeftByReplayWhichBuildsTheSameBoardAgain) {
  start(2);  // start (2, 1)
  for (Cell c : std::vector<Cell>{{2, 2}, {1, 2}, {1, 1}}) tapBox(c);
  ASSERT_EQ(fills(), 3u);
  // No grey neighbour of (1, 1) is left: nothing else can be coloured.
  for (Cell c : std::vector<Cell>{{2, 3}, {1, 4}, {2, 4}, {3, 4}, {2, 5}}) tapBox(c);
  // The boxes tried are all grey and reachable by the full solution. (2, 3) even touches the
  // coloured (2, 2), which shows that only neighbours of the newest box count.
  EXPECT_EQ(fills(), 3u);
  EXPECT_EQ(game->boxesLeft(), 7);
  clearEvents();
  h.tap(game->replayButton());
  EXPECT_TRUE(game->touchLocked);
  EXPECT_GE(indexOf("sound", "op", "stop-all"), 0);
  EXPECT_EQ(effects("Other button.mp3").size(), 1u);
  const auto scenes = events("scene");
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0]["scene"], "MiniGame4");
  EXPECT_FLOAT_EQ(scenes[0]["fade"].get<float>(), 0.5f);
  h.advance(0.6);
  // Replay built a new layer, and coloured() below reads through `game`.
  game = running();
  EXPECT_EQ(game->boardNumber(), 2);
  EXPECT_EQ(COLORGAME, 2);
  EXPECT_EQ(game->boxesLeft(), 10);
  EXPECT_FALSE(coloured({1, 1}));
}

TEST_F(MiniGame4Test, TheInstructionShowsOnTheFirstBoardOfTheRunAndShrinksAtTheFirstFill) {
  start(1);
  EXPECT_TRUE(Mini4hint);
  Label* label = game->instruction();
  EXPECT_EQ(label->getString(), "Fill All The Blocks \n With Same Color");
  EXPECT_EQ(label->getPosition(), Vec2(384, 830));
  tapBox({1, 2});
  h.advance(0.1);
  EXPECT_FLOAT_EQ(label->getScale(), 0.f);
  h.tap(game->replayButton());
  h.advance(0.6);
  // Board 1 again, but the instruction stays parked: it is shown once in a run, not once for each
  // visit to the board.
  EXPECT_EQ(running()->instruction()->getPosition(), kParkedAt);
}

TEST_F(MiniGame4Test, AColorGameOutsideTheTableShowsTheFirstBoard) {
  // 0 and 5 are the values just outside 1 to 4, and 5 is also what solving the last board leaves
  // behind.
  for (int bad : {0, 5, -3, 99}) {
    start(bad);
    EXPECT_EQ(game->boardNumber(), 1) << bad;
    EXPECT_EQ(COLORGAME, 1) << bad;
    EXPECT_EQ(game->boxesLeft(), 4) << bad;
    Director::get().reset();
  }
}

class MiniGame4Exit : public MiniGame4Test, public ::testing::WithParamInterface<bool> {};

TEST_P(MiniGame4Exit, LevelButtonOrBackKeyPauseTheSoundsAndAskBeforeLeaving) {
  const bool backKey = GetParam();
  start(2);
  tapBox({1, 1});
  clearEvents();
  if (backKey) {
    h.back();
  } else {
    h.tap(h.firstByPicture("UI_Level.png"));
    EXPECT_TRUE(game->touchLocked);
    // (1, 2) is a grey neighbour of the newest box (1, 1), so the lock alone can be what refuses
    // it. The same box is coloured at the end, once the popup has gone.
    h.tap(centre({1, 2}));  // locked while the button presses
    h.advance(0.25);
  }
  EXPECT_EQ(h.screenName(), "Ad_Popup");
  EXPECT_GE(indexOf("sound", "op", "pause-all"), 0);
  EXPECT_EQ(fills(), 0u);
  h.back();
  h.frame();
  EXPECT_EQ(h.screenName(), "MiniGame4");
  EXPECT_FALSE(game->touchLocked);
  tapBox({1, 2});
  EXPECT_EQ(fills(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ways, MiniGame4Exit, ::testing::Values(true, false));

TEST_F(MiniGame4Test, WithoutItsPicturesEveryBoxCanStillBeTappedAndTheBoardSolved) {
  testsupport::TempDir empty;
  // The cache goes first, or pictures loaded by earlier tests would still be found. Both calls
  // come before start(), which builds the boxes.
  textureCache().clear();
  textureCache().setAssetRoot(empty.str());
  start(1);
  for (Cell c : kSolutions[0]) tapBox(c);
  EXPECT_EQ(game->boxesLeft(), 0);
  EXPECT_EQ(COLORGAME, 2);
  std::size_t grey = 0;
  for (const auto& e : events("asset-missing")) grey += e["file"] == "QRVN_031020_mini4box2.png";
  // Board 1 has four grey boxes to colour that share this picture, yet the missing file is
  // reported once.
  EXPECT_EQ(grey, 1u);
}

}  // namespace

#ifdef PELLMORE_BIN
#include "support/session_run.h"

namespace {

TEST(MiniGame4Session, TapsAndDragsSolveTheFourBoardsWithOneReplay) {
  testsupport::TempDir dir;
  const auto r = testsupport::runSessionScript("minigame-colours.txt", dir.path());
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(testsupport::ofKind(r, "asset-missing").empty());

  // The fills heard in each scene, and how each scene came.
  std::vector<std::string> scenes;
  std::vector<double> fades;
  std::vector<int> fillsPerScene;
  // Index in `scenes` of the scene where the celebration was heard; -1 until then, which also lets
  // the loop catch a second one.
  int celebrationScene = -1;
  // Walks the trace in order, so each sound is credited to the latest scene entered. Sounds before
  // the first scene are skipped, as there is no count to add to yet.
  for (const auto& e : r.trace) {
    if (e["kind"] == "scene") {
      scenes.push_back(e["scene"]);
      fades.push_back(e["fade"]);
      fillsPerScene.push_back(0);
    } else if (e["kind"] == "sound" && e["op"] == "effect" && !fillsPerScene.empty()) {
      if (e["file"] == "QRVN_031020_M4Con.mp3") ++fillsPerScene.back();
      if (e["file"] == "Level Complete particle.mp3") {
        EXPECT_EQ(celebrationScene, -1) << "a second celebration";
        celebrationScene = static_cast<int>(scenes.size()) - 1;
      }
    }
  }
  EXPECT_EQ(scenes,
            (std::vector<std::string>{"LoadingScreen", "MainScreen", "CharSelection", "LevelScreen",
                                      "MiniLvlScreen", "MiniGame4", "MiniGame4", "MiniGame4",
                                      "MiniGame4", "MiniGame4", "LoadingScreen", "MiniLvlScreen"}));
  // Has to stop the test on a mismatch: the ranges below reach up to index 10.
  ASSERT_EQ(fillsPerScene.size(), 12u);
  // Board 1, board 2 to its dead end, board 2 again after Replay, boards 3 and 4: every box
  // of a solved board once, and the solving fill twice.
  EXPECT_EQ(std::vector<int>(fillsPerScene.begin() + 5, fillsPerScene.begin() + 10),
            (std::vector<int>{5, 3, 11, 18, 24}));
  // Fades into the second to fifth MiniGame4 scenes: 1 s after a solve, 0.5 s for the Replay from
  // the dead end.
  EXPECT_EQ(std::vector<double>(fades.begin() + 6, fades.begin() + 10),
            (std::vector<double>{1.0, 0.5, 1.0, 1.0}));
  // Index 9 is the fifth MiniGame4 scene, the one with board 4.
  EXPECT_EQ(celebrationScene, 9);

  // Only the presence of each screenshot is checked, not what it shows.
  for (const char* shot : {"colours-01-board1", "colours-04-dead-end", "colours-05-replayed",
                           "colours-07-board4", "colours-08-all-solved"})
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "shots" / (std::string(shot) + ".png")))
        << shot;
}

}  // namespace
#endif
