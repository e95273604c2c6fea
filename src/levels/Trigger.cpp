/*
 * Polls scripted triggers and manages the level's trigger lines with their editor sprites.
 * pollTriggers updates each trigger, runs the action of a fired one, then removes or resets it
 * according to its repeats. TriggerObject is independent of that polling: it holds a line, a spawn
 * point and a list of spawns, and when it has sprites, their positions are copied back into its
 * points by update().
 */
#include "levels/Trigger.h"

#include <cmath>

TriggerHooks& triggerHooks() {
    static TriggerHooks hooks;
    return hooks;
}

void Trigger::update(float elapsed) {
    // Without a condition, fired keeps its value, so code outside can set it directly.
    if (condition) fired = condition(elapsed);
}

void Trigger::reset() { fired = false; }

// The hook is copied at construction, so changing it later does not affect triggers that already
// exist. Repeats of -1 make the timer run again after every firing.
TimeTrigger::TimeTrigger(TriggerAction a, float delay_) : Trigger(a, triggerHooks().waveCountdown, -1) {
    type = 1;
    remaining = delay_;
    delay = delay_;
}

void TimeTrigger::update(float elapsed) {
    if (!started) {
        started = condition ? condition(elapsed) : true;
        // The poll that starts the timer does not count its elapsed time. With a delay of 2 and
        // polls of 0.5, poll 1 starts it, poll 5 reaches exactly 0 and poll 6 fires.
        return;
    }
    remaining -= elapsed;
    if (remaining < 0.0f) fired = true;
}

void TimeTrigger::reset() {
    remaining = delay;
    fired = false;
    // Unless initiallyStarted is set, the next round waits for the condition again before counting
    // down.
    started = initiallyStarted;
}

void pollTriggers(std::vector<std::unique_ptr<Trigger>>& list, float elapsed, const std::function<bool()>& stop) {
    // Index walk: a fired chain link appends to the list being walked, and the
    // appended trigger is polled later in this same walk.
    for (size_t i = 0; i < list.size();) {
        // Asked before each trigger, so an action that makes stop() true keeps the remaining
        // triggers from being polled.
        if (stop && stop()) return;
        Trigger* t = list[i].get();
        t->update(elapsed);
        if (!t->fired) {
            ++i;
            continue;
        }
        // The action must not remove entries from this list, because t and i are still used after
        // it returns.
        if (t->action) t->action();
        // The cast trusts the type number, so only a ChainTrigger may carry 3.
        if (t->type == 3) {
            auto* chain = static_cast<ChainTrigger*>(t);
            if (chain->next) list.push_back(std::move(chain->next));
            t = list[i].get();  // the push may have moved the storage, not the trigger
        }
        if (t->repeats == 0) {
            // The next trigger moves into index i, so i must not advance here.
            list.erase(list.begin() + static_cast<long>(i));
            continue;
        }
        t->reset();
        // With repeats of 2 the trigger fires three times: 2 becomes 1, then 0, and the third
        // firing removes it. A negative count never changes.
        if (t->repeats > 0) --t->repeats;
        ++i;
    }
}

namespace {

struct KindPicture {
    int texture, size, frame;
};

bool pictureOf(int kind, KindPicture& out) {
    switch (kind) {
    case 0: out = {11, 192, 0}; return true;
    case 1: out = {56, 192, 0}; return true;
    case 2: out = {12, 192, 7}; return true;
    case 3: out = {13, 192, 0}; return true;
    case 4: out = {14, 192, 0}; return true;
    case 5: out = {57, 256, 0}; return true;
    case 6: out = {18, 192, 0}; return true;
    case 11: out = {53, 192, 0}; return true;
    case 12: out = {54, 192, 0}; return true;
    default: return false;
    }
}

bool containsStrictly(const Sprite* s, Vec2 p, float factor) {
    if (!s || !s->active) return false;
    float hw = s->scaleX * s->frameWidth * factor;
    float hh = s->scaleX * s->frameHeight * factor;
    return std::fabs(p.x - s->x) < hw && std::fabs(p.y - s->y) < hh;
}

AnimatedSprite* lineSpriteFor() { return acquireSprite(20, 256, 64, 6, 0.0f, 0.0f, 1.0f); }

void tint(Sprite* s, uint32_t rgb, float alpha) {
    if (!s) return;
    s->colour = rgb;
    s->alpha = alpha;
}

}  // namespace

AnimatedSprite* createSpawnSprite(Vec2 position, int kind) {
    KindPicture p{};
    if (!pictureOf(kind, p)) return nullptr;
    return acquireSprite(p.texture, p.size, p.size, p.frame, position.x, position.y, 1.0f);
}

void layLineSprite(Sprite& line, Vec2 a, Vec2 b) {
    Vec2 d = b - a;
    float length = d.length();
    // Written as a negation so that a NaN length also ends here instead of reaching the division.
    if (!(length > 0.0f)) {
        // Nothing to lay along: a zero-length line stays put, unscaled.
        line.x = a.x;
        line.y = a.y;
        line.scaleX = 0.0f;
        return;
    }
    Vec2 u = d / length;
    // Rounding can push u.x slightly past 1, where acos gives NaN, hence the clamp. acos covers
    // only half a turn, so the sign of u.y picks the side: from (0, 0) to (0, -256) the angle is
    // minus a quarter turn, scaleX is 1.1 and the centre is (0, -128).
    float angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, u.x)));
    line.angle = u.y < 0.0f ? -angle : angle;
    line.scaleX = length * 1.1f / 256.0f;
    line.x = a.x + u.x * length / 2.0f;
    line.y = a.y + u.y * length / 2.0f;
}

TriggerObject::TriggerObject(Vec2 start_, Vec2 end_, Vec2 spawn_, bool withSprites_)
    : start(start_), end(end_), spawn(spawn_), withSprites(withSprites_) {
    if (!withSprites) return;
    startHandle = acquireSprite(3, 128, 128, 1, start.x, start.y, 1.0f);
    endHandle = acquireSprite(3, 128, 128, 2, end.x, end.y, 1.0f);
    spawnHandle = acquireSprite(3, 128, 128, 0, spawn.x, spawn.y, 1.0f);
    tint(spawnHandle, 0xFF0000, 1.0f);
    lineSprite = lineSpriteFor();
    spawnLineSprite = lineSpriteFor();
    tint(spawnLineSprite, 0xFF0000, 0.7f);
    update();
}

TriggerObject::~TriggerObject() { clear(); }

// withSprites_ has to agree with the object's own flag, since clear() releases spawn sprites only
// when that one is set.
void TriggerObject::addSpawn(Vec2 position, int kind, bool withSprites_, float delay, int affinity, int dropItem) {
    TriggerSpawn entry;
    entry.x = position.x;
    entry.y = position.y;
    entry.kind = kind;
    entry.delay = delay;
    entry.remaining = delay;
    entry.affinity = affinity;
    entry.dropItem = dropItem;
    // A kind without an editor picture keeps its entry, only unseen: the
    // editor's next save must not lose what the level holds.
    if (withSprites_) entry.kindSprite = createSpawnSprite(position, kind);
    if (entry.kindSprite) {
        entry.x = entry.kindSprite->x;
        entry.y = entry.kindSprite->y;
        entry.kindSprite->layer = 25;
        entry.markerSprite = lineSpriteFor();
        if (entry.markerSprite) {
            entry.markerSprite->x = entry.x;
            entry.markerSprite->y = entry.y;
        }
    }
    spawns.push_back(entry);
}

void TriggerObject::clear() {
    if (withSprites) {
        for (TriggerSpawn& e : spawns) {
            releaseSprite(e.kindSprite);
            releaseSprite(e.markerSprite);
            // Nulling the pointers keeps a later clear(), such as the destructor's, from releasing
            // the same sprite twice.
            e.kindSprite = e.markerSprite = nullptr;
        }
        for (AnimatedSprite** s : {&startHandle, &endHandle, &spawnHandle, &lineSprite, &spawnLineSprite}) {
            releaseSprite(*s);
            *s = nullptr;
        }
    }
    spawns.clear();
}

AnimatedSprite* TriggerObject::handleAt(Vec2 point) const {
    if (!withSprites) return nullptr;
    // The order decides overlaps: the spawn handle wins over the start, and the start over the
    // end.
    for (AnimatedSprite* h : {spawnHandle, startHandle, endHandle})
        if (containsStrictly(h, point, 0.5f)) return h;
    return nullptr;
}

TriggerSpawn* TriggerObject::spawnAt(Vec2 point) {
    if (!withSprites) return nullptr;
    // The result points into the vector, so it is valid only until spawns are added or cleared.
    for (TriggerSpawn& e : spawns)
        if (containsStrictly(e.kindSprite, point, 0.35f)) return &e;
    return nullptr;
}

void TriggerObject::update() {
    if (!withSprites) return;
    // The handles are read first because the lines below are laid from these points. The spawn
    // line begins at the middle of the trigger line: (50, 0) for a line from (0, 0) to (100, 0).
    if (startHandle) start = {startHandle->x, startHandle->y};
    if (endHandle) end = {endHandle->x, endHandle->y};
    if (spawnHandle) spawn = {spawnHandle->x, spawnHandle->y};
    if (lineSprite) layLineSprite(*lineSprite, start, end);
    if (spawnLineSprite) layLineSprite(*spawnLineSprite, (start + end) * 0.5f, spawn);
    for (TriggerSpawn& e : spawns) {
        if (!e.markerSprite || !e.kindSprite) continue;
        layLineSprite(*e.markerSprite, {e.kindSprite->x, e.kindSprite->y}, spawn);
        tint(e.markerSprite, 0x0000FF, 0.3f);
    }
}
