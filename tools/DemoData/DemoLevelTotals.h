// What the demo level (Levels/Demo.bsp) holds for its sub-level's counts:
// the plant and the zombie of the fight yard, the one potion and the three
// coins on the route, no secret.
#pragma once

#include "DemoSubLevelTotals.h"

constexpr DemoSubLevelTotals DEMO_LEVEL_TOTALS = {2, 1, 3, 0};
