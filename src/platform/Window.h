#pragma once
// The main window: its display mode, its events and the OpenGL surface the
// graphics backend draws on. Mouse positions are in back-buffer pixels
// (1024 x 768, origin top-left), whatever the window's real size.

#include <cstdint>
#include <string>

namespace plat {

enum class EventType {
    KeyDown,          // key: virtual-key code
    KeyUp,
    Text,             // text: typed characters, UTF-8
    MouseMove,        // x, y, buttons
    MouseButtonDown,  // x, y, buttons (after the change)
    MouseButtonUp,
    MouseWheel,       // wheel: +-120 a notch, positive away from the user
    Quit,             // the window was closed
    FocusGained,
    FocusLost,
};

// Button bits of Event::buttons.
enum MouseButtonBits : unsigned { MouseLeft = 0x01, MouseRight = 0x02, MouseMiddle = 0x10 };

struct Event {
    EventType type = EventType::Quit;
    int key = 0;
    float x = 0.0f, y = 0.0f;
    unsigned buttons = 0;
    int wheel = 0;
    std::string text;
};

struct WindowDesc {
    std::string title;
    int clientWidth = 1024;
    int clientHeight = 768;
    std::string iconPath;  // an .ico file; a missing or bad icon is skipped
};

class Window {
public:
    virtual ~Window() = default;

    // Creates and shows the window, windowed; false when it cannot be made.
    virtual bool create(const WindowDesc& desc) = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual void setFullscreen(bool on) = 0;
    virtual bool isFullscreen() const = 0;
    virtual void showCursor(bool shown) = 0;

    // The next pending event; false once none is left.
    virtual bool pollEvent(Event& event) = 0;
    // The keyboard as it is now, for the keys the input state polls
    // (shift, control and alt in their forms); caps lock's toggle state.
    virtual bool isKeyDown(int vk) const = 0;
    virtual bool capsLockOn() const = 0;

    // The drawing surface: its size in pixels, and showing a finished frame.
    virtual void drawableSize(int& width, int& height) const = 0;
    virtual void swapBuffers() = 0;
};

}  // namespace plat
