#pragma once
// The front end's clickable sprite and check box: idle, hover and pressed
// frames, a hit box of the frame size times the scale, click sounds, and a
// click that lasts one update after a press is released over it.

class AnimatedSprite;

namespace frontend {

constexpr int kSoundHover = 1;  // Menu_Click1
constexpr int kSoundClick = 2;  // Menu_Click2

class MenuButton {
public:
    // Takes its sprite from the pool (layer 120) and gives it back on delete.
    MenuButton(int texture, int normalFrame, int hoverFrame, int pressedFrame, float x, float y,
               float scale, int frameWidth, int frameHeight);
    virtual ~MenuButton();
    MenuButton(const MenuButton&) = delete;
    MenuButton& operator=(const MenuButton&) = delete;

    virtual void update();
    bool isClicked() const { return clicked; }
    void show(bool shown);

    AnimatedSprite* sprite = nullptr;
    int normalFrame, hoverFrame, pressedFrame;
    float hitWidth, hitHeight;
    bool hover = false;
    bool pressed = false;
    bool clicked = false;

protected:
    bool mouseInside() const;
    // Hover, press and click from the pointer; true on the update of a click.
    void track(bool hoverSoundNeedsActive);
};

class MenuCheckbox : public MenuButton {
public:
    using MenuButton::MenuButton;
    void update() override;
    bool checked = false;
};

}  // namespace frontend
