#pragma once
// Process-wide texts of the lobby; the in-game screen sets the status text
// when the host is lost.

#include <string>

struct LobbyState {
    std::string lobbyStatusText;
    std::string hostedRoomName;
    void reset() { *this = LobbyState{}; }
};
LobbyState& lobbyState();
