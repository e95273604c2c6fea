/*
 * Translates an SDL key position into the game's virtual-key code with no state of its own. Runs
 * of neighbouring keys are handled first by arithmetic, which relies on both numberings being in
 * the same order; single keys then go through the switch. Several positions may share one code, so
 * the mapping cannot be turned back into a scancode.
 */
#include "platform/sdl/SdlKeys.h"

#include "platform/keys.h"

namespace plat {

int virtualKeyFromScancode(SDL_Scancode sc) {
    // The C position lies two after A and so becomes vk::A + 2.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return vk::A + (sc - SDL_SCANCODE_A);
    // SDL orders the main row 1..9, 0.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return vk::digit(1 + (sc - SDL_SCANCODE_1));
    // F5 is four past F1 and gives vk::F1 + 4. F13 and above fall through to 0.
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return vk::F1 + (sc - SDL_SCANCODE_F1);
    // Like the main row, the keypad has its 0 after the 9, so the switch handles it. Keypad 7
    // gives 1 + 6, numpad(7), whatever the Num Lock state.
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return vk::numpad(1 + (sc - SDL_SCANCODE_KP_1));
    switch (sc) {
    case SDL_SCANCODE_0: return vk::digit(0);
    case SDL_SCANCODE_KP_0: return vk::numpad(0);
    case SDL_SCANCODE_KP_PERIOD: return vk::NumpadDecimal;
    case SDL_SCANCODE_KP_MULTIPLY: return vk::NumpadMultiply;
    case SDL_SCANCODE_KP_PLUS: return vk::NumpadAdd;
    case SDL_SCANCODE_KP_MINUS: return vk::NumpadSubtract;
    case SDL_SCANCODE_KP_DIVIDE: return vk::NumpadDivide;
    // Both Enter keys give one code, so a caller cannot tell them apart.
    case SDL_SCANCODE_KP_ENTER: return vk::Return;
    case SDL_SCANCODE_RETURN: return vk::Return;
    case SDL_SCANCODE_ESCAPE: return vk::Escape;
    case SDL_SCANCODE_BACKSPACE: return vk::Back;
    case SDL_SCANCODE_TAB: return vk::Tab;
    case SDL_SCANCODE_SPACE: return vk::Space;
    case SDL_SCANCODE_MINUS: return vk::Minus;
    case SDL_SCANCODE_EQUALS: return vk::Equals;
    case SDL_SCANCODE_LEFTBRACKET: return vk::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return vk::RightBracket;
    case SDL_SCANCODE_BACKSLASH: return vk::Backslash;
    // The extra key of ISO keyboards shares the code of the ANSI backslash position.
    case SDL_SCANCODE_NONUSHASH: return vk::Backslash;
    case SDL_SCANCODE_SEMICOLON: return vk::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return vk::Apostrophe;
    case SDL_SCANCODE_GRAVE: return vk::Grave;
    case SDL_SCANCODE_COMMA: return vk::Comma;
    case SDL_SCANCODE_PERIOD: return vk::Period;
    case SDL_SCANCODE_SLASH: return vk::Slash;
    case SDL_SCANCODE_NONUSBACKSLASH: return vk::NonUsBackslash;
    case SDL_SCANCODE_CAPSLOCK: return vk::CapsLock;
    case SDL_SCANCODE_PRINTSCREEN: return vk::PrintScreen;
    case SDL_SCANCODE_SCROLLLOCK: return vk::ScrollLock;
    case SDL_SCANCODE_PAUSE: return vk::Pause;
    case SDL_SCANCODE_INSERT: return vk::Insert;
    case SDL_SCANCODE_HOME: return vk::Home;
    case SDL_SCANCODE_PAGEUP: return vk::PageUp;
    case SDL_SCANCODE_DELETE: return vk::Delete;
    case SDL_SCANCODE_END: return vk::End;
    case SDL_SCANCODE_PAGEDOWN: return vk::PageDown;
    case SDL_SCANCODE_RIGHT: return vk::Right;
    case SDL_SCANCODE_LEFT: return vk::Left;
    case SDL_SCANCODE_DOWN: return vk::Down;
    case SDL_SCANCODE_UP: return vk::Up;
    case SDL_SCANCODE_NUMLOCKCLEAR: return vk::NumLock;
    case SDL_SCANCODE_APPLICATION: return vk::Menu;
    // Key messages carry the generic forms; the sided ones are polled.
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return vk::Shift;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return vk::Control;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return vk::Alt;
    // Unlike Shift, Control and Alt, the two super keys keep separate codes.
    case SDL_SCANCODE_LGUI: return vk::LeftSuper;
    case SDL_SCANCODE_RGUI: return vk::RightSuper;
    default: return 0;
    }
}

}  // namespace plat
