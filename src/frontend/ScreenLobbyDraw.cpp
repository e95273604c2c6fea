/*
 * Draws the lobby in layers: the pooled sprites, then text for the current state, then the console
 * and the cursor on top. In a room it lists the four slots or hands over to the customise view's
 * texts; otherwise it lists the advertised rooms, unless a dialog or a status text takes the
 * space. It reads the shared lobby, room and shell state, and changes nothing but the height of
 * the own-row button.
 */
#include <cstdio>

#include "engine/InputState.h"
#include "engine/ScreenDraw.h"
#include "engine/Sprite.h"
#include "engine/ShellState.h"
#include "net/ChatConsole.h"
#include "net/PlayerSlots.h"
#include "frontend/ScreenLobby.h"

namespace {

constexpr uint32_t kGrey = 0xFFBBBBBBu;

// Output is cut at 255 characters. The arguments go through C varargs, so strings must be passed
// as c_str().
std::string format(const char* pattern, auto... args) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

}  // namespace

void ScreenLobby::draw() {
    drawPoolSprites();

    const std::string& status = lobbyState().lobbyStatusText;
    if (!status.empty())
        drawScreenText(0, status, 512, 384, kGrey, kTextCentreMiddle);
    if (namingRoom) {
        const int level = shellState().LevelByte;
        drawScreenText(0, format("Level %d\n%s", level, levelName(level)), 512, 359, kGrey,
                           kTextCentreMiddle);
    }
    if (inRoom)
        drawRoomView();
    else if (!dialogRunning() && status.empty())
        drawRoomList();

    drawConsole();
    if (cursorSprite) drawScreenSprites({cursorSprite});
}

void ScreenLobby::drawRoomList() {
    // Holding Shift (0x10) swaps the level's name for the host's address and the level number.
    const bool detail = isKeyDown(0x10);
    // Counts drawn rows, not list entries, so expired rooms leave no gaps: the third live room is
    // drawn at y 288.
    int k = 0;
    for (const RoomEntry& r : rooms) {
        if (k >= 7) break;
        if (r.ttl <= 0.0f) continue;
        const std::string row =
            detail ? format("[%s | Map: %d]    %s   (%d/4)", r.hostIp.c_str(), r.LevelByte,
                            r.roomName.c_str(), r.playerCount())
                   : format("[%s]    %s   (%d/4)", levelName(r.LevelByte), r.roomName.c_str(),
                            r.playerCount());
        drawScreenText(0, row, 142, 160 + 64 * k, 0xFF888888u, kTextLeftMiddle);
        ++k;
    }
}

void ScreenLobby::drawRoomView() {
    const RoomState& room = roomState();
    if (!(dialogPanel && dialogPanel->active) && !customizeOpen) {
        const int level = shellState().LevelByte;
        drawScreenText(2, format("L %d - %s", level, levelName(level)), 822, 84, 0xFF00FFFFu,
                           kTextCentreMiddle);
    }
    if (customizeOpen) {
        drawCustomizeTexts();
        return;
    }
    for (int i = 0; i < 4; ++i) {
        const int y = 166 + 64 * i;
        // The local slot is listed even when it is not marked as used.
        if (i == room.localSlot || isSlotUsed(i)) {
            drawScreenText(1, getSlotName(i) + " ", 75, y, 0xFFAAAAAAu,
                               kTextLeftMiddle);
            const char* right = (i != room.localSlot && customizingFlags[i])
                                    ? "Customizing"
                                    : className(getSlotClass(i));
            drawScreenText(1, right, 445, y, 0xFFAAAAAAu, kTextLeftMiddle);
            // 218 is 384 - 166, the first text row in virtual coordinates, so the button follows
            // the local player's line: slot 2 puts it at 90.
            if (i == room.localSlot && ownRowButton->sprite)
                ownRowButton->sprite->y = 218.0f - 64.0f * room.localSlot;
        } else {
            drawScreenText(1, "Open Slot", 75, y, 0xFFAAAAAAu, kTextLeftMiddle);
        }
    }
}
