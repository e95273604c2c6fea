#pragma once
// The lobby's talent bookkeeping, kept apart from the room layer's headers.

#include <cstdint>

// Unpacks a received `code` into the slot's received profile for `heroClass`
// (never the live profile, whatever the slot); a code whose four levels cost
// more than the class's points is taken as the default code. A bad slot or
// class is ignored.
void unpackSlotTalents(int slot, uint32_t code, int heroClass);
// A new lobby: default slot profiles, the live profile validated, the
// tooltips read again, and the live profile copied into the edited one.
void prepareLobbyTalents();
// Unaccepted edits never outlive the lobby.
void restoreEditedTalents();
// The code a room advert carries for `slot` (the live profile for the local slot).
uint32_t slotTalentCode(uint32_t code, int slot, int slotHeroClass, int localSlot,
                        int localHeroClass);
