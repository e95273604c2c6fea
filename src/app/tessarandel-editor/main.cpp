// The level editor: the game's shell and screens on the SDL backend, with the
// editor screen first instead of the splash screens.
#include <cstdio>
#include <memory>

#include "app/DesktopStart.h"
#include "editor/EditorPlatform.h"
#include "editor/ScreenEditor.h"
#include "engine/Application.h"
#include "engine/PlaceholderScreen.h"
#include "game/IngameApp.h"
#include "frontend/FrontendApp.h"
#include "platform/sdl/ImguiGl3Renderer.h"

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // Esc leads to the main menu and on into games, which need the talents.
    DesktopStart start;
    if (!start.open()) return kExitDataMissing;

    editorPlatform().window = start.window.get();
    editorPlatform().makePanelRenderer = [&start] { return plat::createImguiGl3Renderer(*start.graphics); };

    ShellDraw* draw = start.draw.get();
    start.services.makeScreen =
        editorScreens(draw, frontend::frontendScreens(ingameScreens(draw, placeholderScreens(draw))));
    wireIngame();

    int code;
    {
        Application app(start.system, *start.window, *start.graphics, start.services);
        if (app.startup()) {
            app.manager()->nextId = ScreenIdEditor;
            if (app.deviceCreated())
                while (app.runFrame()) {
                }
        }
        code = app.shutdown();
    }
    if (draw->dataMissing()) code = kExitDataMissing;
    editorPlatform().reset();
    return code;
}
