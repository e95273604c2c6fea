#pragma once
// Process-wide flags of the shell that screens read and set.

#include <functional>

struct ShellState {
    bool quitRequested = false;   // set by the switch to the quit screen
    bool screenFading = false;    // a fade-out or fade-in runs
    bool fullscreenMode = false;  // the display is fullscreen
    int menuPage = 0;             // the open in-game menu page, 0 when closed
    int LevelByte = 0;            // the selected level, 0 tutorial .. 3
    // Set by the application: the display switch behind toggleFullscreen.
    std::function<void()> fullscreenToggle;

    void reset() { *this = ShellState{}; }
};

ShellState& shellState();
void resetShellState();

// Switches between fullscreen and windowed display (chat command, options).
void toggleFullscreen();
