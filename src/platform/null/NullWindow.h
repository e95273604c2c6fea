#pragma once
// A window that is never shown: events come from a script the test fills,
// the polled keys from a set the test holds.

#include <deque>
#include <set>

#include "platform/Window.h"
#include "platform/keys.h"

namespace plat {

class NullWindow : public Window {
public:
    bool failCreate = false;
    bool created = false;
    WindowDesc desc;
    bool fullscreen = false;
    int fullscreenSwitches = 0;
    bool cursorShown = true;
    bool capsLock = false;
    int swaps = 0;
    std::deque<Event> events;  // handed out in order by pollEvent
    std::set<int> heldKeys;    // what isKeyDown reports (sided and generic codes)

    bool create(const WindowDesc& d) override {
        desc = d;
        created = !failCreate;
        return created;
    }
    void setFullscreen(bool on) override {
        fullscreen = on;
        ++fullscreenSwitches;
    }
    void setTitle(const std::string& title) override { desc.title = title; }
    bool isFullscreen() const override { return fullscreen; }
    void showCursor(bool shown) override { cursorShown = shown; }

    bool pollEvent(Event& event) override {
        if (events.empty()) return false;
        event = events.front();
        events.pop_front();
        return true;
    }
    bool isKeyDown(int vk) const override { return heldKeys.count(vk) != 0; }
    bool capsLockOn() const override { return capsLock; }

    void drawableSize(int& width, int& height) const override {
        width = desc.clientWidth;
        height = desc.clientHeight;
    }
    void swapBuffers() override { ++swaps; }

    // Script helpers.
    void push(EventType type, int key = 0) {
        Event e;
        e.type = type;
        e.key = key;
        events.push_back(e);
    }
    void pushMouse(EventType type, float x, float y, unsigned buttons) {
        Event e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.buttons = buttons;
        events.push_back(e);
    }
    void pushWheel(int delta) {
        Event e;
        e.type = EventType::MouseWheel;
        e.wheel = delta;
        events.push_back(e);
    }
};

}  // namespace plat
