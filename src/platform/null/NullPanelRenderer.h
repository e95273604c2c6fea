#pragma once
// The headless panel renderer: counts the calls and drops the draw data.

#include "platform/PanelRenderer.h"

namespace plat {

class NullPanelRenderer : public PanelRenderer {
public:
    int inits = 0, frames = 0, renders = 0, shutdowns = 0;
    bool init() override {
        ++inits;
        return true;
    }
    void newFrame() override { ++frames; }
    void render(ImDrawData*) override { ++renders; }
    void shutdown() override { ++shutdowns; }
};

}  // namespace plat
