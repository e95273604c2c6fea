#pragma once
// The editor panel through Dear ImGui's OpenGL 3 backend, drawn into the
// graphics device's 1024 x 768 back buffer.

#include <memory>

#include "platform/Graphics.h"
#include "platform/PanelRenderer.h"

namespace plat {

// `graphics` must be the OpenGL device and outlive the renderer.
std::unique_ptr<PanelRenderer> createImguiGl3Renderer(Graphics& graphics);

}  // namespace plat
