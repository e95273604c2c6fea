/*
 * Wraps Dear ImGui's OpenGL 3 backend as a PanelRenderer. A flag set by a successful init gates
 * the frame calls, so they do nothing before init or after shutdown.
 */
#include "platform/sdl/ImguiGl3Renderer.h"

#include <cstdio>

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

namespace plat {
namespace {

class ImguiGl3Renderer : public PanelRenderer {
public:
    explicit ImguiGl3Renderer(Graphics& graphics) : graphics_(graphics) {}
    // The backend keeps its state in the ImGui context, so that context must still exist here if
    // shutdown has not run yet.
    ~ImguiGl3Renderer() override { shutdown(); }

    bool init() override {
        // A repeated call must not start the backend twice.
        if (ready_) return true;
        ready_ = ImGui_ImplOpenGL3_Init("#version 330 core");
        if (!ready_) std::printf("The editor panel could not start its OpenGL renderer\n");
        return ready_;
    }
    void newFrame() override {
        if (ready_) ImGui_ImplOpenGL3_NewFrame();
    }
    void render(ImDrawData* data) override {
        if (!ready_ || !data) return;
        // Our batched quads go first, so the panel lies over them.
        graphics_.submitBatched();
        ImGui_ImplOpenGL3_RenderDrawData(data);
    }
    void shutdown() override {
        if (!ready_) return;
        ImGui_ImplOpenGL3_Shutdown();
        ready_ = false;
    }

private:
    Graphics& graphics_;
    bool ready_ = false;
};

}  // namespace

std::unique_ptr<PanelRenderer> createImguiGl3Renderer(Graphics& graphics) {
    return std::make_unique<ImguiGl3Renderer>(graphics);
}

}  // namespace plat
