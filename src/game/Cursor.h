#pragma once
// The mouse cursor and the armed skill's aim marker, and what lies under the
// mouse each frame (an enemy, the controlled hero, an ally, a crippled ally,
// an item, a breakable obstacle, a teammate's portrait). The hero input acts
// on these results in the same frame; nothing here outlives the frame.

#include <functional>
#include <vector>

#include "engine/Vec2.h"

class AnimatedSprite;
class Human;
class LivingThings;

enum CursorTargetKind : int {
    TargetNothing = 0,
    TargetSelf = 1,
    TargetAlly = 2,      // an ally or an ally's portrait
    TargetCrippled = 3,
    TargetEnemy = 4,
    TargetObstacle = 5,  // a breakable obstacle
    TargetItem = 6,      // an item clicked this frame
};

// Cursor frames of texture 22.
enum CursorFrame : int { CursorNormal = 12, CursorAiming = 13, CursorOverHero = 8, CursorOverEnemy = 4 };

// Highlight shaders.
enum HighlightShader : int { ShaderPlain = 3, ShaderEnemyHighlight = 13, ShaderHeroHighlight = 14 };

struct CursorState {
    int cursorTarget = TargetNothing;
    LivingThings* hoveredLiving = nullptr;  // this frame's; none between frames
    Human* hoveredHuman = nullptr;          // hoveredLiving when it is a hero
    int hoveredObstacle = -1;               // index in the level's obstacles, -1 none
    int hoveredItem = -1;                   // network id, -1 none
    int clickedItemNetId = -1;
    void reset() { *this = CursorState{}; }
};
CursorState& cursorState();

// Scans of parts built later; unset, they find nothing.
struct CursorHooks {
    // The enemies the cursor may pick (active and present), in list order.
    std::function<std::vector<LivingThings*>()> scanEnemies;
    // Highlights the item under the world point and places its tooltip; its
    // network id, -1 none. With `canPick` false (a crippled hero) every item
    // is drawn plain and none is picked.
    std::function<int(Vec2 mouseWorld, bool canPick)> scanItems;
    void reset() { *this = CursorHooks{}; }
};
CursorHooks& cursorHooks();

// The armed skill's marker and its range for a class, key 1..4 and talent
// level 1..3 (the Mage's Shield counts only while its orbs are up).
enum class AimMarker { None, Arrow, Circle };
struct AimChoice {
    AimMarker marker = AimMarker::None;
    float range = 0.0f;
    int wanted = TargetNothing;  // TargetAlly or TargetEnemy: the scan stops there
};
AimChoice aimMarkerFor(int heroClass, int key, int talentLevel, int shieldStage);

// Appends the cursor sprite (owned by the list's owner) to `list`.
AnimatedSprite* createCursorSprite(std::vector<AnimatedSprite*>& list);
// Once a frame, first in the in-game screen's update.
void updateCursor();

// What the input reads: the hero under the cursor (none for an enemy).
int cursorTarget();
Human* hoveredHero();
