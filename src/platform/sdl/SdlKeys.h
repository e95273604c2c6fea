#pragma once
// Key positions (scancodes) to virtual-key codes: the key in a position keeps
// its code on every layout, and the numpad stays apart from the main row.

#include <SDL2/SDL_scancode.h>

namespace plat {

// 0 for a position the game has no code for.
int virtualKeyFromScancode(SDL_Scancode scancode);

}  // namespace plat
