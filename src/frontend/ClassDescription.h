#pragma once
// What the lobby tells a player about each class while the portrait is
// hovered, and the word wrap that fits it into the panel.

#include <string>
#include <vector>

// The description of a HeroClass 0..3; "" otherwise.
const char* classDescription(int heroClass);

// The text cut into lines no wider than `width` pixels in `font`, breaking
// at spaces and at every line break; a word wider than the width stands alone.
std::vector<std::string> wrapText(int font, const std::string& text, int width);
