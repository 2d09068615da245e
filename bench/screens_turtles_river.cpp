// Tap-the-turtles and river-jump, kept busy for as long as the benchmark runs.
#include "app/Globals.h"
#include "bench/screens_bench.h"
#include "minigames/MiniGame1.h"
#include "minigames/MiniGame2.h"
#include "ui/progress.h"

using namespace eng;

namespace {
void tapAt(Vec2 world) {
  auto& d = Director::get();
  d.queueTouch(Director::InputKind::Down, world);
  d.queueTouch(Director::InputKind::Up, world);
}
}  // namespace

// The biggest layout, one turtle bursting after another: every 0.45 s the next standing turtle
// is tapped; the last one is spared and the burst ones stand up again, so the stage never ends.
PELLMORE_SCREEN_BENCH(
    "BM_Screen/MiniGame1",
    [] {
      LevelV = 4;
      Mini1NO = 4;
      return MiniGame1::createScene();
    },
    [](Harness& h) {
      auto* game = static_cast<MiniGame1*>(h.scene()->getChildByName("MiniGame1"));
      for (int n = 1; n <= game->turtleCount(); ++n) game->cap(n)->setOpacity(0);
      game->schedule(
          [game](float) {
            int standing = 0, pick = 0;
            for (int n = 1; n <= game->turtleCount(); ++n)
              if (game->turtle(n)->getOpacity() == 255 && ++standing == 1) pick = n;
            if (standing > 1) {
              tapAt(Harness::worldCenter(game->turtle(pick)));
              return;
            }
            for (int n = 1; n <= game->turtleCount(); ++n) {
              game->turtle(n)->setOpacity(255);
              game->turtle(n)->setScale(1.f);
            }
            game->blastCount = 0;
          },
          "bench", 0.45f);
      h.advance(0.5);
    });

// The river scrolling under a jumping turtle: a small jump where the next stone is there, a big
// one over water, tapped as soon as the last one has landed; the timer is held mid-way.
PELLMORE_SCREEN_BENCH(
    "BM_Screen/MiniGame2", [] { return MiniGame2::createScene(); },
    [](Harness& h) {
      auto* game = static_cast<MiniGame2*>(h.scene()->getChildByName("MiniGame2"));
      h.advance(1.1);  // the turtle landed, the buttons in, the lock open
      game->scheduleUpdate(
          [game](float) {
            game->timerBar()->setPercentage(50);
            if (game->touchLocked) return;
            const auto next = static_cast<std::size_t>(game->stoneIndex() + 1);
            const bool stone = next >= game->path().size() || game->path()[next]->isVisible();
            tapAt(Harness::worldCenter(stone ? game->smallJump() : game->bigJump()));
          },
          "bench");
      h.advance(0.15);  // mid-jump
    });
