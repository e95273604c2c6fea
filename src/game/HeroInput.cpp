/*
 * Turns one frame of mouse and keyboard state into orders for the controlled hero: walking,
 * reviving, basic attacks, pings and skills, plus a set of debug keys. handleHeroInput takes these
 * in a fixed order over shared fields, so an earlier step can block or cancel a later one. Skills
 * and debug keys are table rows that skillCasts and handleDebugInput walk through. The cursor's
 * results are read here, so they must already be up to date for the frame.
 */
#include "game/HeroInput.h"

#include <algorithm>
#include <array>

#include "combat/Casting.h"
#include "engine/Camera.h"
#include "engine/InputState.h"
#include "engine/Random.h"
#include "engine/ShellState.h"
#include "game/GameHooks.h"
#include "game/GameWorld.h"
#include "game/ScreenMainGame.h"
#include "net/ChatConsole.h"
#include "game/MenuSettings.h"
#include "world/Environment.h"
#include "world/Hooks.h"
#include "world/Human.h"
#include "world/Trap.h"

namespace {

namespace vk = plat::vk;
using K = SkillKind;
using P = CastPoint;
using T = CastTarget;

// The position in this list is the key index 0 to 3 used for cooldowns, stages and skillEnabled.
// The armed and selected skill count from 1 instead, as 0 means none.
constexpr std::array<int, 4> kSkillKeys = {vk::letter('Q'), vk::letter('W'), vk::letter('E'), vk::letter('R')};
// With the right button held, a new move order is given only after clickCooldown has run down from
// this value.
constexpr float kMoveRepeat = 0.15f;
constexpr float kReviveReachSquared = 14400.0f;  // 120 units
constexpr float kTutorialCooldown = 4.0f;
constexpr float kMinZoom = 0.1f;

// Cursor results of the HUD.
enum CursorTarget : int { CursorNothing = 0, CursorSelf = 1, CursorAlly = 2, CursorCrippled = 3, CursorEnemy = 4,
                          // These numbers must match CursorTargetKind, because the cursor's result
                          // arrives as a plain int.
                          CursorItem = 6 };

// Fills the columns the rows have in common; the other fields keep the defaults of SkillRow.
SkillRow row(int heroClass, int key, int skillId, K kind, T target, P origin, P aim, float cooldown) {
    SkillRow r;
    r.heroClass = heroClass;
    r.key = key;
    r.skillId = skillId;
    r.kind = kind;
    r.target = target;
    r.origin = origin;
    r.aim = aim;
    r.cooldown = cooldown;
    return r;
}
// Follow-ups.
SkillRow stops(SkillRow r) {
    // The revive walk is cleared too, since the hero stops here and basicAttack refuses to work
    // while that flag is set.
    r.stopAndSend = r.clearReviveWalk = true;
    return r;
}
SkillRow clearsWalk(SkillRow r) {
    r.clearReviveWalk = true;
    return r;
}

const std::vector<SkillRow>& table() {
    // Built once, at the first call. The order counts twice: skillCasts takes the first row that
    // triggers, and the changes below the list address rows by index, so a row added in between
    // shifts them.
    static const std::vector<SkillRow> rows = [] {
        std::vector<SkillRow> t = {
            row(Knight, 0, 34, K::Aimed, T::LocalSlot, P::Hero, P::MouseFromHero, 8),
            stops(row(Knight, 1, 35, K::Instant, T::None, P::Hero, P::Hero, 10)),
            clearsWalk(row(Knight, 2, 36, K::Aimed, T::LocalSlot, P::Hero, P::MouseFromHero, 8)),
            stops(row(Knight, 3, 37, K::Instant, T::None, P::Hero, P::Hero, 10)),
            stops(row(Healer, 0, 39, K::Ally, T::AllySlot, P::Ally, P::Ally, 8)),
            stops(row(Healer, 1, 43, K::Ally, T::AllySlot, P::Ally, P::Ally, 10)),
            row(Healer, 2, 38, K::Aimed, T::None, P::Mouse, P::Mouse, 9),
            stops(row(Healer, 3, 42, K::Ally, T::AllySlot, P::Ally, P::Ally, 9)),
            row(Gunner, 0, 47, K::Aimed, T::None, P::Hero, P::Mouse, 6),
            row(Gunner, 1, 45, K::Aimed, T::None, P::Hero, P::Mouse, 10),
            stops(row(Gunner, 2, 48, K::Aimed, T::LocalSlot, P::Hero, P::Mouse, 6)),
            row(Gunner, 3, 49, K::Instant, T::None, P::Hero, P::Mouse, 10),
            row(Mage, 0, 54, K::Aimed, T::None, P::Mouse, P::Mouse, 10),
            stops(row(Mage, 1, 57, K::Instant, T::LocalSlot, P::Mouse, P::Mouse, 9)),
            row(Mage, 2, 50, K::Instant, T::None, P::Hero, P::Hero, -1),
            stops(row(Mage, 2, 51, K::Aimed, T::None, P::Hero, P::Mouse, 8)),
            stops(row(Mage, 3, 52, K::Enemy, T::EnemyId, P::Hero, P::Mouse, 9)),
        };
        t[10].faceMouse = true;  // Jump turns the hero to the mouse
        // Two rows share the Mage's key index 2 and take turns by stage: this one needs stage 0
        // and sets 1, the next needs 1 and sets 0. Its cooldown of -1 starts none, so the 8 begins
        // at the release.
        SkillRow& shield = t[14];
        shield.power = 1.0f;
        shield.needStage = 0;
        shield.setStage = 1;
        SkillRow& release = t[15];
        release.needStage = 1;
        release.setStage = 0;
        release.needsReady = false;  // tried whenever the shield is up
        return t;
    }();
    return rows;
}

constexpr DebugRow debugRow(int key, DebugAction action, int kind = 0, bool hostOnly = false) {
    DebugRow r;
    r.vk = key;
    r.action = action;
    r.kind = kind;
    r.hostOnly = hostOnly;
    return r;
}

const std::vector<DebugRow>& debugRows() {
    static const std::vector<DebugRow> rows = [] {
        using A = DebugAction;
        std::vector<DebugRow> t = {
            debugRow(vk::letter('V'), A::KnockBack),
            debugRow(vk::letter('I'), A::Trap, 1),
            debugRow(vk::letter('O'), A::Trap, 2),
            debugRow(vk::letter('P'), A::Trap, 4),
            debugRow(vk::letter('A'), A::Enemy, 0, true),
            debugRow(vk::letter('S'), A::Enemy, 2, true),
            debugRow(vk::letter('D'), A::Enemy, 3, true),
            debugRow(vk::letter('F'), A::Enemy, 4, true),
            debugRow(vk::letter('G'), A::Enemy, 1, true),
            debugRow(vk::letter('H'), A::Enemy, 5, true),
            debugRow(vk::letter('J'), A::Enemy, 9, true),
            debugRow(vk::letter('K'), A::Enemy, 11, true),
            debugRow(vk::letter('L'), A::Enemy, 12, true),
            debugRow(vk::letter('Z'), A::Teleport),
            debugRow(vk::letter('X'), A::Item, 0, true),
            debugRow(vk::Space, A::Refresh),
            debugRow(vk::numpad(8), A::ZoomIn),
            debugRow(vk::numpad(2), A::ZoomOut),
            debugRow(vk::numpad(1), A::Bounds),
            debugRow(vk::digit(8), A::RandomItem),
            debugRow(vk::digit(9), A::Item, 6),
        };
        // These go by position in the list above, so a row added before them means new indices
        // here.
        t[3].mask = 1;                  // P: the trap shoots one way
        t[12].affinity = AffinityBlack;  // L: always BLACK
        t[15].whenHeld = true;          // SPACE
        return t;
    }();
    return rows;
}

// Effect 1 counts with any remaining time other than 0, effect 2 only above 0.
bool isStunned(const Human& hero) { return hero.effects[1].remaining != 0.0f || hero.effects[2].remaining > 0.0f; }

bool isLeftReleased() {
    const InputState& in = inputState();
    // True only in the single frame where the button goes from down to up.
    return in.currentKeys[vk::LeftButton] == 0 && in.previousKeys[vk::LeftButton] == 1;
}

bool chatBoxOpen() { return chatConsole().chatBoxShown; }

Vec2 pointOf(CastPoint p, Vec2 hero, Vec2 mouse, Vec2 ally) {
    switch (p) {
        case CastPoint::Hero: return hero;
        case CastPoint::Mouse: return mouse;
        // A direction, not a point: hero (100, 50) and mouse (130, 90) give (30, 40).
        case CastPoint::MouseFromHero: return mouse - hero;
        case CastPoint::Ally: return ally;
    }
    return hero;
}

void cast(int skillId, int targetId, float power, Vec2 origin, Vec2 aim) {
    castSkill(skillId, targetId, power, origin.x, origin.y, aim.x, aim.y, hookLocalSlot(), 0);
}

// Holds references, so the steps change lasting state and not copies. selectedSkill is the one in
// heroInput(), which the cursor code reads to decide on the aim marker.
struct Frame {
    Human& hero;
    InputFields& fields;
    Vec2 mouse;
    int& selectedSkill;
};

void moveOrder(Frame& f) {
    Human& hero = f.hero;
    const int state = hero.state;
    if (state != HumanAttacking && state != HumanCasting && !hero.crippled) {
        const Vec2 view = getCamera().position;
        hero.moveTo(f.mouse, view.x, view.y);
        hero.faceHoldTimer = 0.0f;
        sendMoveState(hero, f.mouse);
    }
    // From here on the order counts even if the hero could not move, so a right click cancels an
    // armed skill and a revive walk during an attack or cast as well.
    f.fields.clickCooldown = kMoveRepeat;
    f.selectedSkill = 0;
    f.fields.armedSkill = 0;
    if (f.fields.placeMoveMarker) f.fields.placeMoveMarker(f.mouse);
    hero.reviveWalk = false;
}

void revive(Frame& f) {
    Human& hero = f.hero;
    Human* downed = hookHoveredLiving();
    // A hero already in the reviving state is left alone, so a second click on him does nothing.
    if (!downed || downed->state == HumanReviving) return;
    const int slot = hookPlayerIndexOf(downed);
    const Vec2 at = downed->getPosition();
    // The comparison is strict: a hero who lies 72 across and 96 up is exactly 120 away, and the
    // walk is chosen.
    if (distanceSquared(hero.getPosition(), at) < kReviveReachSquared) {
        cast(60, slot, hero.damage, at, at);
        hero.stopAndSendState();
        return;
    }
    const Vec2 view = getCamera().position;
    hero.moveTo(f.mouse, view.x, view.y);
    // Records what the walk is for. While the flag is set, basicAttack does not attack and another
    // click on a crippled hero does not start a second revive.
    hero.reviveWalk = true;
    hero.reviveTarget = slot;
    sendMoveState(hero, f.mouse);
}

void basicAttack(Frame& f) {
    Human& hero = f.hero;
    const int state = hero.state;
    // worldPress ties the attack to a press that began with no skill selected and not on an item.
    // Holding the button then repeats the attack each time the cooldown is ready.
    if (isCooldownReady(CooldownBasic) && f.selectedSkill == 0 && !hero.reviveWalk && f.fields.worldPress &&
        !hero.crippled && state != HumanCasting && state != HumanReviving && !hero.busy) {
        // attackSpeed serves as the cooldown itself, so a lower value means faster attacks.
        const float cooldown = hero.attackSpeed;  // as it stands at the attack
        const Vec2 at = hero.getPosition();
        cast(basicAttackSkill(hero), hookLocalSlot(), hero.damage, at, f.mouse - at);
        CastingState& c = castingState();
        c.cooldownRemaining[CooldownBasic] = c.cooldownMaximum[CooldownBasic] = cooldown;
        hero.stopAndSendState();
    }
    // Reached without an attack too. Clearing the selection while armedSkill stays set is the sign
    // triggers() waits for, so this is how a left click releases an armed skill.
    f.selectedSkill = 0;
}

bool triggers(const SkillRow& r, const Frame& f, bool quick) {
    const Human& hero = f.hero;
    const CastingState& c = castingState();
    if (r.needsReady && !isCooldownReady(r.key)) return false;
    // A negative needStage means the row works at any stage.
    if (r.needStage >= 0 && c.cooldownStage[static_cast<size_t>(r.key)] != r.needStage) return false;
    const bool pressed = isKeyTriggered(kSkillKeys[static_cast<size_t>(r.key)]) &&
                         hero.skillEnabled[static_cast<size_t>(r.key)];
    if (r.kind == SkillKind::Instant) return pressed;
    if (quick) return pressed;
    // Q sets both the armed and the selected skill to 1. The click sets the selection to 0, and
    // the row with key 0 then matches.
    return f.fields.armedSkill == r.key + 1 && f.selectedSkill == 0;
}

// Casts the row; false when it needed a target the cursor does not show.
bool castRow(const SkillRow& r, Frame& f) {
    Human& hero = f.hero;
    const int target = hookCursorTarget();
    Vec2 ally = hero.getPosition();
    int targetId = 0;
    switch (r.target) {
        case CastTarget::None: break;
        case CastTarget::LocalSlot: targetId = hookLocalSlot(); break;
        case CastTarget::AllySlot: {
            Human* a = hookHoveredLiving();
            // The hero is checked as well as the target, because a crippled controlled hero can
            // give CursorSelf with no hovered hero. Returning here leaves cooldown and stage
            // unchanged.
            if ((target != CursorSelf && target != CursorAlly) || !a) return false;
            ally = a->getPosition();
            targetId = hookPlayerIndexOf(a);
            break;
        }
        case CastTarget::EnemyId: {
            auto& hooks = heroInputHooks();
            if (target != CursorEnemy || !hooks.hoveredEnemyId) return false;
            targetId = hooks.hoveredEnemyId();
            break;
        }
    }
    const Vec2 h = hero.getPosition();
    // A negative power stands for the hero's damage; the shield row sets 1 and is cast with that.
    cast(r.skillId, targetId, r.power < 0.0f ? hero.damage : r.power, pointOf(r.origin, h, f.mouse, ally),
         pointOf(r.aim, h, f.mouse, ally));
    CastingState& c = castingState();
    const size_t k = static_cast<size_t>(r.key);
    if (r.cooldown >= 0.0f) {
        // Remaining and maximum start equal, so the cooldown begins full. In the tutorial a row
        // with 8 gets 4; a row with a negative cooldown never comes here and leaves the slot as it
        // was.
        c.cooldownRemaining[k] = c.cooldownMaximum[k] = hookTutorialActive() ? kTutorialCooldown : r.cooldown;
        hookStartSkillIconCooldown(r.key);
    }
    if (r.setStage >= 0) c.cooldownStage[k] = r.setStage;
    if (r.stopAndSend) hero.stopAndSendState();
    if (r.clearReviveWalk) hero.reviveWalk = false;
    if (r.faceMouse) hero.faceTowards(f.mouse);
    return true;
}

void skillCasts(Frame& f) {
    Human& hero = f.hero;
    if (hero.crippled || hero.state == HumanCasting || hero.busy) return;
    const bool quick = quickCast();
    for (const SkillRow& r : table()) {
        if (r.heroClass != hero.heroClass || !triggers(r, f, quick)) continue;
        // Cleared whether or not the cast succeeds, so a missed target costs the arming but no
        // cooldown. The press of an instant skill has armed its key as well when quick cast is
        // off, and that is undone here.
        f.fields.armedSkill = 0;
        f.selectedSkill = 0;
        castRow(r, f);
        // One cast a frame at most. With quick cast on, raising the shield sets stage 1, and
        // without this return the release row after it would fire on the same key press.
        return;
    }
}

void refresh(Human& hero) {
    CastingState& c = castingState();
    for (int k = 0; k < 4; ++k) {
        c.cooldownRemaining[static_cast<size_t>(k)] = c.cooldownMaximum[static_cast<size_t>(k)] = 0.1f;
        hookStartSkillIconCooldown(k);
    }
    hero.hp = hero.maxHP;
    if (isKeyHeld(vk::Control)) {
        hero.skillEnabled.fill(true);
        hero.skillLocked.fill(false);
        Camera& camera = getCamera();
        // Position and target are set together, which leaves the camera no distance to travel.
        camera.position = camera.target = hero.getPosition();
    } else {
        hero.applyStatusEffect(55, 1.5f, 10.0f);
    }
}

void runDebugRow(const DebugRow& r, Human& hero, Vec2 mouse) {
    auto& hooks = worldHooks();
    Camera& camera = getCamera();
    const bool control = isKeyHeld(vk::Control);
    switch (r.action) {
        // Pushes the hero away from the mouse: a mouse straight to his left gives (1600, 0).
        case DebugAction::KnockBack: hero.knockBack = unit(hero.getPosition() - mouse) * 1600.0f; break;
        case DebugAction::Trap: createTrap(mouse, r.kind, 0.0f, r.mask); break;
        case DebugAction::Enemy: {
            // An affinity fixed in the row wins; otherwise Control chooses white and its absence
            // black.
            const int affinity = r.affinity ? r.affinity : (control ? AffinityWhite : AffinityBlack);
            if (hooks.spawnEnemy) hooks.spawnEnemy(r.kind, mouse, affinity);
            break;
        }
        case DebugAction::Teleport:
            hero.sprite->x = mouse.x;
            hero.sprite->y = mouse.y;
            break;
        case DebugAction::Item:
        case DebugAction::RandomItem: {
            auto& spawn = heroInputHooks().spawnItem;
            // The remainder never reaches 6, so that kind has its own row on digit 9.
            const int kind = r.action == DebugAction::RandomItem ? rand15() % 6 : r.kind;
            if (spawn) spawn(mouse, kind);
            break;
        }
        case DebugAction::Refresh: refresh(hero); break;
        case DebugAction::ZoomIn:
            if (control) {
                camera.zoom += 0.1f;
                camera.targetZoom += 0.1f;
            } else {
                // Doubles the current zoom, not the target: at zoom 1 a second press before the
                // zoom has changed asks for 2 again.
                camera.targetZoom = 2.0f * camera.zoom;
            }
            break;
        case DebugAction::ZoomOut:
            // Zoom keeps to 0.1 and up: at 0 or below the view and its bounds divide by nothing.
            if (control) {
                camera.zoom = std::max(kMinZoom, camera.zoom - 0.1f);
                camera.targetZoom = std::max(kMinZoom, camera.targetZoom - 0.1f);
            } else {
                // A zoom of 0.15 would halve to 0.075 and is held at 0.1.
                camera.targetZoom = std::max(kMinZoom, camera.zoom * 0.5f);
            }
            break;
        case DebugAction::Bounds:
            if (Environment* env = gameWorld().environment)
                camera.setBounds(env->boundLeft, env->boundRight, env->boundBottom, env->boundTop);
            break;
    }
}

}  // namespace

std::span<const SkillRow> skillTable() { return table(); }
std::span<const DebugRow> debugKeyTable() { return debugRows(); }

int basicAttackSkill(const Human& hero) {
    switch (hero.heroClass) {
        case Healer: return 1;
        // The Gunner's attack changes from 2 to 3 for as long as effect 34 has time remaining.
        case Gunner: return hero.effects[34].remaining != 0.0f ? 3 : 2;
        case Mage: return 4;
        default: return 0;
    }
}

HeroInputState& heroInput() {
    static HeroInputState state;
    return state;
}

HeroInputHooks& heroInputHooks() {
    static HeroInputHooks hooks;
    return hooks;
}

void sendMoveState(const Human& hero, Vec2 target) {
    hookSendToPeers(makeHeroStatePacket(hero.heroState(target)));
}

void handleHeroInput(Human& hero, InputFields fields) {
    if (gameWorld().gameEndState != GamePlaying || isStunned(hero) || shellState().menuPage != 0) return;
    Frame f{hero, fields, inputState().mouseWorldPos, heroInput().selectedSkill};
    const int cursor = hookCursorTarget();

    // Comes first so that a right click drops the armed skill before the left button could release
    // it in the same frame.
    if (isKeyHeld(vk::RightButton) && fields.clickCooldown <= 0.0f) moveOrder(f);

    // The click that releases an armed skill still sees it selected here and leaves worldPress
    // unset, so holding the button afterwards does not run on into basic attacks.
    if (isKeyTriggered(vk::LeftButton) && f.selectedSkill == 0 && cursor != CursorItem) fields.worldPress = true;
    if (isLeftReleased() && cursor != CursorItem) fields.worldPress = false;

    // SPACE types into an open chat box instead of pinging.
    if (isKeyTriggered(vk::Space) && !hookTutorialActive() && !chatBoxOpen()) cast(83, 0, 1.0f, f.mouse, f.mouse);

    // Comes before the basic attack: a revive walk begun here sets reviveWalk, which keeps the
    // same click from attacking.
    if (!hero.crippled && hero.state != HumanCasting && !hero.busy && isKeyTriggered(vk::LeftButton) &&
        cursor == CursorCrippled && !hero.reviveWalk)
        revive(f);

    // A click on the HUD never gets to basicAttack, so it neither attacks nor releases an armed
    // skill.
    if (isKeyHeld(vk::LeftButton) && !hookIsOverHudRect(inputState().mouseScreenPos)) basicAttack(f);

    if (chatBoxOpen()) {
        // An open chat box drops an armed skill and ends the input here, so typed letters cast
        // nothing. Moving, reviving and the basic attack above still work.
        if (fields.armedSkill != 0) fields.armedSkill = f.selectedSkill = 0;
        return;
    }

    // Arming comes after basicAttack, so a click in the same frame as the key press does not
    // release the skill just armed. Pressing another ready skill's key switches to that one.
    if (!quickCast() && !hero.busy) {
        for (int k = 0; k < 4; ++k)
            if (isKeyTriggered(kSkillKeys[static_cast<size_t>(k)]) && isCooldownReady(k) &&
                hero.skillEnabled[static_cast<size_t>(k)])
                fields.armedSkill = f.selectedSkill = k + 1;
    }

    skillCasts(f);
}

void handleDebugInput(Human& hero) {
    if (chatBoxOpen() || !debugMode()) return;
    const Vec2 mouse = inputState().mouseWorldPos;
    // Slot 0 counts as the host, and only there do the hostOnly rows run.
    const bool host = hookLocalSlot() == 0;
    for (const DebugRow& r : debugRows()) {
        if (r.hostOnly && !host) continue;
        // Unlike the skills, several debug rows may run in one frame.
        if (r.whenHeld ? isKeyHeld(r.vk) : isKeyTriggered(r.vk)) runDebugRow(r, hero, mouse);
    }
}

void ScreenMainGame::handleInput() {
    if (!localHero) return;
    handleHeroInput(*localHero, InputFields{armedSkill, clickCooldown, worldPress,
                                             [this](Vec2 p) { placeMoveMarker(p); }});
}

void ScreenMainGame::handleDebugKeys() {
    if (localHero) handleDebugInput(*localHero);
}
