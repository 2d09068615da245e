// The navigation screens.
#include "bench/screens_bench.h"
#include "screens/LevelScreen.h"
#include "screens/MainScreen.h"
#include "screens/MiniLvlScreen.h"

PELLMORE_SCREEN_BENCH("BM_Screen/MainScreen", [] { return MainScreen::createScene(); });
PELLMORE_SCREEN_BENCH("BM_Screen/LevelScreen", [] { return LevelScreen::createScene(); });
PELLMORE_SCREEN_BENCH("BM_Screen/MiniLvlScreen", [] { return MiniLvlScreen::createScene(); });
