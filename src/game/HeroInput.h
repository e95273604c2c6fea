#pragma once
// The local player's mouse and keys turned into actions of the controlled
// hero: walking, reviving an ally, basic attacks, the ping and the four class
// skills with their cooldowns, and the debug keys of the debug mode.
//
// ScreenMainGame::handleInput and ScreenMainGame::handleDebugKeys are
// defined in HeroInput.cpp; they hand the screen's fields to the functions
// below, which tests drive without a screen.

#include <functional>
#include <span>

#include "engine/Vec2.h"

class Human;

// How a skill is let off: at once on its key, or aimed (armed first when
// quick cast is off), or aimed at an ally or an enemy under the cursor.
enum class SkillKind { Instant, Aimed, Ally, Enemy };
// Where a point of the cast comes from: the hero H, the mouse M, M - H, the ally A.
enum class CastPoint { Hero, Mouse, MouseFromHero, Ally };
// The cast's targetId: 0, the local slot, the ally's slot, the enemy's id.
enum class CastTarget { None, LocalSlot, AllySlot, EnemyId };

struct SkillRow {
    int heroClass = 0;
    int key = 0;  // CooldownSlot 0..3 = Q, W, E, R
    int skillId = 0;
    SkillKind kind = SkillKind::Instant;
    CastTarget target = CastTarget::None;
    CastPoint origin = CastPoint::Hero;
    CastPoint aim = CastPoint::Hero;
    float cooldown = 0.0f;  // seconds; < 0: none (no cooldown, no icon sweep)
    float power = -1.0f;    // < 0: the hero's damage
    int needStage = -1;     // the slot's cooldownStage it needs; -1 any
    int setStage = -1;      // the stage it leaves; -1 unchanged
    bool needsReady = true; // the slot's cooldown must be ready
    bool stopAndSend = false;
    bool clearReviveWalk = false;
    bool faceMouse = false;
};

// Every class's skills in the order they are tried (Q, W, E, R; the Mage's
// Shield before its release).
std::span<const SkillRow> skillTable();
// The basic attack of a class (the Gunner's depends on its status effect 34).
int basicAttackSkill(const Human& hero);

enum class DebugAction {
    KnockBack, Trap, Enemy, Teleport, Item, RandomItem, Refresh, ZoomIn, ZoomOut, Bounds,
};
struct DebugRow {
    int vk = 0;
    DebugAction action = DebugAction::KnockBack;
    int kind = 0;       // trap, enemy or item kind
    unsigned mask = 0;  // a trap's direction mask
    int affinity = 0;   // an enemy's: 0 = by Control (WHITE held, else BLACK)
    bool hostOnly = false;
    bool whenHeld = false;  // acts while held (SPACE), not on the press
};
std::span<const DebugRow> debugKeyTable();

// Calls into parts that come later; unset: no enemy under the cursor (0),
// no item made.
struct HeroInputHooks {
    std::function<int()> hoveredEnemyId;  // network id of the enemy under the cursor
    std::function<void(Vec2 position, int kind)> spawnItem;
    void reset() { *this = HeroInputHooks{}; }
};
HeroInputHooks& heroInputHooks();

// What the HUD's cursor reports and the input changes: the skill key whose
// aim marker shows (0 none), set together with the screen's armedSkill.
struct HeroInputState {
    int selectedSkill = 0;
    void reset() { *this = HeroInputState{}; }
};
HeroInputState& heroInput();

// The screen's fields that the input reads and writes.
struct InputFields {
    int& armedSkill;
    float& clickCooldown;
    bool& worldPress;
    std::function<void(Vec2)> placeMoveMarker;  // the HUD's move marker; none: nothing shown
};

// One frame of the local player's input on the controlled hero.
void handleHeroInput(Human& hero, InputFields fields);
// One frame of the debug keys (debug mode on, chat box closed).
void handleDebugInput(Human& hero);

// The move order's HeroState: position, velocity, knock-back, the target,
// hit points, the camera as view centre, the local slot.
void sendMoveState(const Human& hero, Vec2 target);
