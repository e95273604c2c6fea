// The Wolf: the first story level's boss. It chases and bites like a slime,
// pounces on a hero whenever its pounce timer has run out, and howls for two
// slimes of the other colour while fewer than two slimes per Wolf live.

#include "combat/Bosses.h"
#include "combat/Casting.h"
#include "combat/EnemyKinds.h"
#include "combat/EnemyManager.h"
#include "engine/SoundTable.h"
#include "world/Human.h"

namespace {

constexpr int kPounceSkill = 16;
constexpr int kBiteSkill = 7;
constexpr int kHowlLeft = 74, kHowlRight = 75;
constexpr float kPhaseTwoShare = 0.4f;
constexpr float kPhaseTwoInterval = 6.5f;

// The slime's own parameters for idling; the chase and attack reach further.
constexpr GenericAI kSlimeAI{6, 0.1f, 0.2f, 1, 2.0f, false};
constexpr GenericAI kChaseAI{kBiteSkill, 0.25f, 0.3f, 1, 2.0f, false};

int howlAnimation(const Enemy& e) { return e.facingLeft ? kHowlLeft : kHowlRight; }

bool playedOut(const Enemy& e, int animation) { return e.sprite->animation == animation && e.sprite->finished; }

}  // namespace

Wolf::Wolf(int id, float x, float y, int affinity) : Enemy(id, x, y, EnemyWolf, affinity) {
    setBody(57, 256, 256, 0, 1.3f);
    sprite->offsetY = 30.0f;
    aura->scaleX = aura->scaleY = 0.9f;
    auraOffset = 104.0f;
    boxWidth = boxHeight = 64.0f;
    radius = 80.0f;
    hpBarScale = 0.8f;
    hpBarOffset = 110.0f;
    setAnimations({64, 65, 66, 67, 68, 69, 70, 71, 72, 73});
    state = previousState = EnemyIdle;
    bossPhase = 1;
    abilityTimer = 4.5f;  // the pounce timer
}

void Wolf::enterState(int s) {
    if (state == WolfPounce && s != WolfPounce) {
        attacking = false;
        attackTimer = attackSpeed;
        abilityTimer = summonInterval;
    }
    if (state == WolfHowl && s != WolfHowl) sprite->secondsPerFrame = 0.1f;
    switch (s) {
    case WolfHowl:
        playSound(SoundId::Roar);
        summonTimer = 0.0f;
        sprite->secondsPerFrame = 0.2f;
        velocity = {0.0f, 0.0f};
        break;
    case WolfPounce: attackTimer = 2.0f; break;
    default: commonStateEntry(s); break;
    }
}

namespace {

void attack(Wolf& w) {
    w.velocity = {0.0f, 0.0f};
    if (!w.findTarget(w.attackPoint, 0.3f)) {
        w.setState(EnemyChase);
        return;
    }
    const Vec2 at = w.getPosition();
    if (w.abilityTimer < 0.0f) {
        // The pounce cast puts the Wolf into its pounce on every peer.
        if (Enemy::isHost())
            castSkill(kPounceSkill, hookPlayerIndexOf(w.targetHero()), w.damage, at.x, at.y, w.attackPoint.x,
                      w.attackPoint.y, w.networkId, w.affinity);
        w.facingLeft = at.x > w.attackPoint.x;
    } else if (w.attackTimer < 0.0f) {
        w.attacking = true;
        if (Enemy::isHost())
            castSkill(kBiteSkill, 0, w.damage, at.x, at.y, w.attackPoint.x - at.x, w.attackPoint.y - at.y, w.networkId,
                      w.affinity);
        w.facingLeft = at.x > w.attackPoint.x;
        w.attackTimer = w.attackSpeed;
    }
}

void summonSlimes(const Wolf& w) {
    if (!Enemy::isHost()) return;
    const int colour = w.affinity == AffinityWhite ? AffinityBlack : AffinityWhite;
    spawnEnemy(EnemySlime, colour, w.getX() + 50.0f, w.getY());
    spawnEnemy(EnemySlime, colour, w.getX() - 50.0f, w.getY());
}

bool fewSlimes() {
    int slimes = 0, wolves = 0;
    for (const auto& e : enemyList()) {
        slimes += e->kind == EnemySlime;
        wolves += e->kind == EnemyWolf;
    }
    return slimes < 2 * wolves;
}

}  // namespace

void Wolf::updateKind(float dt) {
    // A hurt that began in the pounce goes back to the chase.
    if (previousState == WolfPounce && state != WolfPounce) previousState = EnemyChase;

    const bool stunned = isStunned();
    switch (state) {
    case EnemyHurt:
        hurtTimer -= dt;
        if (hurtTimer < 0.0f) {
            setState(previousState);
            hurtTimer = hurtDuration;
        }
        break;
    case EnemyChase:
        if (!stunned) chaseAI(dt, kChaseAI);
        break;
    case EnemyAttack:
        if (!stunned) attack(*this);
        break;
    case WolfHowl:
    case EnemySpawning: break;
    case WolfPounce:
        if (!stunned) {
            velocity = {0.0f, 0.0f};
            if (attackTimer < 0.0f) setState(EnemyChase);
        }
        break;
    default:
        // Idle, and the death fade, as the slime has them.
        if (!stunned) updateGenericEnemy(dt, kSlimeAI);
        break;
    }
    // Standing, it still plays an intro a level script asked for; else the
    // script that waits for the flag would wait for ever.
    if (state == EnemySpawning && !introDone) {
        const int howl = howlAnimation(*this);
        setAnimation(howl, false);
        if (playedOut(*this, howl)) introDone = true;
        return;
    }
    if (state == EnemySpawning) return;

    summonTimer += dt;
    // A dead Wolf never howls: its summons would outlive it.
    if (summonTimer > 1.5f * summonInterval && state != WolfHowl && state != EnemyDead && hp > 0.0f && fewSlimes())
        setState(WolfHowl);
    if (bossPhase == 1 && hp < kPhaseTwoShare * maxHP) {
        bossPhase = 2;
        summonInterval = kPhaseTwoInterval;
    }
    if (hp > 0.0f) showHealthBar(true);

    // The animation step.
    if (!introDone) {
        const int howl = howlAnimation(*this);
        setAnimation(howl, false);
        if (playedOut(*this, howl)) {
            setState(EnemySpawning);
            introDone = true;
        }
        return;
    }
    if (isStunned() && state != EnemyDead) {
        setAnimation(animationFor(AnimHurtLeft), false);
        return;
    }
    switch (state == EnemyHurt ? previousState : state) {
    case EnemyIdle:
    case EnemyChase: setAnimation(animationFor(AnimMoveLeft), true); break;
    case EnemyAttack: {
        const int bite = animationFor(AnimAttackLeft);
        if (attacking && playedOut(*this, bite)) attacking = false;
        setAnimation(attacking ? bite : animationFor(AnimStandLeft), !attacking);
        break;
    }
    case EnemySpawning: setAnimation(animationFor(AnimStandLeft), true); break;
    case WolfHowl: {
        const int howl = howlAnimation(*this);
        setAnimation(howl, false);
        if (playedOut(*this, howl)) {
            summonSlimes(*this);
            setState(EnemyChase);
        }
        break;
    }
    case WolfPounce: setAnimation(animationFor(AnimAttackLeft), true); break;
    case EnemyDead:
        setAnimation(animationFor(AnimDeathLeft), false);
        if (sprite->finished) fadeOut(dt, 2.0f);
        break;
    default: break;
    }
}

Wolf* asWolf(Enemy* e) { return dynamic_cast<Wolf*>(e); }

void registerWolfKind() { registerEnemyKind(EnemyWolf, makeKind<Wolf>); }
