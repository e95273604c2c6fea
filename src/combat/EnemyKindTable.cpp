#include "combat/Bosses.h"
#include "combat/EnemyKinds.h"
#include "combat/EnemyManager.h"

// One line per kind group: each group's register function calls
// registerEnemyKind for its kinds. The bosses come with their own files.
void installEnemyKinds() {
    registerSlimeKinds();
    registerStandingKinds();
    registerRoamerKinds();
    registerGiantSlime();
    registerWolfKind();
    registerKeeperKind();
    registerSnakeKind();
}
