#pragma once
// Key codes of the input state: the game's rules index keys by the classic
// virtual-key numbering (letters and digits are their ASCII capitals).

#include <cstdint>

namespace plat::vk {

constexpr int LeftButton = 0x01;
constexpr int RightButton = 0x02;
constexpr int MiddleButton = 0x04;
constexpr int Back = 0x08;
constexpr int Tab = 0x09;
constexpr int Return = 0x0D;
constexpr int Shift = 0x10;  // either shift
constexpr int Control = 0x11;  // either control
constexpr int Alt = 0x12;
constexpr int Pause = 0x13;
constexpr int CapsLock = 0x14;
constexpr int Escape = 0x1B;
constexpr int Space = 0x20;
constexpr int PageUp = 0x21;
constexpr int PageDown = 0x22;
constexpr int End = 0x23;
constexpr int Home = 0x24;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
constexpr int PrintScreen = 0x2C;
constexpr int Insert = 0x2D;
constexpr int Delete = 0x2E;
constexpr int Digit0 = 0x30;  // '0'..'9' follow
constexpr int A = 0x41;       // 'A'..'Z' follow
constexpr int LeftSuper = 0x5B;
constexpr int RightSuper = 0x5C;
constexpr int Menu = 0x5D;
constexpr int Numpad0 = 0x60;  // numpad digits 0x60..0x69
constexpr int NumpadMultiply = 0x6A;
constexpr int NumpadAdd = 0x6B;
constexpr int NumpadSubtract = 0x6D;
constexpr int NumpadDecimal = 0x6E;
constexpr int NumpadDivide = 0x6F;
constexpr int F1 = 0x70;  // F1..F12 follow
constexpr int NumLock = 0x90;
constexpr int ScrollLock = 0x91;
constexpr int LeftShift = 0xA0;
constexpr int RightShift = 0xA1;
constexpr int LeftControl = 0xA2;
constexpr int RightControl = 0xA3;
constexpr int LeftAlt = 0xA4;
constexpr int RightAlt = 0xA5;
// Punctuation, named by the US layout's key at that position.
constexpr int Semicolon = 0xBA;
constexpr int Equals = 0xBB;
constexpr int Comma = 0xBC;
constexpr int Minus = 0xBD;
constexpr int Period = 0xBE;
constexpr int Slash = 0xBF;
constexpr int Grave = 0xC0;
constexpr int LeftBracket = 0xDB;
constexpr int Backslash = 0xDC;
constexpr int RightBracket = 0xDD;
constexpr int Apostrophe = 0xDE;
constexpr int NonUsBackslash = 0xE2;

constexpr int letter(char c) { return A + (c - 'A'); }
constexpr int digit(int d) { return Digit0 + d; }
constexpr int numpad(int d) { return Numpad0 + d; }
constexpr int function(int n) { return F1 + (n - 1); }

constexpr int kKeyCount = 256;

}  // namespace plat::vk
