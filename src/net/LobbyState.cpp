/*
 * Owns the single lobby text record and hands it out by reference.
 */
#include "net/LobbyState.h"

namespace {
LobbyState gLobby;
}

LobbyState& lobbyState() { return gLobby; }
