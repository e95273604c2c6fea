/*
 * Connects the world, enemy, cursor, hero input and room code to the running game by filling their
 * function slots. The functions look up the shared state when called instead of keeping values, so
 * they follow later changes. removeGameHooks has to run before the screen is destroyed, because
 * the overlay hook holds a reference to it.
 */
#include "game/GameWiring.h"

#include "combat/Casting.h"
#include "combat/EnemyManager.h"
#include "engine/InputState.h"
#include "combat/Enemy.h"
#include "game/Cursor.h"
#include "game/GameHooks.h"
#include "game/HeroInput.h"
#include "game/GameWorld.h"
#include "game/ScreenMainGame.h"
#include "game/TessarandelBar.h"
#include "levels/Tutorial.h"
#include "net/ChatConsole.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "world/Hooks.h"
#include "world/Human.h"

void installGameHooks(ScreenMainGame& screen) {
    WorldHooks& h = worldHooks();
    h.localSlot = [] { return static_cast<int>(roomState().localSlot); };
    h.roomId = [] { return roomState().roomId.load(); };
    h.usedSlotCount = [] { return countUsedSlots(); };
    h.playerName = [](int slot) { return getSlotName(slot); };
    h.gameEndState = [] { return gameWorld().gameEndState; };
    h.levelId = [] { return gameWorld().levelId; };
    h.environment = [] { return gameWorld().environment; };
    h.controlledHero = [] { return gameWorld().localHero; };
    h.worldHeroes = [] { return worldHeroList(); };
    h.playerIndexOf = [](const LivingThings* hero) {
        return slotOfWorldHero(hero, static_cast<int>(roomState().localSlot));
    };
    h.addDeath = [](int slot) {
        // deathCounts has four entries, so any other slot is dropped.
        if (slot >= 0 && slot < 4) gameWorld().deathCounts[static_cast<size_t>(slot)] += 1.0f;
    };
    h.addChatLineToAll = [](const std::string& text, uint32_t colour) { sayChat(text, colour, 4); };
    h.sendToPeers = [](const GamePacket& packet) { sendToPeers(packet); };
    h.mouseWorld = [] { return inputState().mouseWorldPos; };
    h.tutorialActive = [] { return hookTutorialActive(); };
    h.tutorialHit = [] { countTutorialHit(); };
    h.displayedBalance = [] { return barState().displayedBalance; };
    enemyManager().countLivingPlayers = [] { return countLivingPlayers(); };

    // The cursor picks among the listed enemies; an enemy skill aims at the
    // one it found this frame.
    cursorHooks().scanEnemies = [] {
        // The pointers are borrowed from the enemy list, which goes on owning the enemies; they
        // are meant for the current frame.
        std::vector<LivingThings*> list;
        for (const auto& enemy : enemyList())
            if (enemy && enemy->present) list.push_back(enemy.get());
        return list;
    };
    heroInputHooks().hoveredEnemyId = [] {
        const CursorState& c = cursorState();
        // The target is checked first because an enemy can remain in hoveredLiving after an item
        // or obstacle has taken over. The result is 0 when there is no enemy to aim at.
        if (c.cursorTarget != TargetEnemy) return 0;
        const auto* enemy = dynamic_cast<const Enemy*>(c.hoveredLiving);
        return enemy ? enemy->networkId : 0;
    };

    // The start grace runs fast only while the overlay exists and is hidden.
    roomState().hooks.waitingOverlayHidden = [&screen] {
        return screen.waitingOverlay != nullptr && !screen.waitingOverlay->active;
    };
    // Casts and the cooldown reset of a fall.
    installCastingHooks();
    installBarHooks();
}

void removeGameHooks() {
    removeBarHooks();
    worldHooks().reset();
    enemyManager().countLivingPlayers = nullptr;
    // Only this cursor hook is emptied; scanItems is not touched here.
    cursorHooks().scanEnemies = nullptr;
    heroInputHooks().hoveredEnemyId = nullptr;
    roomState().hooks.waitingOverlayHidden = nullptr;
}
