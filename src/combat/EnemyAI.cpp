// The idle-chase-attack AI that the ordinary kinds share, steering, and the
// animation by state.

#include "combat/Enemy.h"
#include "engine/Random.h"
#include "world/Human.h"

namespace {

// With the default base of 0.5 and a draw of 16384, the delay is about 0.55 s; the random part
// spreads out path requests of enemies that share a base.
float repathDelay(float base) { return base + 0.1f * static_cast<float>(rand15()) / 32767.0f; }

}  // namespace

void Enemy::steer(float dt) {
    const Vec2 d = moveTarget - getPosition();
    velocity = unit(d) * speed;
    const float stepLength = speed * dt;
    // Compares squares, which spares a root. At speed 100 and dt 0.016 the step is 1.6, so a
    // target 1.6 or less away counts as reached; moving on would overshoot it and swing back and
    // forth.
    if (stepLength * stepLength < d.x * d.x + d.y * d.y) {
        moving = true;
        if (velocity.x > 0.0f) facingLeft = false;
        if (velocity.x < 0.0f) facingLeft = true;
    } else {
        moving = false;
        velocity = {0.0f, 0.0f};
    }
}

void Enemy::idleAI(float dt) {
    steer(dt);
    if (isHost() && (repathTimer <= 0.0f || !moving)) {
        // The new move target goes out with the next state change or path.
        if (!findTarget(moveTarget, 2.0f)) wanderTick(dt);
    }
    Vec2 seen;
    if (findTarget(seen, 2.0f) && state != EnemyChase) setState(EnemyChase);
}

void Enemy::chaseAI(float dt, const GenericAI& ai) {
    steer(dt);
    if (isHost()) {
        // The timer is tested first, so moveTarget is left alone while the current path is still
        // fresh. An enemy that has stopped searches wider, at 3.0, before it falls back to
        // wandering.
        if (repathTimer <= 0.0f && findTarget(moveTarget, 2.0f)) {
            repathTimer = repathDelay(repathBase);
            requestPath(moveTarget, ai.pathClearance, ai.pathFactor);
        } else if (!moving) {
            if (findTarget(moveTarget, 3.0f)) {
                repathTimer = repathDelay(repathBase);
                requestPath(moveTarget, ai.pathClearance, ai.pathFactor);
            } else {
                wanderTick(dt);
            }
        }
    }
    Vec2 seen;
    if (!findTarget(seen, 2.0f) && state != EnemyIdle) setState(EnemyIdle);
    if (findTarget(attackPoint, ai.attackEntryFactor)) {
        velocity = {0.0f, 0.0f};
        moving = false;
        if (state != EnemyAttack) setState(EnemyAttack);
    }
}

void Enemy::attackAI(const GenericAI& ai) {
    velocity = {0.0f, 0.0f};
    // The leave factor is larger than the entry factor (0.2 against 0.1 by default), so a hero at
    // the edge does not flip the state every frame.
    if (!findTarget(attackPoint, ai.attackLeaveFactor)) {
        if (state != EnemyChase) setState(EnemyChase);
        return;
    }
    if (attackTimer < 0.0f) {
        attacking = true;
        castFromSelf(ai.attackSkill, attackPoint - getPosition());
        facingLeft = getX() > attackPoint.x;
        attackTimer = attackSpeed;
    }
}

void Enemy::updateGenericEnemy(float dt, const GenericAI& ai) {
    auto step = [&](int s) {
        switch (s) {
        case EnemyIdle: idleAI(dt); break;
        case EnemyChase: chaseAI(dt, ai); break;
        case EnemyAttack: attackAI(ai); break;
        default: break;
        }
    };
    if (state == EnemyIdle || state == EnemyChase || state == EnemyAttack) {
        // A stun skips the whole step and also holds the hurt countdown below.
        if (!isStunned()) step(state);
    } else if (state == EnemyHurt && !isStunned()) {
        hurtTimer -= dt;
        if (hurtTimer < 0.0f) {
            setState(previousState);
            hurtTimer = hurtDuration;
        } else if (!ai.hurtPauses) {
            // The state is still EnemyHurt here, so a transition inside the step ends the hurt
            // before its timer does.
            step(previousState);
        }
    }
    updateAnimation(dt);
}

void Enemy::updateAnimation(float dt) {
    // Death is exempt, since returning here would skip the fade that removes the enemy.
    if (isStunned() && state != EnemyDead) {
        setAnimation(animationFor(AnimHurtLeft), false);
        return;
    }
    const int shown = state == EnemyHurt ? previousState : state;
    switch (shown) {
    case EnemyIdle:
    case EnemyChase: setAnimation(animationFor(AnimMoveLeft), true); break;
    case EnemyAttack: {
        const int attack = animationFor(AnimAttackLeft);
        // The finished flag counts only while the attack animation is the one loaded; otherwise it
        // could belong to the previous one.
        if (attacking && sprite->animation == attack && sprite->finished) attacking = false;
        if (attacking)
            setAnimation(attack, false);
        else
            setAnimation(animationFor(AnimStandLeft), true);
        break;
    }
    case EnemySpawning: setAnimation(animationFor(AnimStandLeft), true); break;
    case EnemyHurt: setAnimation(animationFor(AnimHurtLeft), false); break;
    case EnemyDead: {
        setAnimation(animationFor(AnimDeathLeft), false);
        // From alpha 1 at rate 2, the fade reaches the 0.1 cutoff after about 0.45 s.
        if (sprite->finished) fadeOut(dt, 2.0f);
        break;
    }
    default: break;
    }
}
