// The giant slime: a boss that fights by attack patterns in place of the
// generic AI. On the host a chooser picks, by the slime's phase, a pattern
// of one to four attacks; each is aimed (a target search), fired (one cast)
// and then animated and recovered from. The attack's projectile reports its
// attack number back in its first frame, so every peer animates it.
//
// Also the three target searches only this boss uses.

#include "combat/BossGiantSlime.h"

#include <cmath>

#include "combat/Casting.h"
#include "combat/Enemy.h"
#include "combat/EnemyKinds.h"
#include "combat/EnemyManager.h"
#include "engine/Random.h"
#include "engine/SoundTable.h"
#include "net/PlayerSlots.h"
#include "world/Hooks.h"
#include "world/Human.h"

namespace {

constexpr int kProtectedEffect = 20;  // protected heroes are invisible to enemies

struct Attack {
    int skill;
    float recovery;
};

// Attacks 2 to 9: the skill each is cast as, and the pause after it.
Attack attackOf(int attack) {
    switch (attack) {
    case 2: return {65, 0.4f};
    case 3: return {66, 1.0f};
    case 4: return {68, 2.0f};
    case 5: return {67, 0.5f};
    case 6: return {69, 1.0f};
    case 7: return {72, 1.0f};
    case 8: return {71, 0.3f};
    case 9: return {70, 1.0f};
    default: return {0, 0.0f};
    }
}

// How many attacks a freshly drawn pattern has, by phase.
int patternLength(int phase, int pattern) {
    if (pattern == 0) return 4;  // the volley
    if (pattern == 1 || pattern == 4) return 1;
    if (phase == 1) return 2;
    return 3;
}

// The next attack of a pattern, by the phase now (not the phase it was drawn
// in) and the attacks left; 0 when the pattern has none.
int nextAttack(int phase, int pattern, int count) {
    switch (pattern) {
    case 0:
        if (count == 4) return 4;
        return count >= 1 && count <= 3 ? 2 : 0;
    case 1: return count == 1 ? 3 : 0;
    case 2:
        if (phase == 1) return count == 2 ? 5 : count == 1 ? 6 : 0;
        if (phase == 2) return count == 3 ? 5 : count == 2 ? 8 : count == 1 ? 6 : 0;
        return 0;
    case 3:
        if (phase != 2) return 0;
        return count == 3 ? 5 : count == 2 ? 8 : count == 1 ? 9 : 0;
    case 4: return phase == 2 && count == 1 ? 7 : 0;
    default: return 0;
    }
}

}  // namespace

GiantSlime::GiantSlime(int id, float x, float y, int affinity) : Enemy(id, x, y, EnemyGiantSlime, affinity) {
    setBody(11, 192, 192, 0, 4.0f);
    aura->scaleX = aura->scaleY = 2.2f;
    auraOffset = 100.0f;
    boxWidth = boxHeight = 192.0f;
    radius = 90.0f;
    setAnimations({24, 25, 26, 27, 28, 29, 30, 31, 32, 33});
}

void GiantSlime::updateKind(float dt) {
    if (aliveMode == 1) {
        if (isHost()) {
            choosePattern();
            aimAndFire();
        }
        if (flinchTimer > 0.0f) {
            flinching = true;
            flinchTimer -= dt;
        } else {
            flinching = false;
            hurtTimer = 0.0f;
            state = EnemySpawning;
        }
        if (state == EnemyDead) aliveMode = 2;
        stepHandling(dt);
    } else {
        setAnimation(animationFor(AnimDeathLeft), false);
        if (sprite->finished) fadeOut(dt, 2.0f);
        velocity = knockBack = {0.0f, 0.0f};
    }
    phase = hp > 0.7f * maxHP ? 0 : hp > 0.4f * maxHP ? 1 : 2;
}

// Every change, hurt and death included, makes it flinch.
void GiantSlime::enterState(int) {
    flinchTimer = 0.1f;
    playSound(rand15() % 2 == 0 ? 6 : 5);
}

void GiantSlime::choosePattern() {
    if (attackStep != Idle || attack != 0) return;
    if (!patternActive) {
        pattern = rand15() % (phase == 0 ? 2 : phase == 1 ? 3 : 5);
        count = patternLength(phase, pattern);
        patternActive = true;
        return;
    }
    attack = nextAttack(phase, pattern, count);
    if (attack == 0) {
        patternActive = false;
        return;
    }
    --count;
    attackStep = Aiming;
    if (pattern == 0) moveMode = Hold;
}

// The search of the attack; false to try again next frame.
bool GiantSlime::aim() {
    int slot = 0;
    Human* found = nullptr;
    switch (attack) {
    case 7: case 9: return true;
    case 2:
        found = phase == 0 ? findTargetRanked(attackPoint, false, 2.0f, &slot)
                           : findTargetByHealth(attackPoint, true, 2.0f, &slot);
        break;
    case 3: {
        const int rule = rand15() % 4;
        const int key = rand15() % 4;
        switch (rule) {
        case 0: return findTarget(attackPoint, 2.0f) != nullptr;
        case 1: found = findTargetRanked(attackPoint, key == 0, 2.0f, &slot); break;
        case 2: found = findTargetOfClass(attackPoint, key, 2.0f, &slot); break;
        default: found = findTargetByHealth(attackPoint, key == 0, 2.0f, &slot); break;
        }
        break;
    }
    case 4: case 8: found = findTargetRanked(attackPoint, false, 4.0f, &slot); break;
    case 5: found = findTargetRanked(attackPoint, false, 2.0f, &slot); break;
    case 6: return findTarget(attackPoint, 2.0f) != nullptr;
    default: return false;
    }
    if (found) targetSlot = slot;
    return found != nullptr;
}

void GiantSlime::aimAndFire() {
    if (attackStep != Aiming || !aim()) return;
    attackStep = Firing;
    const int skill = attackOf(attack).skill;
    const Vec2 me = getPosition();
    if (attack == 4 && phase != 0) {
        // Phases 1 and 2 send one at every living hero.
        if (Human* mine = heroOfSlot(0); mine && !mine->crippled) fireAt(skill, 0, mine->getPosition() - me);
        for (int slot = 1; slot < 4; ++slot) {
            Human* hero = heroOfSlot(slot);
            if (isSlotUsed(slot) && hero && !hero->crippled) fireAt(skill, slot, hero->getPosition() - me);
        }
    } else {
        int target = 0;
        if (attack == 4 || attack == 5) target = targetSlot;
        if (attack == 9) target = 3;
        fireAt(skill, target, attackPoint - me);
    }
    targetSlot = 0;
}

void GiantSlime::fireAt(int skill, int target, Vec2 direction) {
    castSkill(skill, target, damage, getX(), getY(), direction.x, direction.y, networkId, 0);
}

// Every peer: the attack animates once its projectile has said which it
// is, then the slime recovers and, from phase 1 on, chases again.
void GiantSlime::stepHandling(float dt) {
    if (attackStep == Animating && animatedAttack != 0) {
        facingLeft = attackPoint.x <= getX();
        setAnimation(animationFor(AnimAttackLeft), false);
        if (sprite->finished) {
            attackStep = Recovering;  // through Animated at once
            recovery = attackOf(animatedAttack).recovery;
        }
    } else if (attackStep == Recovering) {
        if (recovery > 0.0f) {
            setAnimation(animationFor(AnimMoveLeft), true);
            recovery -= dt;
        } else {
            recovery = 0.0f;
            attackStep = Idle;
            attack = 0;
        }
        animatedAttack = 0;
        moveMode = phase == 0 ? Stand : Chase;
    } else if (flinching) {
        setAnimation(animationFor(AnimHurtLeft), false);
    } else {
        setAnimation(animationFor(AnimMoveLeft), true);
    }
    move(dt);
}

void GiantSlime::move(float dt) {
    if (moveMode != Chase) {
        moving = false;
        velocity = {0.0f, 0.0f};
        return;
    }
    if (attackStep != Animating) steer(dt);
    if (!isHost() || animatedAttack != 0) return;
    if (repathTimer <= 0.0f && findTarget(moveTarget, 2.0f)) {
        repathTimer = repathBase + 0.1f * static_cast<float>(rand15()) / 32767.0f;
        requestPath(moveTarget, 1, 1.0f);
    }
    if (findTarget(attackPoint, 0.2f)) {
        velocity = {0.0f, 0.0f};
        moving = false;
    }
}

GiantSlime* asGiantSlime(Enemy* e) {
    return e && e->kind == EnemyGiantSlime ? static_cast<GiantSlime*>(e) : nullptr;
}

namespace {

// The candidates every search shares, in its order: the controlled hero,
// then the shown world heroes but the local slot's; each alive, not
// protected, strictly inside the rectangle of the factor. `better` decides
// whether a later candidate replaces the choice.
template <typename Better>
Human* searchHeroes(const Enemy& e, Vec2& out, float factor, int* slotOut, bool worldToo, Better better,
                    bool localAllowed = true) {
    auto& h = worldHooks();
    const Vec2 me = e.getPosition();
    const float halfW = 512.0f * factor, halfH = 384.0f * factor;
    const int local = hookLocalSlot();
    Human* best = nullptr;
    int bestSlot = 0;
    auto consider = [&](Human* hero, int slot) {
        if (!hero || hero->crippled || hero->effectActive(kProtectedEffect)) return;
        const Vec2 d = hero->getPosition() - me;
        if (!(std::fabs(d.x) < halfW && std::fabs(d.y) < halfH)) return;
        if (best && !better(*hero, *best)) return;
        best = hero;
        bestSlot = slot;
    };
    if (localAllowed && h.controlledHero) consider(h.controlledHero(), local);
    if (worldToo && h.worldHeroes) {
        const std::vector<Human*> heroes = h.worldHeroes();
        for (int slot = 0; slot < 4 && slot < static_cast<int>(heroes.size()); ++slot) {
            Human* hero = heroes[static_cast<size_t>(slot)];
            if (slot == local || !hero || !hero->sprite->active) continue;
            consider(hero, slot);
        }
    }
    if (best) {
        out = best->getPosition();
        if (slotOut) *slotOut = bestSlot;
    }
    return best;
}

}  // namespace

Human* Enemy::findTargetRanked(Vec2& out, bool nearest, float factor, int* slot) {
    const Vec2 me = getPosition();
    return searchHeroes(*this, out, factor, slot, true, [&](const Human& a, const Human& b) {
        const float da = distanceSquared(a.getPosition(), me), db = distanceSquared(b.getPosition(), me);
        return nearest ? da < db : da > db;
    });
}

Human* Enemy::findTargetByHealth(Vec2& out, bool lowest, float factor, int* slot) {
    return searchHeroes(*this, out, factor, slot, true, [&](const Human& a, const Human& b) {
        return lowest ? a.getHP() < b.getHP() : a.getHP() > b.getHP();
    });
}

// The controlled hero counts only when it is of the class; the world heroes
// are looked at only when it is not, and then whatever their class.
Human* Enemy::findTargetOfClass(Vec2& out, int heroClass, float factor, int* slot) {
    auto& h = worldHooks();
    Human* mine = h.controlledHero ? h.controlledHero() : nullptr;
    const bool mineOfClass = mine && mine->heroClass == heroClass;
    const Vec2 me = getPosition();
    return searchHeroes(
        *this, out, factor, slot, !mineOfClass,
        [&](const Human& a, const Human& b) {
            return distanceSquared(a.getPosition(), me) < distanceSquared(b.getPosition(), me);
        },
        mineOfClass);
}

void registerGiantSlime() { registerEnemyKind(EnemyGiantSlime, makeKind<GiantSlime>); }
