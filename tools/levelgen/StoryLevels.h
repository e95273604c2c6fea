#pragma once
// The story levels, each laid out to fit its level script; every writer
// saves data/map/level<id>.xml and returns false when it could not.

bool wolfForestLevel();      // level 2
bool forestCrystalsLevel();  // level 3
bool desertChaseLevel();     // level 4
