#pragma once
// The seams through which the world, combat and the room layer reach the
// running game. The in-game screen fills them when it starts and empties
// them when it goes.

class ScreenMainGame;

void installGameHooks(ScreenMainGame& screen);
void removeGameHooks();
