/*
 * Hands the NetworkService calls on to the global transport and slot functions, and reads or
 * writes the ready and wait values in the shared roomState(). It holds no state of its own, so a
 * value set here is what other readers of roomState() see.
 */
#pragma once
// The screen manager's view of the game transport and the player slots.

#include "engine/Services.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"

class NetworkAdapter : public NetworkService {
public:
    // The leading :: picks the global function; without it the method would call itself without
    // end.
    void initNetwork() override { ::initNetwork(); }
    void stopNetwork() override { ::stopNetwork(); }
    void pumpPendingSends(float dt) override { ::pumpPendingSends(dt); }
    void initPlayerSlots() override { ::initPlayerSlots(); }
    int localSlot() const override { return roomState().localSlot; }
    bool isSlotUsed(int slot) const override { return ::isSlotUsed(slot); }
    bool isSlotReady(int slot) const override { return ::isSlotReady(slot); }
    float connectGrace() const override { return roomState().connectGrace; }
    bool localReady() const override { return roomState().localReady; }
    void setLocalReady(bool ready) override { roomState().localReady = ready; }
    bool peerWaitOver() const override { return roomState().peerWaitOver; }
    void setPeerWaitOver(bool over) override { roomState().peerWaitOver = over; }
    float readyWaitTimer() const override { return roomState().readyWaitTimer; }
    void setReadyWaitTimer(float seconds) override { roomState().readyWaitTimer = seconds; }
};
