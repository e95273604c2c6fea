/*
 * Assigns two hooks in the shared room state, replacing whatever they held before.
 */
#include "frontend/FrontendWiring.h"

#include "net/ChatConsole.h"
#include "net/PlayerSlots.h"
#include "frontend/ScreenLobbyTalents.h"

namespace frontend {

void wireFrontendToRoomLayer() {
    RoomHooks& hooks = roomState().hooks;
    hooks.addChatLine = [](const std::string& text, int sender, uint32_t colour) {
        addChatLine(text, sender, colour);
    };
    hooks.packTalentCode = [](uint32_t code, int slot) {
        // Room state is read when the hook runs, so later changes of slot or class count.
        const RoomState& room = roomState();
        return slotTalentCode(code, slot, getSlotClass(slot), room.localSlot, room.localHeroClass);
    };
}

}  // namespace frontend
