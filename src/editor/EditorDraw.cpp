// What the editor draws: the world, the status texts, the key help, the panel.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/ScreenEditor.h"
#include "engine/Camera.h"
#include "engine/GraphicsResources.h"
#include "engine/InputState.h"
#include "engine/ShellState.h"
#include "engine/Sprite.h"
#include "platform/Graphics.h"
#include "platform/keys.h"
#include "world/Environment.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int kFont = FontSmall;

const char* const kHelp[] = {
    "Keys of the level editor",
    "Tab / left Shift   next / previous mode (Select, Build, Delete)",
    "`                  next build type (Props, Obstacles, Tile, Traps, Monsters)",
    "1 / 2              previous / next entry of the current palette",
    "= / -              next / previous prop, obstacle, trap or monster",
    "Arrows             tile and object: right +5, left -5, up last, down first",
    "T / Y              larger / smaller snap grid",
    "W A S D, mouse at the edge   move the camera; wheel zooms",
    "H                  back to the origin;  numpad + / -  camera faster / slower",
    "F6                 save the level chosen in OutputFile",
    "F7                 reload that level (the current one goes to level 99 first)",
    "Ctrl+4             remove every ground tile",
    "Ctrl+5             write the object catalogue",
    "Esc                main menu",
};

}  // namespace

// The order is the stacking order: world sprites, the post-process pass, the texts, the key help,
// and the panel last so that it covers the rest. The sprite list is gathered anew from the pool on
// each call, and without a draw service the world is skipped while the panel still gets its turn.
void ScreenEditor::draw() {
    if (draw_) {
        std::vector<Sprite*> list;
        for (AnimatedSprite& s : spritePool()) list.push_back(&s);
        draw_->drawSprites(list);
    }
    postProcessPass();
    drawTexts();
    if (isKeyHeld(plat::vk::F1) || isKeyTriggered(plat::vk::F1)) drawHelp();
    bar->draw();
}

void ScreenEditor::drawTexts() {
    if (!draw_) return;
    auto text = [this](int x, int y, const char* s) { draw_->drawText(kFont, s, x, y, kWhite, plat::AlignLeft); };
    char line[128];
    std::snprintf(line, sizeof line, "NumberOfTilesCreated: %d", static_cast<int>(environment->tiles.size()));
    text(700, 25, line);
    const char* const modes[] = {"CursorModes:SelectMode", "CursorModes:BuildMode", "CursorModes:DeleteMode"};
    // EditorMode indexes a table of three texts; the clamp keeps the lookup inside it whatever the
    // field holds.
    text(700, 75, modes[std::clamp(EditorMode, 0, 2)]);
    if (BuildType == BuildProps || BuildType == BuildObstacles || BuildType == BuildTile) {
        // Props and obstacles share TypeID, since both are chosen from the object catalogue; tiles
        // count in TileID.
        std::snprintf(line, sizeof line, "CurrentVariant: Number %d", BuildType == BuildTile ? TileID : TypeID);
        text(700, 100, line);
    }
    // MonsterTimeDelay is filled by dragSelection, so this shows the delay or phase of the spawn
    // or trap dragged last.
    std::snprintf(line, sizeof line, "Time Delay: %f", MonsterTimeDelay);
    text(700, 125, line);
    std::snprintf(line, sizeof line, "CurrentLevel: %d", OutputFile);
    text(700, 150, line);
    std::snprintf(line, sizeof line, "GridSnapPower: %f", std::pow(2.0, SnapPower));
    text(700, 175, line);
    // The grid is applied here even while Snap is off, so this can differ from the spot where an
    // object would land.
    const Vec2 m = snapToGrid(inputState().mouseWorldPos.x, inputState().mouseWorldPos.y);
    std::snprintf(line, sizeof line, "Mouse: %.1f, %.1f", m.x, m.y);
    text(700, 225, line);
    // The rate waits for one measured frame: never 1 / 0.
    if (shellState().frameTime > 0.0) {
        std::snprintf(line, sizeof line, "Fps: %.1f ", 1.0 / shellState().frameTime);
        text(300, 50, line);
    }
    text(300, 745, "F1: keys");

    const Camera& camera = getCamera();
    for (const auto& p : environment->props) {
        // Only props with an item type carry a label: the type as a character and then the index,
        // so 'A' with index 3 reads A3.
        if (p->itemType == 0) continue;
        std::snprintf(line, sizeof line, "%c%d", static_cast<char>(p->itemType), p->triggerIndex);
        // World to screen: the camera position maps to (512, 384), and y is flipped because world
        // y grows upward. At zoom 2, a prop 100 right of the camera and 50 above it lands at x =
        // 100 * 2 + 512 = 712 and y = 384 - 2 * 50 = 284.
        const int x = static_cast<int>((p->getX() - camera.position.x) * camera.zoom + 512.0f);
        const int y = static_cast<int>(384.0f - camera.zoom * (p->getY() - camera.position.y));
        draw_->drawText(kFont, line, x, y, kWhite, plat::AlignCenter | plat::AlignVCenter);
    }
}

void ScreenEditor::drawHelp() {
    int y = 300;
    for (const char* line : kHelp) {
        draw_->drawText(FontMonoSmall, line, 340, y, kWhite, plat::AlignLeft);
        y += 20;
    }
}
