/*
 * Compares a packet's sender text with the address stored for the slot.
 */
#include "net/SenderCheck.h"

#include "net/GameTransport.h"
#include "net/PlayerSlots.h"

bool isFromSlotAddress(const QueuedPacket& queued, int slot) {
    if (slot < 0 || slot > 3 || !isSlotUsed(slot)) return false;
    if (queued.address.empty() || queued.address == "0.0.0.0") return false;
    return getSlotAddress(slot) == queued.address;
}
