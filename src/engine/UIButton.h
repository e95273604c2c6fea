#pragma once
// The one clickable interface element: a screen-space sprite with idle, hover
// and pressed frames, click sounds, and a clicked flag that is true for the
// one update in which a press is released over it.

#include "engine/Sprite.h"
#include "engine/Vec2.h"

class UIButton {
public:
    AnimatedSprite* sprite = nullptr;  // may stay empty when the pool is exhausted
    bool ownsSprite = false;
    int normalFrame = 0, hoverFrame = 0, pressedFrame = 0;
    float hitWidth = 0.0f, hitHeight = 0.0f;
    bool hover = false;
    bool pressed = false;
    bool clicked = false;

    UIButton(int texture, int normalFrame, int hoverFrame, int pressedFrame, float x, float y, float scale,
             int frameWidth, int frameHeight, bool takeFromPool);
    virtual ~UIButton();
    UIButton(const UIButton&) = delete;
    UIButton& operator=(const UIButton&) = delete;

    virtual void update();
    bool isClicked() const { return clicked; }
    // The centre: the sprite's position, or where the button was built.
    Vec2 centre() const;
    // The sprite's scale becomes (sx, sy) and the hit box the frame size times it.
    void setScale(float sx, float sy);

protected:
    // Hover, press and click; returns true on a click.
    bool track(bool hoverSoundWhenHidden);
    void showFrame(int frame);

private:
    Vec2 builtAt_;
    int frameWidth_ = 0, frameHeight_ = 0;
};

class Checkbox : public UIButton {
public:
    bool checked = false;

    Checkbox(int texture, int normalFrame, int hoverFrame, int pressedFrame, float x, float y, float scale,
             int frameWidth, int frameHeight, bool takeFromPool)
        : UIButton(texture, normalFrame, hoverFrame, pressedFrame, x, y, scale, frameWidth, frameHeight,
                   takeFromPool) {}
    void update() override;
};
