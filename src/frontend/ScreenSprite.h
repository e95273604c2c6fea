#pragma once
// A pool sprite placed on the screen (not in the world) at a draw layer;
// none when the pool is full.

#include "engine/Sprite.h"

namespace frontend {

inline AnimatedSprite* takeSprite(int texture, int w, int h, int frame, float x, float y, float scale,
                                  int layer) {
    AnimatedSprite* s = acquireSprite(texture, w, h, frame, x, y, scale);
    if (s) {
        s->layer = layer;
        s->cameraFlags = CameraScreen;
    }
    return s;
}

}  // namespace frontend
