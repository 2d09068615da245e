// The flying game and the colour-fill game at their busiest.
#include "app/Globals.h"
#include "bench/screens_bench.h"
#include "minigames/MiniGame3.h"
#include "minigames/MiniGame4.h"

using namespace eng;

namespace {
MiniGame3* flyingGame(Harness& h) {
  return static_cast<MiniGame3*>(h.scene()->getChildByName("MiniGame3"));
}
}  // namespace

// Mid-course: stars and a bomb on screen, the background and the turtle moving.
PELLMORE_SCREEN_BENCH(
    "BM_Screen/MiniGame3", [] { return MiniGame3::createScene(); },
    [](Harness& h) {
      h.advance(0.6);
      MiniGame3* game = flyingGame(h);
      for (int i = 0; i < 8; ++i) {
        h.tap(i % 2 ? game->leftButton() : game->rightButton());
        h.advance(0.4);
      }
      h.tap(game->rightButton());
    });

// The largest board, half coloured, a finger down on it after a move.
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
      h.touchDown(Harness::worldCenter(game->hitArea(5, 4)));
      h.touchMove(Harness::worldCenter(game->hitArea(4, 4)));
    });
