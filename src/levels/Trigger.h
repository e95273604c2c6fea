#pragma once
// Scripted condition/action records polled by the level events, and the
// level-file trigger objects: a line a hero crosses, a spawn point and the
// enemies that appear after it.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Sprite.h"
#include "engine/Vec2.h"

using TriggerAction = void (*)();
using TriggerCondition = bool (*)(float elapsed);

class Trigger {
public:
    TriggerAction action = nullptr;
    TriggerCondition condition = nullptr;
    int repeats = 0;  // 0 once, -1 for ever, n > 0: n more times
    int type = 0;     // 0 Trigger, 1 TimeTrigger, 3 ChainTrigger
    bool fired = false;

    Trigger() = default;
    Trigger(TriggerAction a, TriggerCondition c, int repeats_ = 0) : action(a), condition(c), repeats(repeats_) {}
    virtual ~Trigger() = default;
    virtual void update(float elapsed);
    virtual void reset();
};

// The countdown condition of the wave level; filled by the level events.
struct TriggerHooks {
    TriggerCondition waveCountdown = nullptr;
    void reset() { waveCountdown = nullptr; }
};
TriggerHooks& triggerHooks();

class TimeTrigger : public Trigger {
public:
    bool started = false;
    bool initiallyStarted = false;
    float remaining = 0.0f;
    float delay = 0.0f;

    TimeTrigger(TriggerAction a, float delay);
    void update(float elapsed) override;
    void reset() override;
};

class ChainTrigger : public Trigger {
public:
    std::unique_ptr<Trigger> next;  // handed to the trigger list when this fires

    ChainTrigger(TriggerAction a, TriggerCondition c) : Trigger(a, c, 0) { type = 3; }
};

// Polls a list of triggers once: a fired trigger runs its action; a finished
// one leaves the list, and a fired chain link hands its successor to the list.
void pollTriggers(std::vector<std::unique_ptr<Trigger>>& list, float elapsed,
                  const std::function<bool()>& stop = {});

struct TriggerSpawn {
    float x = 0, y = 0;
    int kind = 0;
    AnimatedSprite* kindSprite = nullptr;
    AnimatedSprite* markerSprite = nullptr;
    float delay = 0;
    float remaining = 0;
    int affinity = 0;
    int dropItem = 0;
    bool spawned = false;
};

// The editor picture of an enemy kind, or nullptr for a kind without one.
AnimatedSprite* createSpawnSprite(Vec2 position, int kind);

class TriggerObject {
public:
    std::vector<TriggerSpawn> spawns;
    AnimatedSprite* startHandle = nullptr;
    AnimatedSprite* endHandle = nullptr;
    AnimatedSprite* spawnHandle = nullptr;
    AnimatedSprite* lineSprite = nullptr;
    AnimatedSprite* spawnLineSprite = nullptr;
    Vec2 start, end;
    Vec2 spawn;
    std::function<void()> callback;
    bool withSprites = false;
    bool triggered = false;
    bool enabled = true;

    TriggerObject(Vec2 start, Vec2 end, Vec2 spawn, bool withSprites);
    ~TriggerObject();
    TriggerObject(const TriggerObject&) = delete;
    TriggerObject& operator=(const TriggerObject&) = delete;

    void addSpawn(Vec2 position, int kind, bool withSprites, float delay, int affinity, int dropItem);
    void clear();
    AnimatedSprite* handleAt(Vec2 point) const;
    TriggerSpawn* spawnAt(Vec2 point);
    void update();

    Vec2 getStart() const { return start; }
    Vec2 getEnd() const { return end; }
    Vec2 getSpawn() const { return spawn; }
};

// Lays a line sprite from a to b (editor visuals).
void layLineSprite(Sprite& line, Vec2 a, Vec2 b);
