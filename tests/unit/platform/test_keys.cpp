/*
 * Pins the mapping from SDL scancodes, which name physical key positions, to Windows virtual-key
 * codes. The first test compares chosen pairs by exact value. The second walks the whole scancode
 * range and checks only that results stay inside the key table and that no letter is missing.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/keys.h"
#include "platform/sdl/SdlKeys.h"

TEST(Keys, PositionsMapToVirtualKeyCodes) {
    // Several positions may share one code: RETURN and KP_ENTER both give 0x0D. A position without
    // a mapping gives 0, so 0 never stands for a real key here.
    const struct { SDL_Scancode scancode; int vk; } cases[] = {
        {SDL_SCANCODE_A, 'A'}, {SDL_SCANCODE_Q, 'Q'}, {SDL_SCANCODE_Z, 'Z'},
        {SDL_SCANCODE_1, '1'}, {SDL_SCANCODE_9, '9'}, {SDL_SCANCODE_0, '0'},
        {SDL_SCANCODE_KP_0, 0x60}, {SDL_SCANCODE_KP_1, 0x61}, {SDL_SCANCODE_KP_9, 0x69},
        {SDL_SCANCODE_KP_PERIOD, 0x6E}, {SDL_SCANCODE_KP_PLUS, 0x6B}, {SDL_SCANCODE_KP_ENTER, 0x0D},
        {SDL_SCANCODE_F1, 0x70}, {SDL_SCANCODE_F12, 0x7B},
        {SDL_SCANCODE_SPACE, 0x20}, {SDL_SCANCODE_RETURN, 0x0D}, {SDL_SCANCODE_ESCAPE, 0x1B},
        {SDL_SCANCODE_BACKSPACE, 0x08}, {SDL_SCANCODE_TAB, 0x09},
        {SDL_SCANCODE_LEFT, 0x25}, {SDL_SCANCODE_UP, 0x26}, {SDL_SCANCODE_RIGHT, 0x27}, {SDL_SCANCODE_DOWN, 0x28},
        {SDL_SCANCODE_SEMICOLON, 0xBA}, {SDL_SCANCODE_EQUALS, 0xBB}, {SDL_SCANCODE_COMMA, 0xBC},
        {SDL_SCANCODE_MINUS, 0xBD}, {SDL_SCANCODE_PERIOD, 0xBE}, {SDL_SCANCODE_SLASH, 0xBF},
        {SDL_SCANCODE_GRAVE, 0xC0}, {SDL_SCANCODE_LEFTBRACKET, 0xDB}, {SDL_SCANCODE_BACKSLASH, 0xDC},
        {SDL_SCANCODE_RIGHTBRACKET, 0xDD}, {SDL_SCANCODE_APOSTROPHE, 0xDE},
        // Messages carry the generic modifier codes; the sided ones are polled.
        {SDL_SCANCODE_LSHIFT, 0x10}, {SDL_SCANCODE_RSHIFT, 0x10},
        {SDL_SCANCODE_LCTRL, 0x11}, {SDL_SCANCODE_RCTRL, 0x11}, {SDL_SCANCODE_LALT, 0x12},
        {SDL_SCANCODE_CAPSLOCK, 0x14}, {SDL_SCANCODE_DELETE, 0x2E},
        {SDL_SCANCODE_UNKNOWN, 0}, {SDL_SCANCODE_AUDIOPLAY, 0},
    };
    for (auto c : cases)
        EXPECT_EQ(plat::virtualKeyFromScancode(c.scancode), c.vk) << "scancode " << c.scancode;
}

TEST(Keys, EveryScancodeMapsIntoTheKeyTable) {
    // The range checks alone would pass if every scancode gave 0. Collecting distinct letters
    // rules that out, since two positions on one letter leave fewer than 26.
    std::set<int> letters;
    // The cast also feeds in numbers that SDL gives no name, and these too must yield a valid
    // index.
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        int vk = plat::virtualKeyFromScancode(static_cast<SDL_Scancode>(sc));
        EXPECT_GE(vk, 0);
        EXPECT_LT(vk, plat::vk::kKeyCount);
        if (vk >= 'A' && vk <= 'Z') letters.insert(vk);
    }
    EXPECT_EQ(letters.size(), 26u);
}
