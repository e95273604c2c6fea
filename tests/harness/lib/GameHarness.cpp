/*
 * Takes a headless game from nothing to a running match and keeps it going with simulated peers.
 * The constructor resets the game's shared state and wires the in-game hooks; enterGame then
 * passes through the lobby, fills the room, applies the game start and steps until the main screen
 * has faded in. From there play() runs frames and sends heartbeats in the other slots' names, and
 * sentOfType() reads back what this peer sent. The state is process-wide, so building a second
 * harness while one is alive would wipe the first one's game.
 */
#include "harness/lib/GameHarness.h"

#include "combat/Casting.h"
#include "combat/Projectile.h"
#include "engine/PlaceholderScreen.h"
#include "engine/Random.h"
#include "engine/ShellState.h"
#include "game/GameHooks.h"
#include "game/GameWorld.h"
#include "game/Hud.h"
#include "game/IngameApp.h"
#include "game/ScreenMainGame.h"
#include "game/TessarandelBar.h"
#include "levels/LevelEvents.h"
#include "net/ChatConsole.h"
#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "frontend/FrontendApp.h"
#include "frontend/FrontendHooks.h"
#include "platform/keys.h"
#include "world/Hooks.h"
#include "world/Human.h"

namespace harness {

namespace {

// Runs inside the base class initialiser, when `self` is not built yet, so the factory keeps only
// the pointer and reads `draw` and `setup` when a screen is asked for. A seed stored by enterGame
// therefore still counts.
Options gameOptions(GameHarness* self) {
    Options options;
    options.gameServices = true;
    options.factory = [self](ScreenId id) {
        std::unique_ptr<GameScreen> screen =
            frontend::frontendScreens(ingameScreens(&self->draw, placeholderScreens(&self->draw)))(id);
        if (id == ScreenIdMainGame) srand15(self->setup.seed);
        return screen;
    };
    return options;
}

void resetGameState() {
    gameWorld().reset();
    gameHooks().reset();
    worldHooks().reset();
    heroStatsHooks().reset();
    castingState().reset();
    barState().reset();
    hudState().reset();
    projectileState().reset();
    resetChatConsole();
    frontend::frontendHooks().reset();
    levelEvents().reset();
}

}  // namespace

std::string slotAddress(int slot) { return "10.0.0." + std::to_string(slot + 1); }

GameHarness::GameHarness() : Harness(gameOptions(this)) {
    // The reset has to come before the wiring, because it also resets the hook tables.
    resetGameState();
    wireIngame();
}

GameHarness::~GameHarness() {
    // The application goes first, so its screens are torn down while the state they use is still
    // there. The base destructor then finds `app` already empty.
    app.reset();
    resetGameState();
}

// Null when there is no screen yet or another kind of screen is current.
ScreenMainGame* GameHarness::game() const { return dynamic_cast<ScreenMainGame*>(currentScreen()); }

bool GameHarness::switchTo(ScreenId id, int limit) {
    if (!currentScreen()) return false;
    currentScreen()->requestScreen(id);
    return stepUntil([&] { return currentScreenId() == id && manager().fadeState == FadeIdle; }, limit);
}

bool GameHarness::enterGame(const GameSetup& s) {
    setup = s;
    if (!app->manager() && !start()) return false;
    // Without a current screen switchTo gives up at once, so one frame is run to let the first
    // screen appear.
    if (!currentScreen()) step();
    // From the lobby, as a real game starts.
    if (currentScreenId() != ScreenIdLobby || manager().fadeState != FadeIdle) {
        if (!stepUntil([&] { return manager().fadeState == FadeIdle; }, 600)) return false;
        if (!switchTo(ScreenIdLobby)) return false;
    }

    shellState().LevelByte = static_cast<uint8_t>(s.levelByte);
    RoomState& room = roomState();
    room.roomId = s.roomId;
    room.localSlot = s.localSlot;
    // Each of the four slots is freed before the used ones are filled, so a second enterGame keeps
    // no player of the first. With players = 2, slots 0 and 1 are occupied and 2 and 3 stay empty.
    for (int slot = 0; slot < 4; ++slot) {
        freeSlot(slot);
        if (slot >= s.players) continue;
        occupySlot(slot, slotAddress(slot));
        activatePeerSlot(slot, *plat::parseIpv4(slotAddress(slot)));
        setSlotName(slot, "Player" + std::to_string(slot));
        setSlotClass(slot, static_cast<uint8_t>(s.classes[static_cast<size_t>(slot)]));
    }
    if (s.localSlot >= 0 && s.localSlot < 4) {
        room.localPlayerName = "Player" + std::to_string(s.localSlot);
        room.localHeroClass = static_cast<uint8_t>(s.classes[static_cast<size_t>(s.localSlot)]);
        // The loop activated a peer for each used slot; this player's own slot is occupied but is
        // no remote peer.
        deactivatePeerSlot(s.localSlot);
    }
    applyGameStartRule(s.localSlot == 0);
    if (onGameStart) onGameStart(*this);
    currentScreen()->requestScreen(ScreenIdMainGame);

    // Fade out, switch, then the barrier of the fade in.
    if (!stepUntil([&] { return currentScreenId() == ScreenIdMainGame; }, 600)) return false;
    // The key stays down for one whole frame before it is released, so that the frame can see it
    // held.
    keyDown(plat::vk::Space);
    step();
    keyUp(plat::vk::Space);
    bool in = stepUntil(
        [&] {
            // Heartbeats go out before every frame here, not twice a second as in play(), so the
            // barrier does not wait on the clock.
            heartbeatsFromPeers();
            return manager().fadeState == FadeIdle;
        },
        900);
    if (!in) return false;
    // The grace runs out fast once nobody is missing.
    play(120);
    return room.connectGrace <= 0.0f && game() != nullptr;
}

bool GameHarness::enterLevel(int levelId, GameSetup s) {
    // Overwrites whatever levelByte the caller's setup held.
    s.levelByte = levelId - 1;
    return enterGame(s);
}

void GameHarness::clickAt(float px, float py) {
    mouse(px, py, 0);
    play(1);
    mouse(px, py, plat::MouseLeft);
    play(2);
    mouse(px, py, 0);
    play(1);
}

void GameHarness::injectFrom(int slot, const GamePacket& packet) {
    plat::NullUdpSocket* socket = sockets.socketOnPort(1337);
    // With no socket open on the port the packet is dropped silently.
    if (!socket) return;
    PacketBytes bytes = encodePacket(packet);
    socket->inject(std::vector<uint8_t>(bytes.begin(), bytes.end()),
                   plat::SocketAddress{*plat::parseIpv4(slotAddress(slot)), 1337});
    socket->waitUntilIdle();
}

void GameHarness::heartbeatsFromPeers() {
    for (int slot = 0; slot < setup.players; ++slot) {
        // A slot freed during the game falls silent here, though setup.players still counts it.
        if (slot == setup.localSlot || !isSlotUsed(slot)) continue;
        injectFrom(slot, makeGamePacket(setup.roomId, HeartbeatMsg{true, slot, false}));
    }
}

void GameHarness::play(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Counts a fixed 1/60 s per frame, whatever setFrameSeconds says, so a heartbeat round
        // falls about every 30 frames. The clock carries over between calls: three times play(10)
        // sends as often as one play(30).
        heartbeatClock_ += 1.0f / 60.0f;
        if (heartbeatClock_ >= 0.5f) {
            heartbeatClock_ = 0.0f;
            heartbeatsFromPeers();
        }
        step();
    }
}

std::vector<GamePacket> GameHarness::sentOfType(PacketType type) const {
    std::vector<GamePacket> out;
    for (const plat::NullDatagram& d : sockets.sent()) {
        std::optional<GamePacket> p = decodePacket(d.bytes.data(), d.bytes.size());
        // Datagrams that do not decode are skipped; the rest keep the order in which they were
        // sent.
        if (p && p->type == static_cast<int32_t>(type)) out.push_back(*p);
    }
    return out;
}

}  // namespace harness
