#pragma once
// Nodes that appear later wait here, far off every screen, until they are moved into place.
#include "core/math.h"

constexpr eng::Vec2 kParkedAt{100000.f, 100000.f};
