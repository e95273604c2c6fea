/*
 * Holds the one shell state and hands it out by reference.
 */
#include "engine/ShellState.h"

namespace {
ShellState state;
}

ShellState& shellState() { return state; }
void resetShellState() { state.reset(); }

void toggleFullscreen() {
    if (state.fullscreenToggle) state.fullscreenToggle();
}
