#pragma once
// Messages that speak for a player slot are believed only when they come from
// the address that slot was taken by.

struct QueuedPacket;

// True when `slot` is 0..3, in use, and its address is the packet's sender.
bool isFromSlotAddress(const QueuedPacket& queued, int slot);
