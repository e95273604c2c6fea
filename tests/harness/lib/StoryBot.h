#pragma once
// A player for the story levels: it walks the level west to east along the
// navigation grid, waiting at a gate until it opens, wakes and breaks the
// crystal spawners, carries the shards to the altar, and leaves the fights
// to a Bot. Like the Bot it plays only through the harness's mouse and keys.

#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/Vec2.h"

#include "harness/lib/Bot.h"
#include "harness/lib/GameHarness.h"

class Human;

namespace harness {

struct StoryBotCounts {
    int walkFrames = 0;     // frames spent walking the route
    int fightFrames = 0;    // frames the Bot played
    int spawnerFrames = 0;  // frames spent shooting at a spawner
    int pickUps = 0;        // clicks on items it wanted
    int unstuck = 0;        // times a walk got nowhere and took another way
    int dodges = 0;         // steps out of the Keeper's lobs and eruptions
};

class StoryBot {
public:
    // levelId 2, 3 or 4.
    StoryBot(GameHarness& game, int levelId);

    void step();
    // Steps until `done` holds, at most `frames` frames; false when it never held.
    bool playUntil(const std::function<bool()>& done, int frames);

    // Whether the level's boss has come (the Wolf listed, the Keeper summoned,
    // the Snake surfaced for the first time).
    bool bossHasCome() const;
    // What it did last step: idle, walk, fight, spawner, pick-up, heal.
    const char* doing() const;

    // Once the boss has come, stand still and let it be.
    bool stopAtBoss = false;
    StoryBotCounts counts;
    Vec2 lastOrder;  // where the last move order pointed
    size_t goalIndex() const { return goal_; }
    Bot fighter;

private:
    struct Goal {
        Vec2 at;
        std::function<bool()> done;  // none: done once reached
    };
    enum class Mode { Idle, Walk, Fight, Spawner, PickUp, Heal };

    bool bossHere() const;
    void idle();
    bool wantFight(Vec2 me) const;
    bool healSelf(Vec2 me);
    bool stepBack(Vec2 me);
    bool restBeforeBoss(const Human& hero);
    bool dodgeKeeper(Vec2 me);
    bool shootSpawner(Vec2 me);
    bool pickUp(Vec2 me);
    bool walkTowards(Vec2 me, Vec2 goal);
    bool moveOrder(Vec2 to);
    void enter(Mode mode);
    const Goal* currentGoal(Vec2 me);

    GameHarness& game_;
    int levelId_;
    std::vector<Goal> goals_;
    size_t goal_ = 0;
    Mode mode_ = Mode::Idle;
    unsigned lastButtons_ = 0;
    int heldFrames_ = 0;  // frames the left button has been held on a spawner
    int healFrame_ = 0;   // 1..3 while a heal is being cast
    int healKey_ = 0;     // its cooldown slot
    float healBelow_ = 0.75f;  // a Healer heals itself below this share of its hit points
    int restFrames_ = 0;       // frames spent healing up before the boss
    int dodgeFrames_ = 0;      // frames the step out of a strike is held
    Vec2 dodgeTo_;
    bool restKey_ = false;     // Protect's key is down
    std::vector<Vec2> route_;  // the last search's cells, hero first
    int routeAge_ = 1000;      // frames since that search
    Vec2 routeGoal_;
    int frame_ = 0;
    Vec2 backAt_;             // where stepping back last made headway
    int backFrames_ = 0, backFrame_ = 0, backPauseUntil_ = 0;
    bool bossCame_ = false;
    Vec2 stuckAt_;        // where the walk last made headway
    int stuckFrames_ = 0;  // walking frames since
    std::unordered_map<int, int> avoid_;  // grid cells it got stuck on, until that frame
};

}  // namespace harness
