/*
 * Creates the splash, menu and lobby screens on request and answers the engine's network service
 * from the room layer. The service methods keep no state: they forward to free functions or read
 * and write the shared roomState().
 */
#include "frontend/FrontendApp.h"

#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "frontend/ScreenLobby.h"
#include "frontend/ScreenMainMenu.h"
#include "frontend/ScreenSplash.h"
#include "frontend/FrontendWiring.h"

namespace frontend {

ScreenFactory frontendScreens(ScreenFactory others) {
    // The fallback factory is moved into the closure, so it lives as long as the returned factory
    // does.
    return [others = std::move(others)](ScreenId id) -> std::unique_ptr<GameScreen> {
        switch (id) {
        case ScreenIdSplashVeltrin: return std::make_unique<ScreenSplashVeltrin>();
        case ScreenIdSplashLogo: return std::make_unique<ScreenSplashLogo>();
        case ScreenIdMainMenu: return std::make_unique<ScreenMainMenu>();
        case ScreenIdLobby: return std::make_unique<ScreenLobby>();
        // The fallback is tested first, so an empty one yields a null screen instead of being
        // called.
        default: return others ? others(id) : nullptr;
        }
    };
}

// The leading :: is needed here and in the forwarders below; without it the name finds the method
// itself and recurses without end.
void RoomLayerNetwork::initNetwork() {
    ::initNetwork();
    wireFrontendToRoomLayer();
}
void RoomLayerNetwork::stopNetwork() { ::stopNetwork(); }
void RoomLayerNetwork::pumpPendingSends(float dt) { ::pumpPendingSends(dt); }
void RoomLayerNetwork::initPlayerSlots() { ::initPlayerSlots(); }
int RoomLayerNetwork::localSlot() const { return roomState().localSlot; }
bool RoomLayerNetwork::isSlotUsed(int slot) const { return ::isSlotUsed(slot); }
bool RoomLayerNetwork::isSlotReady(int slot) const { return ::isSlotReady(slot); }
float RoomLayerNetwork::connectGrace() const { return roomState().connectGrace; }
bool RoomLayerNetwork::localReady() const { return roomState().localReady; }
void RoomLayerNetwork::setLocalReady(bool ready) { roomState().localReady = ready; }
bool RoomLayerNetwork::peerWaitOver() const { return roomState().peerWaitOver; }
void RoomLayerNetwork::setPeerWaitOver(bool over) { roomState().peerWaitOver = over; }
float RoomLayerNetwork::readyWaitTimer() const { return roomState().readyWaitTimer; }
void RoomLayerNetwork::setReadyWaitTimer(float s) { roomState().readyWaitTimer = s; }

}  // namespace frontend
