#pragma once
// The navigation screens are driven like every game screen.
#include "support/game_test.h"

using NavigationTest = GameTest;
