#pragma once
// A player for whole-game tests: it reads what the world shows and drives the
// controlled hero only through the harness's input (mouse moves and buttons,
// keys), as a person at the keyboard would. No debug keys, no writes into
// the world.

#include <functional>

#include "engine/Vec2.h"

#include "harness/lib/GameHarness.h"

namespace harness {

// What the bot may do; everything is on by default. With nothing on it
// stands still.
struct BotStyle {
    bool move = true;     // keep its distance from enemies, walk to items
    bool attack = true;   // basic attacks at the nearest enemy it can hurt
    bool skills = true;   // the skill whose essence turns the bar to that enemy's colour
    bool potions = true;  // drink from the inventory when hurt
    bool pickUps = true;  // click items lying near it
    bool dodge = true;    // walk out of lobs' landing points and warning marks (with move)
    // With skills: also the damage skills on cooldown, while their essence
    // keeps the bar on the side of the enemy it fights.
    bool damageSkills = false;
    // A shooter steps back from an enemy nearer than this.
    float kiteDistance = 120.0f;
    // Badly hurt (below guardBelow of its hit points) with enemies near, any
    // skill that heals or shields the hero goes off whatever it does to the
    // bar, and the Healer's Reverse goes up while a Wolf is near enough to
    // pounce. Without it only the Knight's Protect guards, below half.
    bool guards = false;
    float guardBelow = 0.5f;
    // With the field empty it walks to items anywhere and drinks a potion to
    // make room for one lying about; it drinks before a potion's 400 would
    // be partly lost (not only below half its hit points).
    bool sweep = false;
    // The draughts other than potions wait for a boss at hand.
    bool boosts = false;
    // With the field empty it waits at waitAt; there it lets an enemy that
    // chases it come to it rather than walk out to meet it.
    bool waits = false;
    Vec2 waitAt{};
    // From the wave level's wave holdFrom on (0: never) a shooter steps back
    // from no biter: with every boss of the last wave about, each way back
    // leads to another one.
    int holdFrom = 0;
};

struct BotCounts {
    int moves = 0, attacks = 0, skills = 0, potions = 0, pickUps = 0, dodges = 0;
};

class Bot {
public:
    explicit Bot(GameHarness& game, BotStyle style = {});

    // Decides this frame's input from the world, then plays one frame.
    void step();
    // Steps until `done` holds, at most `frames` frames; false when it never held.
    bool playUntil(const std::function<bool()>& done, int frames);

    BotStyle style;
    BotCounts counts;

private:
    GameHarness& game_;
    int releaseKey_ = 0;        // a key pressed last frame, let go now
    float keyPause_ = 0.0f;     // seconds before the next skill key
    float potionPause_ = 0.0f;  // seconds before the next potion key
    bool pendingClick_ = false;  // an armed skill waits for its click
    int pendingKey_ = 0;         // a skill key pressed next frame, the mouse already on its point
    int clickFrames_ = 0;
    Vec2 clickAt_;
    unsigned lastButtons_ = 0;  // the mouse buttons held last frame
    int heldFrames_ = 0;        // frames the attack button has been held
    int dodgeFrames_ = 0;       // frames until the blast it walks out of has fallen
    Vec2 dodgeTo_;              // where it walks meanwhile
    int heldForChaser_ = 0;     // frames it has waited for a chaser since it last attacked
};

}  // namespace harness
