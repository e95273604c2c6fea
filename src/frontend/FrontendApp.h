#pragma once
// What the game's main() calls to get the front end: its screens in the
// screen factory, and the transport and player slots behind the engine's
// network service. The screens draw through the manager's DrawService.
//
//   static frontend::RoomLayerNetwork network;      // lives as long as the app
//   setUdpSocketFactory(&socketBackend);            // before the manager exists
//   services.network = &network;
//   services.makeScreen = frontend::frontendScreens(placeholderScreens(&draw));

#include "engine/Services.h"

namespace frontend {

// Splash screens, main menu and lobby; every other id goes to `others`.
ScreenFactory frontendScreens(ScreenFactory others);

// The engine's view of the game transport and the player slots.
class RoomLayerNetwork : public NetworkService {
public:
    void initNetwork() override;
    void stopNetwork() override;
    void pumpPendingSends(float dt) override;
    void initPlayerSlots() override;
    int localSlot() const override;
    bool isSlotUsed(int slot) const override;
    bool isSlotReady(int slot) const override;
    float connectGrace() const override;
    bool localReady() const override;
    void setLocalReady(bool ready) override;
    bool peerWaitOver() const override;
    void setPeerWaitOver(bool over) override;
    float readyWaitTimer() const override;
    void setReadyWaitTimer(float seconds) override;
};

}  // namespace frontend
