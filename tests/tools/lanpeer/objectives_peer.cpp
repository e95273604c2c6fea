/*
 * Keeps a client's room membership and scripted objective activations going from one frame to the
 * next. The first usable advert fills the player slots and fixes the room and host; later adverts
 * from that pair only add players and decide whether our information is sent again. The objective
 * side polls for marker files, acts once on each, then updates the objectives and prints those
 * newly active.
 */
#include "objectives_peer.h"

#include <cstdio>
#include <filesystem>
#include <set>

#include "levels/Objectives.h"
#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"

namespace {

struct PeerJoin {
    bool joined = false;
    bool listed = false;
    int32_t room = 0;
    std::string hostIp;
};
PeerJoin gJoin;

// One-shot latches: a marker file that stays on disk acts once per run. `shown` likewise keeps an
// id from being printed again if it goes inactive and returns.
bool strayDone = false, fiveDone = false;
std::set<int> shown;

// The error_code overload makes a failed lookup count as "not there yet" rather than throw; an
// empty directory turns the markers off.
bool appeared(const std::string& dir, const char* name) {
    std::error_code ignored;
    return !dir.empty() && std::filesystem::exists(std::filesystem::path(dir) / name, ignored);
}

}  // namespace

void joinAdvertisedRoom(const QueuedPacket& q, float t) {
    std::optional<RoomAdvertMsg> m = decodeRoomAdvert(q.packet);
    if (!m) return;
    RoomState& room = roomState();
    if (!gJoin.joined) {
        int mine = -1;
        // The advert's arrays leave out host slot 0, so slot s sits at index s - 1: used {1, 0, 1}
        // gives slot 2.
        for (int s = 1; s <= 3 && mine < 0; ++s)
            if (!m->used[static_cast<size_t>(s - 1)]) mine = s;
        // A full room leaves gJoin untouched, so a later advert can still be joined.
        if (mine < 0) return;
        gJoin = {true, false, q.packet.roomId, q.address};
        occupySlot(0, q.address);
        setSlotName(0, m->name[0]);
        for (int s = 1; s <= 3; ++s)
            if (m->used[static_cast<size_t>(s - 1)]) occupySlot(s, m->ip[static_cast<size_t>(s - 1)]);
        room.localSlot = mine;
        room.roomId = q.packet.roomId;
        room.localHeroClass = static_cast<uint8_t>(mine);
        setSlotName(mine, room.localPlayerName);
        setSlotClass(mine, room.localHeroClass);
        std::printf("t=%.2f joined room=%d slot=%d host=%s\n", t, room.roomId.load(), mine, q.address.c_str());
        sendPlayerInfo(room.roomId, mine);
        return;
    }
    if (gJoin.listed || q.packet.roomId != gJoin.room || q.address != gJoin.hostIp) return;
    const int mine = room.localSlot;
    // Players who joined after us show up in the adverts too.
    for (int s = 1; s <= 3; ++s)
        if (s != mine && m->used[static_cast<size_t>(s - 1)] && !isSlotUsed(s))
            occupySlot(s, m->ip[static_cast<size_t>(s - 1)]);
    if (m->used[static_cast<size_t>(mine - 1)]) {
        gJoin.listed = true;
        std::printf("t=%.2f listed by the host\n", t);
    } else {
        sendPlayerInfo(room.roomId, mine);
    }
}

bool joinedRoom() { return gJoin.joined; }

void startObjectives(int levelId) {
    const bool loaded = loadObjectives(levelId);
    std::printf("objectives level=%d loaded=%d count=%zu\n", levelId, loaded ? 1 : 0,
                objectivesState().objectives.size());
}

void runObjectives(float t, float dt, const std::string& goDir) {
    const int32_t room = roomState().roomId;
    if (!strayDone && appeared(goDir, "stray")) {
        strayDone = true;
        sendToPeers(makeGamePacket(room + 1, ObjectiveMsg{5}));
        activateObjective(77);
        std::printf("t=%.2f sent stray room=%d id=5 and room=%d id=77\n", t, room + 1, room);
    }
    if (!fiveDone && appeared(goDir, "five")) {
        fiveDone = true;
        activateObjective(5);
        std::printf("t=%.2f activated id=5\n", t);
    }
    updateObjectives(dt);
    // An id enters `shown` only once active, because && skips the insert before that.
    for (const auto& [id, o] : objectivesState().objectives)
        if (o.active && shown.insert(id).second)
            std::printf("t=%.2f objective id=%d active text=%s\n", t, id, o.text.c_str());
}
