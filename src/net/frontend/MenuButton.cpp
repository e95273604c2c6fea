/*
 * Turns the polled pointer into hover, press and click, then picks the sprite's frame from them.
 * track() does the state work and both update() methods call it first, so frame and check mark
 * follow the same poll. Without a sprite the button stays inert.
 */
#include "net/frontend/MenuButton.h"

#include <cmath>

#include "engine/Sprite.h"
#include "net/frontend/FrontendPorts.h"

namespace frontend {

MenuButton::MenuButton(int texture, int normal, int hoverF, int pressedF, float x, float y,
                       float scale, int frameWidth, int frameHeight)
    : normalFrame(normal), hoverFrame(hoverF), pressedFrame(pressedF),
      hitWidth(frameWidth * scale), hitHeight(frameHeight * scale) {
    sprite = acquireSprite(texture, frameWidth, frameHeight, normal, x, y, scale);
    if (sprite) {
        sprite->layer = 120;
        sprite->cameraFlags = CameraScreen;
    }
}

MenuButton::~MenuButton() {
    if (sprite) releaseSprite(sprite);
}

void MenuButton::show(bool shown) {
    if (sprite) sprite->active = shown;
}

bool MenuButton::mouseInside() const {
    if (!sprite) return false;
    const float dx = std::fabs(mouseX() - sprite->x);
    const float dy = std::fabs(mouseY() - sprite->y);
    // The sprite's position is the centre of the hit box: a 100 pixel frame at scale 0.5 reaches
    // just under 25 pixels to either side.
    return dx < hitWidth * 0.5f && dy < hitHeight * 0.5f;
}

void MenuButton::track(bool hoverSoundNeedsActive) {
    // Cleared on every update, so a click must be read before the next one.
    clicked = false;
    const bool active = sprite && sprite->active;
    if (mouseInside()) {
        const bool held = keyHeld(0x01);
        if (hover) {
            if (held) {
                pressed = true;
            } else if (pressed) {
                pressed = false;
                clicked = true;
                if (active) playSound(kSoundClick, 1, 1.0f);
            }
        } else if (!held) {
            // A pointer that enters with the button down hovers only once released.
            hover = true;
            if (active || !hoverSoundNeedsActive) playSound(kSoundHover, 1, 1.0f);
        }
    } else {
        // Leaving drops the press, so a release outside is no click.
        hover = false;
        pressed = false;
    }
}

void MenuButton::update() {
    track(true);
    if (!sprite) return;
    sprite->frame = pressed ? pressedFrame : (hover ? hoverFrame : normalFrame);
}

void MenuCheckbox::update() {
    track(false);
    // Toggled before the frame is chosen, so a box just checked under the pointer shows 2 + 1 = 3
    // at once.
    if (clicked) checked = !checked;
    if (!sprite) return;
    if (pressed)
        sprite->frame = checked ? 0 : 2;  // previews the toggle
    else
        sprite->frame = (checked ? 2 : 0) + (hover ? 1 : 0);
}

}  // namespace frontend
