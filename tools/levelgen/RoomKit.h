#pragma once
// Small helpers the walled-room levels share.

#include <initializer_list>

#include "LevelBuilder.h"

struct Foe {
    float x, y;
    int kind;
    float delay;
};

// A zone line from a to b and its enemies (random colours, no drop).
inline void zone(LevelBuilder& b, Vec2 a, Vec2 e, std::initializer_list<Foe> foes) {
    TriggerObject* z = b.environment().addTriggerObject(a, e, a, false);
    for (const Foe& f : foes) z->addSpawn({f.x, f.y}, f.kind, false, f.delay, 0, 10);
}
