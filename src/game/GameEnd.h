#pragma once
// The one way a game ends, for the level scripts and the level-end pick-ups:
// the game-end state, the end panel fading in with its button, the menu closed.

// `result` 1 won, 2 lost (anything else is ignored). With `showPanel` false
// only the state is set (endings that show the panel a few seconds later).
void endGame(int result, bool showPanel = true);
// The end panel for the current result (frame 1 won, 2 lost) and its button,
// both at alpha 0; nothing while the game is running.
void showEndPanel();
// The end panel's button: the state back to 0 and the next screen asked for
// (the main menu after the tutorial, else the lobby) unless one is pending.
void leaveEndedGame();
