#include "world/Hooks.h"

WorldHooks& worldHooks() {
    static WorldHooks hooks;
    return hooks;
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

