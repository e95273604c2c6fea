#pragma once
// What main() and the headless harness call to have the running game: the
// in-game screen in the screen factory and the run-long seams it relies on.

#include "engine/Services.h"

// Screen 9 is the in-game screen, drawn through `draw`; other ids go to `others`.
ScreenFactory ingameScreens(DrawService* draw, ScreenFactory others);

// Heroes take their class numbers from the talent attribute table; a 0 there
// (an unloaded table) leaves the hero's playable default.
void wireIngame();
