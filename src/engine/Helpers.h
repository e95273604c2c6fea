#pragma once
// Small helpers the whole game shares.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/Vec2.h"
#include "platform/Matrix.h"

// a + rand()/32767 * (b - a): a float in [a, b] in 32768 steps.
float randomRange(float a, float b);

// ARGB colour of a player slot; white for anything else.
uint32_t playerColour(int slot);

// Draw layer of a world object from its height in the view: 103 at the
// bottom edge (drawn last), 25 at the top; reads the camera's zoom.
int layerFromY(float y, float cameraY);

// Words between single spaces; empty words are left out. Only ' ' separates.
std::vector<std::string> splitOnSpaces(const std::string& text);

// The defence that divides damage by 1 / (1 - r), for 0 <= r < 1.
float reductionToDefence(float r);

// The matrix rotating about z by `degrees`.
plat::Mat4 rotateZDegrees(float degrees);
