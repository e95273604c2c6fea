/*
 * Keeps the one record of the running game and answers questions about its heroes by slot. The
 * hero list is borrowed and may be null, so each lookup tests it and falls back to null, nothing
 * counted, an empty list or the caller's value.
 */
#include "game/GameWorld.h"

#include "world/Human.h"

GameWorld& gameWorld() {
    static GameWorld world;
    return world;
}

void GameWorld::clearGame() {
    // Copied first because the assignment below overwrites all fields.
    std::array<float, 4> deaths = deathCounts;
    *this = GameWorld{};
    deathCounts = deaths;
}

Human* worldHero(int slot) {
    const GameWorld& w = gameWorld();
    if (slot < 0 || slot > 3 || !w.heroes) return nullptr;
    if (static_cast<size_t>(slot) >= w.heroes->size()) return nullptr;
    return (*w.heroes)[slot].get();
}

int countLivingPlayers() {
    const GameWorld& w = gameWorld();
    int living = 0;
    if (w.localHero && !w.localHero->crippled) ++living;
    for (int slot = 0; slot < 4; ++slot) {
        const Human* hero = worldHero(slot);
        if (hero && hero->isActive() && !hero->crippled) ++living;
    }
    return living;
}

std::vector<Human*> worldHeroList() {
    std::vector<Human*> list;
    // Empty slots go in as null so that the index still equals the slot.
    if (const auto* heroes = gameWorld().heroes)
        for (const auto& hero : *heroes) list.push_back(hero.get());
    return list;
}

int slotOfWorldHero(const LivingThings* hero, int fallback) {
    if (const auto* heroes = gameWorld().heroes)
        for (size_t i = 0; i < heroes->size(); ++i)
            if ((*heroes)[i].get() == hero) return static_cast<int>(i);
    return fallback;
}
