// The level scripts by LevelId: one line a level. A LevelId without a line
// (the tutorial's 1 among them) builds no events; its zones run without callbacks.
#include "levels/DesertChase.h"
#include "levels/ForestCrystals.h"
#include "levels/LevelEvents.h"
#include "levels/WaveLevel.h"
#include "levels/WolfForest.h"

void installLevelScripts() {
    registerLevelEvents(kWaveLevelId, buildWaveLevel);
    registerLevelEvents(kForestCrystalsLevelId, buildForestCrystals);
    registerLevelEvents(kDesertChaseLevelId, buildDesertChase);
    registerLevelEvents(kWolfForestLevelId, buildWolfForest);
}
