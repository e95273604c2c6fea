/*
 * Gives the world one shared table of callbacks and wraps the calls so that an empty slot yields a
 * default or does nothing. The wrappers that use the table check their slot on every call, so
 * filling, replacing or resetting one takes effect at once. hookLevelByte alone reads the shell
 * state instead.
 */
#include "world/Hooks.h"

#include "engine/ShellState.h"
#include "net/GameTransport.h"

WorldHooks& worldHooks() {
    // Built on the first call, so other static initialisers may use it.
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
    // The fallback goes through hookLocalSlot, so with both slots empty the index is 0.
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


int hookLevelByte() { return shellState().LevelByte; }

void hookSetBalance(float value) {
    auto& h = worldHooks();
    if (h.setBalance) h.setBalance(value);
}

void hookSetBalanceAndSync(float value) {
    auto& h = worldHooks();
    if (h.setBalanceAndSync) h.setBalanceAndSync(value);
}

int hookLevelId() {
    auto& h = worldHooks();
    return h.levelId ? h.levelId() : -1;
}

void hookStartSkillIconCooldown(int cooldownSlot) {
    auto& h = worldHooks();
    if (h.startSkillIconCooldown) h.startSkillIconCooldown(cooldownSlot);
}

void hookSendToPeers(const GamePacket& packet) {
    auto& h = worldHooks();
    if (h.sendToPeers)
        h.sendToPeers(packet);
    else
        sendToPeers(packet);
}

bool hookInTutorial() {
    auto& h = worldHooks();
    return h.tutorialActive ? h.tutorialActive() : false;
}

float hookDisplayedBalance() {
    auto& h = worldHooks();
    // Falls back in two steps: the balanceValue slot, then 50.
    return h.displayedBalance ? h.displayedBalance() : hookBalanceValue();
}
