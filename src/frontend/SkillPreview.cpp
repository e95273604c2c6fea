/*
 * Runs the preview as a small state machine on a countdown timer. Each update first settles which
 * class and skill are shown, then passes through the phases in order with plain ifs, so one call
 * can leave the basic loop, reset, stage a skill and step the world. Staging data comes from
 * skillStaging and is used twice per cycle, once to place the figures and once to make the cast.
 * The enemy, projectile, casting and effect state is global and shared with the game code, so the
 * constructor sets it up, resetSkillPreview empties it between demonstrations and the destructor
 * clears it. open must run before the first update of a newly opened view.
 */
#include "frontend/SkillPreview.h"

#include <cstdio>

#include "combat/Casting.h"
#include "combat/Collision.h"
#include "combat/EnemyManager.h"
#include "combat/Projectile.h"
#include "combat/TalentProfile.h"
#include "engine/Camera.h"
#include "engine/DamageNumbers.h"
#include "engine/Sprite.h"
#include "engine/VisualEffects.h"
#include "frontend/SkillPreviewStaging.h"
#include "combat/TalentAttributes.h"
#include "game/GameWorld.h"
#include "net/PlayerSlots.h"
#include "world/Hooks.h"
#include "world/Human.h"

namespace {

// The timer counts down from the cycle time, so a cast falls due at cycle minus offset: skill 0
// runs 3.2 s with an offset of 0.8, and casts once the timer has dropped to 2.4.
constexpr float kCycleTime[kPreviewSkills + 1] = {3.2f, 4.5f, 4.0f, 4.5f, 4.5f, 4.5f, 6.0f, 5.5f, 4.0f,
                                                  4.5f, 4.5f, 4.0f, 4.8f, 4.5f, 4.2f, 4.5f, 2.5f};
constexpr float kCastOffset[kPreviewSkills + 1] = {0.8f, 0.2f, 0.8f, 0.8f, 0.8f, 0.8f, 0.2f, 1.0f, 0.9f,
                                                   0.8f, 0.8f, 1.4f, 0.3f, 0.8f, 0.5f, 0.2f, 0.2f};

constexpr float kPreviewZoom = 0.75f;
const Vec2 kBasicLoopSpot{-400.0f, 150.0f};

// The basic attack of each class and the point it is aimed at in the loop.
constexpr int kBasicAttack[4] = {0, 1, 2, 4};
// Indexed by class, like kBasicAttack. These are world points; castBasicAttack turns them into
// directions.
const Vec2 kBasicAim[4] = {{-200.0f, 100.0f}, {-200.0f, 150.0f}, {-150.0f, 200.0f}, {-200.0f, 150.0f}};

constexpr int kPierce = 8, kRapid = 11, kShield = 14;
constexpr int kShieldRelease = 51;
constexpr int kShieldSlot = CooldownE;

// The sprite's active flag doubles as the "takes part" flag: advanceWorld updates only heroes that
// pass this test.
bool isShown(const Human& hero) { return hero.sprite->active; }

// A hidden hero is not updated, so its shadow would stay where it was drawn.
void hide(Human& hero) {
    hero.sprite->active = false;
    hero.shadow->active = false;
}

// The cast takes a direction, not a point, and it is not normalised: from (-400, 150) towards
// (-200, 100) it passes (200, -50).
void castBasicAttack(Human& hero, Vec2 aim) {
    const Vec2 h = hero.getPosition();
    const Vec2 d = aim - h;
    castSkill(kBasicAttack[hero.heroClass & 3], 0, hero.damage, h.x, h.y, d.x, d.y, 0, AffinityNeutral);
}

// Sets the local slot to the preview's host slot for one update and puts
// the room's own back however the update ends.
class LocalSlotAsHost {
public:
    // Keeps a reference to the preview's savedLocalSlot. Two of these must not be alive at once on
    // the same field: the inner one would save 0 over the room's real slot, and the outer one
    // would then restore 0.
    explicit LocalSlotAsHost(int32_t& saved) : saved_(saved) {
        saved_ = roomState().localSlot;
        roomState().localSlot = 0;
    }
    ~LocalSlotAsHost() { roomState().localSlot = saved_; }
    LocalSlotAsHost(const LocalSlotAsHost&) = delete;
    LocalSlotAsHost& operator=(const LocalSlotAsHost&) = delete;

private:
    int32_t& saved_;
};

}  // namespace

// The bound includes kPreviewSkills itself, since entry 16 is the basic loop.
float skillCycleTime(int skill) { return skill >= 0 && skill <= kPreviewSkills ? kCycleTime[skill] : 0.0f; }
float skillCastOffset(int skill) { return skill >= 0 && skill <= kPreviewSkills ? kCastOffset[skill] : 0.0f; }

// The game world receives raw pointers to heroes that this object owns, so the heroes have to
// exist before the world is pointed at them and the preview must outlive that link.
SkillPreview::SkillPreview() {
    for (int c = 0; c < 4; ++c) {
        previewHeroes[c] = std::make_unique<Human>(true, c);
        previewHeroes[c]->syncFlag = false;
        hide(*previewHeroes[c]);
    }
    worldHeroes.reserve(4);
    for (int c = 0; c < 4; ++c) {
        auto hero = std::make_unique<Human>(false, c);
        hero->syncFlag = false;
        hide(*hero);
        worldHeroes.push_back(std::move(hero));
    }

    GameWorld& world = gameWorld();
    world.clearGame();
    world.localHero = previewHeroes[0].get();
    // The world keeps the address of the member vector itself, which is one reason the class
    // cannot be copied.
    world.heroes = &worldHeroes;

    Camera& camera = getCamera();
    camera.zoom = camera.targetZoom = kPreviewZoom;

    initEffectPools();
    initEnemies();
    enemyManager().enemySync = false;
    projectileState().reset();
    initDamagePopups();
    resetCasting();
    // Set after resetCasting, so the flag ends up false whatever the reset does to it.
    castingState().castBroadcastEnabled = false;
    installHooks();
}

// The hooks and the game world let go of the heroes before the heroes are deleted; the other way
// round they would still point at freed objects for a moment.
SkillPreview::~SkillPreview() {
    clearEffects(false);
    recycleEffects();
    freeEffectPools();
    clearEnemies();
    clearProjectiles();
    clearDamagePopups();
    resetCasting();
    castingState().castBroadcastEnabled = false;
    worldHooks().reset();
    gameWorld().clearGame();
    for (auto& hero : previewHeroes) hero.reset();
    worldHeroes.clear();
}

// The lambdas capture nothing and read the global state on each call. That is how they see slot 0
// while a LocalSlotAsHost is alive and the room's real slot at other times.
void SkillPreview::installHooks() {
    WorldHooks& h = worldHooks();
    h.localSlot = [] { return static_cast<int>(roomState().localSlot); };
    h.roomId = [] { return roomState().roomId.load(); };
    h.usedSlotCount = [] { return countUsedSlots(); };
    h.controlledHero = [] { return gameWorld().localHero; };
    h.worldHeroes = [] { return worldHeroList(); };
    h.playerIndexOf = [](const LivingThings* hero) {
        return slotOfWorldHero(hero, static_cast<int>(roomState().localSlot));
    };
    installCastingHooks();
}

Human* SkillPreview::controlledHero() const { return gameWorld().localHero; }

// Only sets the fields. The world is cleaned by the next update, when it finds PreviewStart;
// lastStagedPhase 0 matches neither staging, so the basic loop will be entered afresh.
void SkillPreview::open() {
    previewSkill = -1;
    previewPhase = PreviewStart;
    lastStagedPhase = 0;
    previewTimer = kPreviewRestTime;
}

// Leaves the phase, timer and shown skill alone; the caller sets those. Heroes come out hidden,
// and the next staging shows just the ones it needs.
void SkillPreview::resetSkillPreview() {
    auto settle = [](Human& hero) {
        hero.clearStatusEffects();
        hero.stop();
        hero.clearVelocity();
        // What held the hero (a cast, a channel) went with the projectiles.
        hero.setState(HumanIdle);
        hero.busy = false;
        hero.crippled = 0;
        hero.crippleSent = false;
        // Staging multiplies the hero's health by a fraction, so it has to start from full each
        // cycle: at one half, 100 would otherwise become 50, then 25.
        hero.hp = hero.maxHP;
        hero.showHealthBar(false);
        hide(hero);
    };
    for (auto& hero : previewHeroes) settle(*hero);
    for (auto& hero : worldHeroes) settle(*hero);

    for (const auto& enemy : enemyList())
        if (enemy->hp > 0.0f) std::printf("ENEMY DEAD BUT HAS HEALTH: %f\n", enemy->hp);
    enemyList().clear();
    clearProjectiles();
    castingState().castQueue.clear();
    // The enemy this id named has just been removed.
    demonstrationTarget = -1;
    clearEffects(false);
}

// The phase and timer keep their old values until open sets them again.
void SkillPreview::closeSkillPreview(float dt) {
    LocalSlotAsHost asHost(savedLocalSlot);
    resetSkillPreview();
    // Closing gives every sprite of the demonstration back at once: the
    // pools' recycling would free the ended particles over several frames,
    // and the floating numbers would outlive the view.
    initEffectPools();
    initDamagePopups();
    advanceWorld(dt, false);
}

// One step of the preview world. Heroes act first and collisions are checked last, after enemies,
// projectiles and effects have had their update for this frame.
void SkillPreview::advanceWorld(float dt, bool withHeroes) {
    if (withHeroes) {
        for (auto& hero : previewHeroes)
            if (isShown(*hero)) hero->update(dt);
        for (auto& hero : worldHeroes)
            if (isShown(*hero)) hero->update(dt);
    }
    updateEnemies(dt);
    processCasts(dt);
    updateProjectiles(dt);
    updateDamagePopups(dt);
    updateEmitters(dt);
    moveEffects(dt);
    recycleEffects();
    animateSprites(dt);
    checkCollisions();
}

// The timer starts at the full rest time, so the hero stands for 2.5 s before its first attack.
void SkillPreview::enterBasicLoop() {
    Human& hero = *controlledHero();
    hero.sprite->x = kBasicLoopSpot.x;
    hero.sprite->y = kBasicLoopSpot.y;
    hero.stop();
    hero.sprite->active = true;
    previewTimer = kPreviewRestTime;
}

void SkillPreview::updateSkillPreview(float dt, int editedClass, int hoveredRow) {
    LocalSlotAsHost asHost(savedLocalSlot);
    // Keeps the class within 0..3, as it indexes previewHeroes below.
    editedClass &= 3;

    // The hovered skill; a different one leaves this frame with none.
    int hovered = hoveredRow >= 0 && hoveredRow < 4 ? editedClass * 4 + hoveredRow : -1;
    // Going from skill 5 straight to 6 gives -1 in this frame, which resets the scene and returns
    // to PreviewBasicEnter. In the next frame previewSkill is -1, so 6 is accepted and staged.
    if (hovered >= 0 && previewSkill >= 0 && previewSkill != hovered) hovered = -1;
    previewSkill = static_cast<int8_t>(hovered);

    // Another class: its hero takes over and the loop starts again.
    if (controlledHero()->heroClass != editedClass) {
        gameWorld().localHero = previewHeroes[editedClass].get();
        for (auto& hero : previewHeroes) hide(*hero);
        // With no skill set, the rest of this update resets the scene and enters the basic loop
        // for the new hero; a hovered skill is taken up in the next frame.
        previewSkill = -1;
        previewPhase = PreviewStart;
        lastStagedPhase = 0;
        previewTimer = kPreviewRestTime;
    }

    if (previewPhase == PreviewStart) {
        resetSkillPreview();
        previewPhase = PreviewBasicEnter;
    }

    if (previewPhase == PreviewBasicEnter || previewPhase == PreviewBasicLoop) {
        if (lastStagedPhase != PreviewBasicEnter) {
            enterBasicLoop();
            // Also what lets a new skill be staged: the skill block stages on entry only while
            // lastStagedPhase is not PreviewSkillStaged, and each way back from a skill passes
            // through here.
            lastStagedPhase = PreviewBasicEnter;
            previewPhase = PreviewBasicLoop;
        }
        // The phase set here is picked up by the next block in the same update, so no frame is
        // drawn with an empty scene.
        if (previewSkill >= 0) {
            resetSkillPreview();
            previewPhase = PreviewSkillStaged;
        } else {
            previewTimer -= dt;
            if (previewTimer <= 0.0f) {
                previewTimer = kPreviewRestTime;
                Human& hero = *controlledHero();
                castBasicAttack(hero, kBasicAim[hero.heroClass & 3]);
            }
        }
    }

    if (previewPhase == PreviewSkillStaged || previewPhase == PreviewSkillCast) {
        const int skill = previewSkill;
        if (skill < 0) {
            resetSkillPreview();
            previewPhase = PreviewBasicEnter;
        } else {
            const float cycle = skillCycleTime(skill);
            // True only on entry from the basic loop. Later cycles of the same skill are staged
            // again by the timer test below.
            if (lastStagedPhase != PreviewSkillStaged) {
                previewTimer = cycle;
                lastStagedPhase = PreviewSkillStaged;
                stageOrCast(skill, StageSkill);
            }
            previewTimer -= dt;
            // The phase change makes this fire once per cycle, although the timer stays under the
            // threshold afterwards.
            if (previewPhase == PreviewSkillStaged && previewTimer <= cycle - skillCastOffset(skill)) {
                stageOrCast(skill, CastStagedSkill);
                previewPhase = PreviewSkillCast;
            }
            // The end of a cycle, also reached when restartCycle has zeroed the timer. Staging
            // reads the talent level again, so a changed talent shows at once.
            if (previewTimer <= 0.0f) {
                resetSkillPreview();
                previewTimer = cycle;
                stageOrCast(skill, StageSkill);
                previewPhase = PreviewSkillStaged;
            }
            runFollowUps(skill);
        }
    }

    advanceWorld(dt, true);
}

// What a demonstration does between its casts: the Gunner keeps shooting
// around Pierce (at level 3) and Rapid, and the Mage releases its shield.
void SkillPreview::runFollowUps(int skill) {
    Human& hero = *controlledHero();
    CastingState& casting = castingState();
    const float cycle = skillCycleTime(skill);
    const float castAt = cycle - skillCastOffset(skill);

    if ((skill == kPierce && getLiveTalentProfile()->level(kPierce) == 3) || skill == kRapid) {
        // Shots keep clear of both ends of the cycle and of the cast. For Rapid, with a cycle of
        // 4.0 and the cast due at 2.6, they fall while the timer is between 3.75 and 2.9, then
        // from 1.9 down to 0.3.
        const bool window = previewTimer <= cycle - 0.25f && previewTimer > 0.3f;
        const bool awayFromCast = (previewPhase == PreviewSkillStaged && previewTimer - castAt > 0.3f) ||
                                  (previewPhase == PreviewSkillCast && castAt - previewTimer >= 0.7f);
        if (window && awayFromCast && isCooldownReady(CooldownBasic)) {
            castBasicAttack(hero, skill == kPierce ? Vec2{-150.0f, 200.0f} : Vec2{-100.0f, 150.0f});
            // Arms the cooldown that isCooldownReady tests above, so that a shot is not made in
            // every frame of the window.
            casting.cooldownRemaining[CooldownBasic] = casting.cooldownMaximum[CooldownBasic] = hero.attackSpeed;
        }
    }

    // With a cycle of 4.2 and an offset of 0.5 the shield goes up at 3.7 on the timer, and the
    // release follows at 1.45, about 2.25 s later.
    if (skill == kShield && previewPhase == PreviewSkillCast && previewTimer <= 1.45f &&
        casting.cooldownStage[kShieldSlot] == 1) {
        // Disarmed before the target is looked up, so the release is tried once per cycle even
        // when the target has gone.
        casting.cooldownStage[kShieldSlot] = 0;
        if (const Enemy* target = findEnemy(demonstrationTarget)) {
            const Vec2 h = hero.getPosition();
            // Passes the target's position as a point, unlike the direction used for basic
            // attacks.
            castSkill(kShieldRelease, 0, 1.0f, h.x, h.y, target->getX(), target->getY(), 0, AffinityNeutral);
        }
    }
}

// Four skills to a class, so skill 14 goes to the Mage. All four operations end in stageSkill.
void SkillPreview::stageOrCast(int skill, int step) {
    switch (skill / 4) {
    case Knight: stageKnightSkill(skill, step); break;
    case Healer: stageHealerSkill(skill, step); break;
    case Gunner: stageGunnerSkill(skill, step); break;
    default: stageMageSkill(skill, step); break;
    }
}

namespace {

// Works out a staged point at the moment of the cast. FromHero turns a point into a direction:
// (-120, 200) seen from a hero at (-475, 50) becomes (355, 150). Hero and Target ignore the given
// point.
Vec2 castPoint(CastPoint from, Vec2 given, Vec2 hero, Vec2 ally, Vec2 target) {
    switch (from) {
    case CastPoint::Hero: return hero;
    case CastPoint::FromHero: return given - hero;
    case CastPoint::Ally: return ally + given;
    case CastPoint::Target: return target;
    default: return given;
    }
}

}  // namespace

// Places the demonstration (StageSkill) or makes its cast (CastStagedSkill),
// by the staging of the skill at its level in the live profile.
void SkillPreview::stageKnightSkill(int skill, int step) { stageSkill(skill, step); }
void SkillPreview::stageHealerSkill(int skill, int step) { stageSkill(skill, step); }
void SkillPreview::stageGunnerSkill(int skill, int step) { stageSkill(skill, step); }
void SkillPreview::stageMageSkill(int skill, int step) { stageSkill(skill, step); }

void SkillPreview::stageSkill(int skill, int step) {
    // Entry 16, the basic loop, has timings but no staging.
    if (skill < 0 || skill >= kPreviewSkills) return;
    const SkillStaging s = skillStaging(skill, getLiveTalentProfile()->level(skill), talentAttributes());
    Human& hero = *controlledHero();

    if (step == StageSkill) {
        hero.sprite->x = s.hero.x;
        hero.sprite->y = s.hero.y;
        hero.stop();
        hero.sprite->active = true;
        hero.hp *= s.heroHpFraction;
        if (s.heroFacingLeft) hero.facingLeft = true;
        // Ordered after the stop above, which would otherwise end the walk.
        if (s.heroWalks) hero.moveTo(s.walkTo, s.walkTo.x, s.walkTo.y);
        for (const StagedAlly& a : s.allies) {
            Human& ally = *worldHeroes[static_cast<size_t>(a.index & 3)];
            ally.sprite->x = a.position.x;
            ally.sprite->y = a.position.y;
            ally.stop();
            ally.sprite->active = true;
            // Set from the maximum, so unlike the hero's this does not depend on the health left
            // before.
            ally.hp = ally.maxHP * a.hpFraction;
        }
        for (const StagedEnemy& e : s.enemies) {
            const Enemy* enemy = spawnEnemy(e.kind, AffinityNeutral, e.position.x, e.position.y);
            // The id is kept rather than the pointer, so an enemy that has since been removed is
            // found missing by findEnemy instead of being read after its deletion.
            if (enemy && e.target) demonstrationTarget = enemy->networkId;
        }
        return;
    }

    const StagedCast& c = s.cast;
    Vec2 target;
    if (c.originFrom == CastPoint::Target || c.aimFrom == CastPoint::Target || c.targetsMarked) {
        const Enemy* marked = findEnemy(demonstrationTarget);
        if (!marked) return;  // the target fell before its cast
        target = marked->getPosition();
    }
    const Vec2 h = hero.getPosition();
    // Index 2 is the Gunner. It is read for every skill, but castPoint uses it only for points of
    // kind Ally, whose stagings place that ally.
    const Vec2 ally = worldHeroes[2]->getPosition();
    const Vec2 origin = castPoint(c.originFrom, c.origin, h, ally, target);
    const Vec2 aim = castPoint(c.aimFrom, c.aim, h, ally, target);
    const int targetId = c.targetsMarked ? demonstrationTarget : c.targetId;
    castSkill(c.skillId, targetId, 1.0f, origin.x, origin.y, aim.x, aim.y, 0, AffinityNeutral);
    // Faces the point as written in the staging, not the resolved aim, so faceAim only suits a
    // Fixed aim.
    if (c.faceAim) hero.faceTowards(c.aim);
    // Read and cleared by runFollowUps later in the cycle.
    if (c.armShieldRelease) castingState().cooldownStage[kShieldSlot] = 1;
}
