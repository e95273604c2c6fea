#pragma once
// Draws the editor panel's triangle lists on the back buffer. The panel
// library builds the lists; only a backend knows the device. The headless
// backend drops them.

struct ImDrawData;

namespace plat {

class PanelRenderer {
public:
    virtual ~PanelRenderer() = default;
    // After the panel library's context exists; false when the device
    // objects (shaders, font texture) cannot be made.
    virtual bool init() = 0;
    // Before each frame of the panel library.
    virtual void newFrame() = 0;
    // The finished frame's lists, over what the screen has drawn so far.
    virtual void render(ImDrawData* data) = 0;
    // Before the context goes.
    virtual void shutdown() = 0;
};

}  // namespace plat
