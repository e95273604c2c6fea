/*
 * Small independent calculations; layerFromY also reads the camera, and randomRange draws from the
 * shared random source.
 */
#include "engine/Helpers.h"

#include <cmath>

#include "engine/Camera.h"

float randomRange(float a, float b) {
    return a + static_cast<float>(rand15()) / 32767.0f * (b - a);
}

uint32_t playerColour(int slot) {
    switch (slot) {
        case 0: return 0xFFFF0101u;
        case 1: return 0xFF0101FFu;
        case 2: return 0xFF01FF01u;
        case 3: return 0xFFFFFF01u;
        default: return 0xFFFFFFFFu;
    }
}

int layerFromY(float y, float cameraY) {
    float h = 768.0f / getCamera().zoom;
    // At zoom 1 the view is 768 high: 384 below the camera gives 103, level with it 64, and 384
    // above it 25.
    float t = 103.0f - ((y - cameraY + h * 0.5f) / h) * 78.0f;
    // Clamp before the cast so that far-away objects never overflow an int.
    if (!(t < 103.0f)) return 103;
    // Both tests are negated comparisons, so a NaN is caught by the first and gives 103 instead of
    // reaching the cast.
    if (!(t > 25.0f)) return 25;
    int layer = static_cast<int>(t);
    return layer < 25 ? 25 : layer;
}

std::vector<std::string> splitOnSpaces(const std::string& text) {
    std::vector<std::string> words;
    size_t a = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') {
            if (i > a) words.push_back(text.substr(a, i - a));
            a = i + 1;
        }
    }
    if (text.size() > a) words.push_back(text.substr(a));
    return words;
}

// Halving the damage, r = 0.5, gives log2(2) = 1, and r = 0.75 gives 2. At r = 1 the divisor would
// be zero.
float reductionToDefence(float r) { return std::log2(1.0f / (1.0f - r)); }

plat::Mat4 rotateZDegrees(float degrees) {
    return plat::Mat4::rotationZ(degrees * 3.14159265358979f / 180.0f);
}
