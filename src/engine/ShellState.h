#pragma once
// Process-wide flags of the shell that screens read and set.

#include <functional>

#include "platform/Window.h"

class DrawService;

struct ShellState {
    bool quitRequested = false;   // set by the switch to the quit screen
    bool screenFading = false;    // a fade-out or fade-in runs
    bool fullscreenMode = false;  // the display is fullscreen
    int menuPage = 0;             // the open in-game menu page, 0 when closed
    // The level the next game plays (0 tutorial, 1-3 story): one value for the
    // whole program; the lobby sets it, adverts carry it, the loading texts read it.
    uint8_t LevelByte = 1;
    // Seconds of the last whole frame as measured, before the step rule
    // turns a long frame into none; 0 until one frame has run.
    double frameTime = 0.0;
    // Set by the application: the display switch behind toggleFullscreen.
    std::function<void()> fullscreenToggle;
    // Sees every window event first (the editor's panel); an event it
    // returns true for goes no further.
    std::function<bool(const plat::Event&)> eventFilter;
    // The running screen manager's drawing: what the front-end screens and
    // the chat draw and measure their texts and sprites with.
    DrawService* draw = nullptr;

    void reset() { *this = ShellState{}; }
};

ShellState& shellState();
void resetShellState();

// Switches between fullscreen and windowed display (chat command, options).
void toggleFullscreen();
