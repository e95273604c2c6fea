#pragma once
// The interface's last draw of the frame: the HUD sprites and every text over
// them (name, hit points, stat column, teammates' names, revive labels, skill
// keys and names, the skill tooltip, the revive hint, the waiting and lag
// notices, the volume percentages), the menu's sprites, and the cursor on top.

#include <string>

// Once a frame, last in the in-game screen's draw.
void drawHud();

// One stat row's texts: the base value, and the signed difference (empty when
// there is none); `better` tells its colour.
struct StatRow {
    std::string value;
    std::string difference;
    bool better = false;
};
// Row 0 damage (by the class factor), 1 speed, 2 attack speed, 3 defence.
StatRow statRow(int row, float base, float current, float classFactor);
// 50 Knight, 40 Healer, 55 Gunner, 45 Mage.
float statClassFactor(int heroClass);
// The skill name under key k of a class ("Hook" .. "Chain Nova").
const char* skillName(int heroClass, int k);
