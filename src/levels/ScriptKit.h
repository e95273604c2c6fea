#pragma once
// Level changes that scripts share: a wall dropped into the running level,
// and a passage opened by fading out the obstacles standing in it. Both keep
// the navigation grid in step, so paths follow what the player sees.

class Environment;
class Obstacle;

// A 128 x 128 stone block at (x, y) that marks its cells; null without a
// running level or when the pool had no sprite for it.
Obstacle* addScriptWall(Environment* env, float x, float y);
Obstacle* addScriptWall(float x, float y);  // the running game's Environment

// Every obstacle whose sprite lies in x1..x2, y1..y2 (bounds included) fades
// out, stops colliding and frees its cells. Returns how many it opened.
int openPassage(Environment* env, float x1, float x2, float y1, float y2);
int openPassage(float x1, float x2, float y1, float y2);
