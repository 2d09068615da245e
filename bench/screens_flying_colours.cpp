// The flying game and the colour-fill game, kept busy for as long as the benchmark runs.
#include <memory>

#include "app/Globals.h"
#include "bench/screens_bench.h"
#include "minigames/MiniGame3.h"
#include "minigames/MiniGame4.h"
#include "ui/progress.h"

using namespace eng;

namespace {
void queue(Director::InputKind kind, Vec2 world) { Director::get().queueTouch(kind, world); }
}  // namespace

// Mid-course for the whole run: a press every 0.3 s, left and right in turn, the stars and bombs
// of the course on screen; near the end the course starts again with every pickup back, and
// the timer is held mid-way.
PELLMORE_SCREEN_BENCH(
    "BM_Screen/MiniGame3", [] { return MiniGame3::createScene(); },
    [](Harness& h) {
      auto* game = static_cast<MiniGame3*>(h.scene()->getChildByName("MiniGame3"));
      h.advance(0.6);  // the buttons in, the lock open
      auto presses = std::make_shared<int>(0);
      game->schedule(
          [game, presses](float) {
            game->timerBar()->setPercentage(50);
            if (game->background()->getPositionY() < static_cast<float>(ToolPosI5) - 2000.f) {
              game->background()->stopAllActions();
              game->background()->setPositionY(-static_cast<float>(ToolPosI5));
              game->turtle()->stopAllActions();
              game->turtle()->setPosition(384, 400);
              for (int i = 0; i < MiniGame3::kPickups; ++i) game->pickup(i)->setVisible(true);
            }
            Sprite* side = (*presses)++ % 2 ? game->leftButton() : game->rightButton();
            queue(Director::InputKind::Down, Harness::worldCenter(side));
            queue(Director::InputKind::Up, Harness::worldCenter(side));
          },
          "bench", 0.3f);
      h.advance(3);
    });

// The largest board half coloured, a finger dragged to and fro across the coloured part for the
// whole run: every frame a move, and every move a scan of the board's boxes.
PELLMORE_SCREEN_BENCH(
    "BM_Screen/MiniGame4",
    [] {
      COLORGAME = 4;
      return MiniGame4::createScene();
    },
    [](Harness& h) {
      auto* game = static_cast<MiniGame4*>(h.scene()->getChildByName("MiniGame4"));
      const MiniGame4::Cell way[] = {{2, 3}, {2, 4}, {1, 4}, {1, 5}, {2, 5}, {2, 6},
                                     {3, 6}, {4, 6}, {4, 5}, {5, 5}, {5, 4}};
      for (const auto& c : way) {
        h.tap(Harness::worldCenter(game->hitArea(c.column, c.row)));
        h.advance(0.1);
      }
      // Columns 1 and 2, rows 3 to 6, are all coloured: the drag never colours or solves.
      const Vec2 from = Harness::worldCenter(game->hitArea(1, 3));
      const Vec2 to = Harness::worldCenter(game->hitArea(2, 6));
      queue(Director::InputKind::Down, from);
      auto frame = std::make_shared<int>(0);
      game->scheduleUpdate(
          [from, to, frame](float) {
            const int f = (*frame)++ % 120;
            const float t = static_cast<float>(f < 60 ? f : 120 - f) / 60.f;
            queue(Director::InputKind::Move, from + (to - from) * t);
          },
          "bench");
      h.advance(0.5);
    });
