#pragma once
// The LAN peer as one more player of a real game's room: it joins the first
// room it hears advertised, as the lobby does, and runs the game's own
// objectives code as that client.

#include <string>

struct QueuedPacket;

// A room advert: the first one is joined (the advertised slots taken, the
// first free one ours, our player information broadcast); the information
// goes again with every advert of that room until the host lists us.
void joinAdvertisedRoom(const QueuedPacket& advert, float t);
bool joinedRoom();

// The level's objective list.
void startObjectives(int levelId);
// Once a frame: when `goDir`/stray appears, an activation of objective 5 for
// another room and one of an id no list has; when `goDir`/five appears,
// objective 5 is activated; then the objectives' frame. Every activation
// seen is printed.
void runObjectives(float t, float dt, const std::string& goDir);
