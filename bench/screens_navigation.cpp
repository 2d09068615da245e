// The navigation screens and the two popups (drawn here on their own, without the screen
// they are pushed over).
#include "ads/Ad_Popup.h"
#include "bench/screens_bench.h"
#include "screens/AllPopup.h"
#include "screens/CharSelection.h"
#include "screens/LevelScreen.h"
#include "screens/MainScreen.h"
#include "screens/MiniLvlScreen.h"

PELLMORE_SCREEN_BENCH("BM_Screen/MainScreen", [] { return MainScreen::createScene(); });
PELLMORE_SCREEN_BENCH("BM_Screen/CharSelection", [] { return CharSelection::createScene(); });
PELLMORE_SCREEN_BENCH("BM_Screen/LevelScreen", [] { return LevelScreen::createScene(); });
PELLMORE_SCREEN_BENCH("BM_Screen/MiniLvlScreen", [] { return MiniLvlScreen::createScene(); });
PELLMORE_SCREEN_BENCH("BM_Screen/AllPopup", [] { return AllPopup::createScene(); });
PELLMORE_SCREEN_BENCH("BM_Screen/Ad_Popup", [] { return Ad_Popup::createScene(); });
