/*
 * Settles a boss win by expiring projectiles in place, then killing enemies, then setting GameWon.
 */
#include "levels/BossVictory.h"

#include "combat/Projectile.h"
#include "game/GameWorld.h"
#include "levels/ScriptKit.h"

void winAheadOfPanel() {
    for (auto& p : projectileList()) {
        p->life = -0.1f;
        p->holdCount = 0;
    }
    killRemainingEnemies();
    gameWorld().gameEndState = GameWon;
}
