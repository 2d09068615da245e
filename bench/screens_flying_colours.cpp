// The flying game and the colour-fill game at their busiest.
#include "bench/screens_bench.h"
#include "minigames/MiniGame3.h"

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
