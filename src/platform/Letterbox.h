#pragma once
// Where the 1024 x 768 picture stands in a window of any size: scaled to fit,
// centred, with bars on the sides that are too long. The present and the
// mouse mapping both use it, so a click lands where the picture is.

#include "platform/Graphics.h"

namespace plat {

struct Letterbox {
    int x = 0, y = 0;           // top-left of the picture in window pixels
    int width = kBackBufferWidth;
    int height = kBackBufferHeight;
};

inline Letterbox fitLetterbox(int windowWidth, int windowHeight) {
    Letterbox box;
    if (windowWidth <= 0 || windowHeight <= 0) return box;
    // Compare aspect ratios in integers: 4:3 against the window's.
    if (static_cast<long long>(windowWidth) * kBackBufferHeight >
        static_cast<long long>(windowHeight) * kBackBufferWidth) {
        box.height = windowHeight;
        box.width = static_cast<int>(static_cast<long long>(windowHeight) * kBackBufferWidth / kBackBufferHeight);
    } else {
        box.width = windowWidth;
        box.height = static_cast<int>(static_cast<long long>(windowWidth) * kBackBufferHeight / kBackBufferWidth);
    }
    box.x = (windowWidth - box.width) / 2;
    box.y = (windowHeight - box.height) / 2;
    return box;
}

// A window pixel into back-buffer pixels (may fall outside 0..1024 on the bars).
inline void windowToBackBuffer(const Letterbox& box, float wx, float wy, float& bx, float& by) {
    bx = (wx - static_cast<float>(box.x)) * kBackBufferWidth / static_cast<float>(box.width);
    by = (wy - static_cast<float>(box.y)) * kBackBufferHeight / static_cast<float>(box.height);
}

}  // namespace plat
