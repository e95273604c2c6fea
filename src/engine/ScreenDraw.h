#pragma once
// What the front-end screens and the chat draw with: the running screen
// manager's drawing (shellState().draw). Without one nothing is drawn and
// every text measures 0.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Graphics.h"

class Sprite;

constexpr unsigned kTextLeftMiddle = plat::AlignLeft | plat::AlignVCenter;
constexpr unsigned kTextCentreMiddle = plat::AlignCenter | plat::AlignVCenter;

// A text in a FontId at a back-buffer pixel (origin top-left), drawn plainly.
void drawScreenText(int font, const std::string& text, int x, int y, uint32_t argb, unsigned align);
int measureScreenText(int font, const std::string& text);
void drawScreenSprites(const std::vector<Sprite*>& sprites);
// Every sprite of the pool, by layer with the post pass, as the world draw does.
void drawPoolSprites();
