#pragma once
// What every level script shares: host chat lines, walls dropped into the
// running level, gates opened, the random colour and drop of scripted
// spawns, and the victory. Each peer runs walls and gates on its own copy of
// the level; chat lines and spawns are the host's.

#include <string>

class Environment;
class Obstacle;
class Enemy;

// The system sender and colour of every script chat line.
constexpr int kScriptChatSender = 4;
constexpr unsigned kScriptChatColour = 0xFF99D9EAu;

// On the host only: the line goes to the local chat and to every peer.
// Clients show it when it arrives. Returns whether it was posted.
bool postHostChatLine(const std::string& text);

// A 128 x 128 stone block at (x, y) that marks its cells; null without a
// running level or when the pool had no sprite for it.
Obstacle* addScriptWall(Environment* env, float x, float y);
Obstacle* addScriptWall(float x, float y);  // the running game's Environment

// A gate: every obstacle whose sprite lies in x1..x2, y1..y2 (bounds
// included) fades out, stops colliding and frees its cells. Returns how many
// it opened.
int openPassage(Environment* env, float x1, float x2, float y1, float y2);
int openPassage(float x1, float x2, float y1, float y2);

// 1 BLACK for an odd draw, 2 WHITE for an even one.
int randomColour();
// A potion or the scroll: an ItemKind 0..5.
int randomDrop();

// Enemies with hit points above 0.
int livingEnemyCount();
// Every enemy of the list to 0 hit points (optionally sparing one).
void killRemainingEnemies(const Enemy* spare = nullptr);

// Every projectile ends, every enemy drops to 0 hit points, then the
// victory panel shows and the in-game menu closes.
void declareVictory();
