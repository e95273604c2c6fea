#include "net/frontend/FrontendWiring.h"

#include "engine/ShellState.h"
#include "net/ChatConsole.h"
#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "net/ScreenLobbyTalents.h"
#include "net/frontend/FrontendPorts.h"

namespace frontend {

void wireFrontendToRoomLayer() {
    FrontendPorts& p = ports();
    p.slotName = [](int slot) { return getSlotName(slot); };
    p.localSlot = [] { return static_cast<int>(roomState().localSlot); };
    p.roomId = [] { return roomState().roomId.load(); };
    p.sendChat = [](int32_t sender, uint32_t colour, const std::string& text) {
        sendToPeers(makeGamePacket(roomState().roomId, ChatMsg{sender, colour, text}));
    };
    p.popChat = []() -> std::optional<ReceivedChat> {
        const int type = static_cast<int>(PacketType::Chat);
        while (packetQueueSize(type) > 0) {
            QueuedPacket q = popPacket(type);
            if (std::optional<ChatMsg> m = decodeChat(q.packet))
                return ReceivedChat{q.packet.roomId, m->sender, m->colour, m->text};
        }
        return std::nullopt;
    };
    p.prepareTutorialSlots = [] {
        for (int slot = 0; slot < 4; ++slot) freeSlot(slot);
        RoomState& room = roomState();
        room.localSlot = 0;
        room.localHeroClass = 0;
        shellState().LevelByte = 0;
    };

    RoomHooks& hooks = roomState().hooks;
    hooks.addChatLine = [](const std::string& text, int sender, uint32_t colour) {
        addChatLine(text, sender, colour);
    };
    hooks.packTalentCode = [](uint32_t code, int slot) {
        const RoomState& room = roomState();
        return slotTalentCode(code, slot, getSlotClass(slot), room.localSlot, room.localHeroClass);
    };
}

}  // namespace frontend
