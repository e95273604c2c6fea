#include "world/Hooks.h"

WorldHooks& worldHooks() {
    static WorldHooks hooks;
    return hooks;
}

int hookSpawnEffect(int effectId, Vec2 position, Vec2 velocity, float life) {
    auto& h = worldHooks();
    return h.spawnEffect ? h.spawnEffect(effectId, position, velocity, life) : -1;
}

void hookMoveEffect(int handle, Vec2 position) {
    auto& h = worldHooks();
    if (handle >= 0 && h.moveEffect) h.moveEffect(handle, position);
}

void hookSetEffectLife(int handle, float life) {
    auto& h = worldHooks();
    if (handle >= 0 && h.setEffectLife) h.setEffectLife(handle, life);
}

void hookDamagePopup(int amount, int kind, Vec2 position) {
    auto& h = worldHooks();
    if (h.spawnDamagePopup) h.spawnDamagePopup(amount, kind, position);
}

void hookCastSkill(const CastRequest& request) {
    auto& h = worldHooks();
    if (h.castSkill) h.castSkill(request);
}

float hookBalanceValue() {
    auto& h = worldHooks();
    return h.balanceValue ? h.balanceValue() : 50.0f;
}

int hookLocalSlot() {
    auto& h = worldHooks();
    return h.localSlot ? h.localSlot() : 0;
}

int hookPlayerIndexOf(const LivingThings* hero) {
    auto& h = worldHooks();
    return h.playerIndexOf ? h.playerIndexOf(hero) : hookLocalSlot();
}

int hookGameEndState() {
    auto& h = worldHooks();
    return h.gameEndState ? h.gameEndState() : 0;
}

int hookUsedSlotCount() {
    auto& h = worldHooks();
    return h.usedSlotCount ? h.usedSlotCount() : 4;
}

