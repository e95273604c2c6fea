#pragma once
// What the level editor needs of the platform beyond the engine's services:
// the window (title, cursor) and the renderer of its panel. The program's
// main fills it; tests put null backends here.

#include <functional>
#include <memory>

#include "platform/PanelRenderer.h"
#include "platform/Window.h"

struct EditorPlatform {
    plat::Window* window = nullptr;
    // Without one the panel's draw data is dropped.
    std::function<std::unique_ptr<plat::PanelRenderer>()> makePanelRenderer;
    void reset() { *this = EditorPlatform{}; }
};

EditorPlatform& editorPlatform();
