#pragma once
// Menu buttons: the engine's UIButton and Checkbox with their own
// pool sprite in screen space, and a way to show or hide them.

#include "engine/UIButton.h"

namespace ui {

template <typename Base>
class PooledButton : public Base {
public:
    PooledButton(int texture, int normalFrame, int hoverFrame, int pressedFrame, float x, float y,
                 float scale, int frameWidth, int frameHeight)
        : Base(texture, normalFrame, hoverFrame, pressedFrame, x, y, scale, frameWidth,
               frameHeight, true) {
        if (this->sprite) this->sprite->cameraFlags = CameraScreen;
    }
};

using MenuButton = PooledButton<UIButton>;
using MenuCheckbox = PooledButton<Checkbox>;

inline void show(UIButton& button, bool shown) {
    if (button.sprite) button.sprite->active = shown;
}

}  // namespace ui
