/*
 * Keeps the four player slots and the room state in one file-local object that the functions here
 * share. Taking a slot stores the peer's address and tells the transport and voice layers; from
 * then on updateConnections counts its liveness down, heartbeats top it up, and a slot that runs
 * out is freed once the start grace is over. The send functions build their messages from the same
 * state. initPlayerSlots begins a lobby, applyGameStartRule moves it into the game, and
 * updateConnections must run every frame for peers to stay connected.
 */
#include "net/PlayerSlots.h"
#include "engine/ShellState.h"

#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "platform/UdpSocket.h"
#include "voice/VoiceChat.h"

namespace {

RoomState state;

bool validSlot(int slot) { return slot >= 0 && slot < 4; }

// A peer address worth sending to: one host elsewhere, never this machine
// (loopback or one of its own addresses), where its own traffic would loop.
bool isPeerAddress(uint32_t ip) {
    if (!plat::isUnicastIpv4(ip) || (ip >> 24) == 127) return false;
    // Without a socket factory there is no list of own addresses, so this test is skipped.
    if (plat::UdpSocketFactory* sockets = transport().socketFactory)
        for (uint32_t own : sockets->localAddresses())
            if (own == ip) return false;
    return true;
}

// Compares addresses as text, which works because occupySlot stores the text formatted from the
// parsed number, not the caller's string.
bool heldByOtherUsedSlot(int slot, const std::string& address) {
    for (int s = 0; s < 4; ++s)
        if (s != slot && state.slots.used[s] && state.slots.ip[s] == address) return true;
    return false;
}

uint32_t talentCodeOf(int slot) {
    if (state.hooks.packTalentCode) return state.hooks.packTalentCode(kDefaultTalentCode, slot);
    return kDefaultTalentCode;
}

// Drains the heartbeat queue. Packets of another room or with an undecodable body are popped and
// dropped too, so they cannot hold up the ones behind them.
void receiveHeartbeats() {
    const int type = static_cast<int>(PacketType::Heartbeat);
    while (packetQueueSize(type) > 0) {
        QueuedPacket q = popPacket(type);
        if (q.packet.roomId != state.roomId) continue;
        std::optional<HeartbeatMsg> hb = decodeHeartbeat(q.packet);
        if (!hb) continue;
        // The slot comes from the network: one outside 0..3 changes no slot.
        if (validSlot(hb->slot)) {
            // Liveness is set, not added to, so a burst of heartbeats still buys only 4 s. A free
            // slot gets none: a heartbeat cannot occupy a slot, only occupySlot gives it an
            // address.
            if (state.slots.used[hb->slot]) state.slots.liveness[hb->slot] = kHeartbeatLiveness;
            state.slots.ready[hb->slot] = hb->ready;
        }
        // Latches: a later heartbeat without the flag does not clear it.
        if (hb->waitOver) state.peerWaitOver = true;
    }
}

}  // namespace

// Assigned field by field because the atomic roomId makes the struct non-assignable as a whole. A
// field added to RoomState needs a line here as well.
void RoomState::reset() {
    slots = PlayerSlotTable{};
    roomId = 0;
    localSlot = 0;
    localHeroClass = 0;
    localReady = false;
    peerWaitOver = false;
    readyWaitTimer = 5.0f;
    connectGrace = 0.0f;
    heartbeatClock = 0.0f;
    localPlayerName = "Player";
    hooks = RoomHooks{};
}

RoomState& roomState() { return state; }

// Unlike reset(), this also keeps localPlayerName and the hooks, so it can run for each new lobby
// without wiring the application again.
void initPlayerSlots() {
    state.slots = PlayerSlotTable{};
    state.localHeroClass = 0;
    state.localReady = false;
    state.peerWaitOver = false;
    state.readyWaitTimer = 5.0f;
    state.connectGrace = 0.0f;
    state.heartbeatClock = 0.0f;
    shellState().LevelByte = 1;
    if (state.hooks.clearScreenFading) state.hooks.clearScreenFading();
}

// The accessors test the range before indexing, so a bad slot number reads nothing outside the
// arrays and gets a neutral answer: false, an empty name, 0 or 0.0.0.0.
bool isSlotUsed(int slot) { return validSlot(slot) && state.slots.used[slot]; }
bool isSlotReady(int slot) { return validSlot(slot) && state.slots.ready[slot]; }
std::string getSlotName(int slot) { return validSlot(slot) ? state.slots.name[slot] : std::string(); }

void setSlotName(int slot, const std::string& name) {
    if (validSlot(slot)) state.slots.name[slot] = name;
}

void setSlotClass(int slot, uint8_t heroClass) {
    if (validSlot(slot)) state.slots.heroClass[slot] = heroClass;
}

uint8_t getSlotClass(int slot) { return validSlot(slot) ? state.slots.heroClass[slot] : 0; }
float getSlotLiveness(int slot) { return validSlot(slot) ? state.slots.liveness[slot] : 0.0f; }
std::string getSlotAddress(int slot) { return validSlot(slot) ? state.slots.ip[slot] : "0.0.0.0"; }

// The address is checked in full before the first write, which is what leaves a refused slot
// untouched. Name, class and ready flag are not set here.
bool occupySlot(int slot, const std::string& address) {
    if (!validSlot(slot)) return false;
    std::optional<uint32_t> ip = plat::parseIpv4(address);
    if (!ip || !isPeerAddress(*ip)) return false;
    // Read before the slot is overwritten. It stays empty for a free slot, so the voice clean-up
    // below runs only when a used slot changes its address.
    const std::string previous = state.slots.used[slot] ? state.slots.ip[slot] : std::string();
    state.slots.used[slot] = true;
    state.slots.liveness[slot] = kHeartbeatLiveness;
    state.slots.ip[slot] = plat::formatIpv4(*ip);
    activatePeerSlot(slot, *ip);
    // A slot given another address takes its voice peer along.
    if (!previous.empty() && previous != state.slots.ip[slot] && !heldByOtherUsedSlot(slot, previous))
        removeVoicePeer(previous);
    if (!voiceState().voiceDisabled) addVoicePeer(state.slots.ip[slot]);
    return true;
}

// Name, class and ready flag survive; updateConnections still reads the name afterwards. The voice
// peer is handled first because the address that identifies it is overwritten below.
void freeSlot(int slot) {
    if (!validSlot(slot)) return;
    // One machine may stand in two slots; its peer stays while one holds it.
    if (!heldByOtherUsedSlot(slot, state.slots.ip[slot])) removeVoicePeer(state.slots.ip[slot]);
    state.slots.used[slot] = false;
    state.slots.liveness[slot] = 0.0f;
    state.slots.ip[slot] = "0.0.0.0";
    deactivatePeerSlot(slot);
}

// Sets the timer rather than extending it: a slot with 3.5 s left drops to 2 s.
void refreshSlotTimer(int slot) {
    if (validSlot(slot) && state.slots.used[slot]) state.slots.liveness[slot] = kStartLiveness;
}

int countUsedSlots() {
    int n = 0;
    for (bool used : state.slots.used) n += used ? 1 : 0;
    return n;
}

bool acceptsPlayerInfoSlot(int slot) { return slot >= 1 && slot <= 3 && slot != state.localSlot; }

void sendPlayerInfo(int32_t roomId, int slot) {
    PlayerInfoMsg m;
    m.slot = slot;
    // The limit of 12 counts bytes, not characters.
    m.name = state.localPlayerName.substr(0, 12);
    m.heroClass = state.localHeroClass;
    m.talentCode = talentCodeOf(slot);
    sendBroadcast(makeGamePacket(roomId, m));
}

void sendRoomAdvert(bool hostUpdate, const std::string& roomName) {
    RoomAdvertMsg m;
    m.roomName = roomName.substr(0, 14);
    // The address and used arrays hold three entries for slots 1 to 3, so entry 0 is slot 1. The
    // host's slot is left out of them, while names, classes and talents cover all four slots.
    for (int i = 0; i < 3; ++i) m.ip[i] = state.slots.ip[i + 1];
    m.LevelByte = shellState().LevelByte;
    for (int i = 0; i < 4; ++i) {
        m.talentCode[i] = talentCodeOf(i);
        m.name[i] = state.slots.name[i].substr(0, 12);
        m.heroClass[i] = state.slots.heroClass[i];
    }
    for (int i = 0; i < 3; ++i) m.used[i] = state.slots.used[i + 1];
    m.hostUpdate = hostUpdate;
    sendBroadcast(makeGamePacket(state.roomId, m));
}

void sendGameStart() { sendToPeers(makeGamePacket(state.roomId, GameStartMsg{})); }

void applyGameStartRule(bool isHost) {
    // What the lobby still had queued or pending goes now, so that nothing the
    // game receives from here on is lost at its set-up.
    clearPacketQueues();
    // Must follow the clearing, which also drops pending sends and would take this message with
    // it.
    if (isHost) sendGameStart();
    for (int slot = 0; slot < 4; ++slot) refreshSlotTimer(slot);
    // The grace outlasts the 2 s of liveness, so a peer that is silent while it loads is kept.
    // With the overlay hidden it is gone after 15 / 16, about 0.94 s, and the 2 s then decide.
    state.connectGrace = kStartGrace;
}

void updateConnections(float dt) {
    // 1. The start grace runs down sixteen times as fast while nobody is missing.
    bool overlayHidden = state.hooks.waitingOverlayHidden && state.hooks.waitingOverlayHidden();
    state.connectGrace -= overlayHidden ? 16.0f * dt : dt;
    if (state.connectGrace < 0.0f) state.connectGrace = 0.0f;

    // 2. Time-outs.
    for (int slot = 0; slot < 4; ++slot) {
        if (!state.slots.used[slot]) continue;
        state.slots.liveness[slot] -= dt;
        // Liveness may go below zero during the grace. Such a slot is freed on the first frame
        // without grace, unless a heartbeat has raised it again.
        if (state.slots.liveness[slot] > 0.0f || state.connectGrace > 0.0f) continue;
        freeSlot(slot);
        // Only the host announces the loss, so the players see one line instead of one from each
        // machine.
        if (state.localSlot == 0) {
            const std::string line = state.slots.name[slot] + " has disconnected!";
            const uint32_t colour = 0xFFCCCCCCu;
            if (state.hooks.addChatLine) state.hooks.addChatLine(line, 4, colour);
            sendToPeers(makeGamePacket(state.roomId, ChatMsg{4, colour, line}));
        }
    }

    // 3. Heartbeats received.
    receiveHeartbeats();

    // 4. The own slot never times out.
    if (validSlot(state.localSlot)) {
        state.slots.used[state.localSlot] = true;
        state.slots.liveness[state.localSlot] = kHeartbeatLiveness;
    }

    // 5. Heartbeat sent, once a second.
    state.heartbeatClock += dt;
    // The clock restarts at zero instead of keeping the remainder, so a 3 s frame sends one
    // heartbeat, not three. At about one a second against 4 s of liveness, two lost in a row still
    // leave the third in time.
    if (state.heartbeatClock > 1.0f) {
        state.heartbeatClock = 0.0f;
        sendToPeers(makeGamePacket(state.roomId,
                                   HeartbeatMsg{state.localReady, state.localSlot, state.readyWaitTimer <= 0.0f}));
    }
}

// Declared with the other message makers; defined here, beside the room
// state it reads, so the message layer links without the room layer.
GamePacket makeCustomizingPacket(const CustomizingMsg& m) { return makeGamePacket(state.roomId, m); }
