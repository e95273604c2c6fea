#pragma once
// The boss levels' win: decided at the kill, shown a few seconds later.

// Every projectile ends, every enemy drops to 0 hit points and the game is
// won (so the defeat fade stops); the end panel is left for later.
void winAheadOfPanel();
