/*
 * Turns the mouse position and left button into hover, press and click flags for a box centred on
 * the button, then shows the matching frame on a sprite borrowed from a pool. An update runs track
 * first, because the frame is picked from the flags it leaves. The box size is kept apart from the
 * sprite, so a button without one can still be clicked.
 */
#include "engine/UIButton.h"

#include <cmath>

#include "engine/InputState.h"
#include "engine/SoundTable.h"

namespace {
constexpr int kLeftMouse = 1;
constexpr int kButtonLayer = 120;
}  // namespace

UIButton::UIButton(int texture, int normal, int hoverF, int pressedF, float x, float y, float scale,
                   int frameWidth, int frameHeight, bool takeFromPool)
    : normalFrame(normal),
      hoverFrame(hoverF),
      pressedFrame(pressedF),
      hitWidth(static_cast<float>(frameWidth) * scale),
      hitHeight(static_cast<float>(frameHeight) * scale),
      builtAt_(x, y),
      frameWidth_(frameWidth),
      frameHeight_(frameHeight) {
    if (!takeFromPool) return;
    sprite = acquireSprite(texture, frameWidth, frameHeight, normal, x, y, scale);
    if (!sprite) return;  // pool exhausted: the button still works, unseen
    sprite->layer = kButtonLayer;
    sprite->cameraFlags = CameraScreen;
    ownsSprite = true;
}

UIButton::~UIButton() {
    if (ownsSprite) releaseSprite(sprite);
}

Vec2 UIButton::centre() const { return sprite ? Vec2(sprite->x, sprite->y) : builtAt_; }

void UIButton::setScale(float sx, float sy) {
    if (sprite) {
        sprite->scaleX = sx;
        sprite->scaleY = sy;
    }
    hitWidth = static_cast<float>(frameWidth_) * sx;
    hitHeight = static_cast<float>(frameHeight_) * sy;
}

bool UIButton::track(bool hoverSoundWhenHidden) {
    clicked = false;
    Vec2 mouse = inputState().mouseScreenPos;
    Vec2 c = centre();
    bool inside = std::fabs(mouse.x - c.x) < hitWidth * 0.5f && std::fabs(mouse.y - c.y) < hitHeight * 0.5f;
    if (!inside) {
        hover = pressed = false;  // a press dragged out is cancelled
        return false;
    }
    bool shown = sprite && sprite->active;
    bool held = isKeyHeld(kLeftMouse);
    // Hover starts only while the button is up, and a press counts only once hover is set, so
    // dragging in from outside with the button held does nothing. A click takes at least three
    // updates: hover, held, released.
    if (hover) {
        if (held) {
            pressed = true;
        } else if (pressed) {
            pressed = false;
            clicked = true;
            if (shown) playSound(SoundId::Menu_Click2, 1, 1.0f);
        }
    } else if (!held) {
        hover = true;
        if (shown || hoverSoundWhenHidden) playSound(SoundId::Menu_Click1, 1, 1.0f);
    }
    return clicked;
}

void UIButton::showFrame(int frame) {
    if (sprite) sprite->setFrame(frame);
}

void UIButton::update() {
    track(false);
    showFrame(pressed ? pressedFrame : hover ? hoverFrame : normalFrame);
}

void Checkbox::update() {
    if (track(true)) checked = !checked;
    int frame;
    if (pressed) {
        frame = checked ? 0 : 2;  // preview the toggle
    } else {
        // Frames 0 and 1 are unchecked idle and hover, 2 and 3 the checked pair: a checked box
        // under the mouse gives 2 + 1 = 3.
        frame = (checked ? 2 : 0) + (hover ? 1 : 0);
    }
    showFrame(frame);
}
