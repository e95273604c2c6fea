/*
 * Keeps what heroes and enemies have in common: clamped health with its bar, movement with a
 * decaying push, timed status effects and the stats derived from them. applyStatusEffect fills a
 * slot of the effects table, updateStatusEffects runs it down and applies healing or damage, and
 * endEffect empties it. recomputeStats adds the active magnitudes to the base values, so it has to
 * run again after effects change. Defence is a base-2 logarithm: damage is divided by 2 to its
 * power, so each added point halves it.
 */
#include "world/LivingThings.h"

#include <algorithm>
#include <cmath>

#include "engine/DamageNumbers.h"

namespace {

// f(u) of the attack-rate factors: 1 at 0, 1 / (u + 1) above, 1 - u below.
float rateFactor(float u) {
    // Both branches meet at 1 and stay above 0. A value of 1 gives 0.5 and a value of -0.5 gives
    // 1.5; for heroes the result scales the time per attack frame, so a smaller one is faster.
    if (u == 0.0f) return 1.0f;
    return u > 0.0f ? 1.0f / (u + 1.0f) : 1.0f - u;
}

bool anyActive(const LivingThings& t, std::initializer_list<int> ids) {
    for (int id : ids)
        if (t.effectActive(id)) return true;
    return false;
}

// Where an effect's visual sits above the sprite; the draw offset y otherwise.
float visualHeight(int id, float h, float offsetY) {
    switch (id) {
    case 1: case 4: case 18: case 23: case 26: case 40: return 0.8f * h;
    case 2: return 60.0f;
    case 15: case 51: case 53: case 54: return 75.0f;
    default: return offsetY;
    }
}

// The height counts only for the spawn; from the next updateStatusEffects on, visualHeight places
// the visual.
struct StartVisual {
    int effect;      // VisualEffectId, -1 none
    int height;      // 0 at y, 1 at 0.8 h, otherwise that many units
    uint32_t tint;   // 0 none
};

StartVisual startVisual(int id) {
    switch (id) {
    case 1: return {31, 1, 0};
    case 2: return {31, 60, 0};
    case 4: return {45, 1, 0};
    case 5: return {36, 0, Tint::Acid};
    case 6: case 8: return {49, 0, Tint::Poison};
    case 9: return {50, 0, Tint::Venom};
    case 15: case 53: return {39, 75, 0};
    case 18: return {42, 1, 0};
    case 19: return {34, 0, 0};
    case 20: case 47: case 50: return {33, 0, 0};
    case 22: return {40, 0, 0};
    case 23: return {32, 1, 0};
    case 24: case 25: case 28: case 29: return {37, 0, Tint::Frost};
    case 26: return {43, 1, 0};
    case 30: case 32: return {35, 0, 0};
    case 31: case 52: return {44, 0, 0};
    // With no visual effect, this one shows by its tint alone.
    case 40: return {38, 1, 0};
    case 42: return {41, 0, 0};
    case 44: return {-1, 0, Tint::Stone};
    case 48: return {60, 0, Tint::Bleed};
    case 51: return {51, 75, 0};
    case 54: return {52, 75, 0};
    default: return {-1, 0, 0};
    }
}

}  // namespace

LivingThings::LivingThings() {
    shadow.acquire(20, 64, 64, 0, 0.0f, 0.0f, 1.0f);
    shadow->scaleX = 1.8f;
    shadow->scaleY = 1.2f;
    shadow->alpha = 0.6f;
    shadow->layer = 25;
    // The three bars share one place and differ in layer: the fill covers the lag bar, which
    // covers the back. The lag bar is built for enemies too but stays inactive there.
    auto bar = [this](PooledSprite& s, int frame, int layer) {
        s.acquire(23, 256, 32, frame, 0.0f, 0.0f, 1.0f);
        s->scaleX = hpBarScale;
        s->scaleY = 0.5f;
        s->layer = layer;
        s->active = false;
    };
    bar(hpBarBack, 5, 104);
    bar(lagBar, 7, 105);
    bar(hpBarFill, 7, 106);
}

void LivingThings::setHP(float value) {
    // Written as a negation so that NaN, which fails every comparison, ends up as 0 like a
    // negative value.
    if (!(value > 0.0f)) value = 0.0f;
    hp = value > maxHP ? maxHP : value;
}

void LivingThings::showHealthBar(bool show) {
    hpBarBack->active = show;
    hpBarFill->active = show;
    if (!isEnemy) lagBar->active = show;
    hpBarBack->scaleX = hpBarScale;
    // Showing never shortens a longer time that is still running; hiding clears it.
    hpBarTimer = show ? std::max(hpBarTimer, 0.4f) : 0.0f;
}

void LivingThings::updateHealthBar(float dt) {
    // A unit without maximum health gets an empty bar instead of a division by zero.
    const float ratio = maxHP > 0.0f ? hp / maxHP : 0.0f;
    if (hpBarFill->active) {
        hpBarFill->scaleX = hpBarScale * ratio;
        hpBarTimer -= dt;
        if (hpBarTimer <= 0.0f) {
            hpBarBack->active = false;
            hpBarFill->active = false;
            if (!isEnemy) lagBar->active = false;
            hpBarBack->scaleX = hpBarScale;
            hpBarTimer = 0.0f;
        }
    }
    const float x = getX();
    auto leftAligned = [this, x](Sprite& s, float y) {
        // A narrower bar is moved left by nearly half the missing width, which keeps its left end
        // in place: at half fill the shift is 0.24 of the full width.
        s.x = x - s.frameWidth * (hpBarScale - s.scaleX) * 0.48f;
        s.y = y;
    };
    if (isEnemy) {
        float y = getY() + sprite->offsetY + hpBarOffset;
        hpBarBack->x = x;
        hpBarBack->y = y;
        leftAligned(*hpBarFill, y);
    } else {
        hpBarBack->frame = 0;
        hpBarFill->frame = 2;
        float y = getY() + sprite->offsetY + 80.0f;
        hpBarBack->x = x;
        hpBarBack->y = y;
        leftAligned(*hpBarFill, y);
        const float target = hpBarScale * ratio;
        // The lag bar shows recent losses. In state 0 it follows rising health at once; a drop
        // starts the wait of state 1, and state 2 then shrinks it by 0.135 of scale per second.
        // Hits during the shrinking only lower the target and don't start another wait.
        switch (lagState) {
        case 0:
            if (lagBar->scaleX > target) {
                lagState = 1;
                lagTimer = lagDelay;
                lagWaitDone = false;
            } else {
                lagBar->scaleX = target;
            }
            break;
        case 1:
            if (!lagWaitDone && lagTimer > 0.0f) lagTimer -= dt;
            if (lagTimer <= 0.0f) {
                lagState = 2;
                lagWaitDone = true;
            }
            break;
        default:
            // Having passed the target it goes back to state 0, which sets it to the exact value
            // in the next frame.
            if (lagBar->scaleX < target) lagState = 0;
            else lagBar->scaleX -= 0.135f * dt;
            break;
        }
        leftAligned(*lagBar, y);
    }
    shadow->active = sprite->active;
    shadow->x = x;
    shadow->y = getY() - 18.0f;
}

void LivingThings::integrateMovement(float dt) {
    // The push is kept apart from velocity, so it decays by itself even though the states
    // overwrite velocity every frame. At dt 0.02 it loses 14 percent, so 100 becomes 86.
    Vec2 v = velocity + knockBack;
    sprite->x += v.x * dt;
    sprite->y += v.y * dt;
    // A frame longer than 1/7 s would carry the decay past zero, and from 2/7 s
    // on flip the push and grow it each frame: it stops at zero instead.
    knockBack -= knockBack * std::min(7.0f * dt, 1.0f);
}

float LivingThings::getStatusEffectTime(int id) const {
    return id >= 0 && id < kStatusEffectCount ? effects[id].remaining : 0.0f;
}

void LivingThings::clearStatusEffects() {
    for (StatusEffect& e : effects) {
        e.remaining = 0.0f;
        e.magnitude = 0.0f;
        e.visual.end();
        // The handle is emptied after the visual ends, so later calls for this slot don't go to
        // the old visual.
        e.visual = {};
    }
    sprite->colour = Tint::None;
}

void LivingThings::applyStatusEffect(int id, float seconds, float magnitude) {
    // Slot 0 exists in the table but can't be applied.
    if (id <= 0 || id >= kStatusEffectCount) return;
    StatusEffect& e = effects[id];
    // An effect that is still running is merged by its own rule and keeps its visual; nothing is
    // spawned and the tint isn't set again.
    if (e.remaining > 0.0f) {
        const float before = e.remaining;
        switch (id) {
        case 1: case 2:
            // The longer time wins and the first magnitude stays.
            e.remaining = std::max(e.remaining, seconds);
            break;
        case 3: case 21: case 23: case 24: case 25: case 28: case 29: case 32:
            // The longer application replaces time and magnitude together; a shorter one is
            // ignored even if it is stronger.
            if (seconds > e.remaining) {
                e.remaining = seconds;
                e.magnitude = magnitude;
            }
            break;
        case 11:
            // Magnitudes add up only while the remaining time still equals the new one, as for
            // applications before any time has run off: 10 and 10 for the same duration give 20.
            // Later the new magnitude replaces the old.
            e.magnitude = e.remaining == seconds ? e.magnitude + magnitude : magnitude;
            e.remaining = seconds;
            break;
        case 15: case 18: case 26: case 30:
            // Only the time is renewed, even to a shorter one; the magnitude stays.
            e.remaining = seconds;
            break;
        default:
            e.remaining = seconds;
            e.magnitude = magnitude;
            break;
        }
        if (e.remaining != before) e.visual.setLife(e.remaining);
        return;
    }
    e.remaining = seconds;
    e.magnitude = magnitude;
    // Stops the unit at once, as a velocity set earlier would otherwise still move it.
    if (id == 1) velocity = {0.0f, 0.0f};
    StartVisual v = startVisual(id);
    // Effects 20, 47 and 50 get no visual when their time isn't positive.
    if (v.effect >= 0 && !((id == 20 || id == 47 || id == 50) && !(seconds > 0.0f))) {
        float dy = v.height == 0 ? 0.0f : (v.height == 1 ? 0.8f * hpBarOffset : static_cast<float>(v.height));
        EffectHandle h = spawnEffect(v.effect, {getX(), getY() + dy}, {0.0f, 0.0f}, 0);
        // The effect works without a visual if none could be spawned.
        if (h) {
            h.setLife(seconds);
            e.visual = h;
        }
    }
    // The newest colouring effect wins; when one ends, endEffect chooses among those still
    // running.
    if (v.tint != 0) sprite->colour = v.tint;
}

void LivingThings::endEffect(int id) {
    // The slot is cleared before a tint is chosen, so the choice rests on the other effects.
    // Resetting a tick timer below makes the next application wait a full second for its first
    // number.
    StatusEffect& e = effects[id];
    e.remaining = 0.0f;
    e.magnitude = 0.0f;
    e.visual.end();
    e.visual = {};
    uint32_t& tint = sprite->colour;
    // The tint left once a colouring effect ends: the strongest one still running.
    auto remainingTint = [this]() {
        if (anyActive(*this, {6, 8})) return Tint::Poison;
        if (anyActive(*this, {24, 28, 29})) return Tint::Frost;
        if (effectActive(9)) return Tint::Venom;
        if (effectActive(48)) return Tint::Bleed;
        return Tint::None;
    };
    switch (id) {
    case 3: tickTimers[6] = 0.0f; break;
    case 4: tickTimers[7] = 0.0f; break;
    case 5:
        tickTimers[2] = 0.0f;
        tint = effectActive(25) ? Tint::Frost : Tint::None;
        break;
    case 6: tickTimers[3] = 0.0f; tint = remainingTint(); break;
    case 8: tickTimers[4] = 0.0f; tint = remainingTint(); break;
    case 9: tickTimers[5] = 0.0f; tint = remainingTint(); break;
    case 48: tickTimers[8] = 0.0f; tint = remainingTint(); break;
    case 11: tickTimers[1] = 0.0f; break;
    case 12: case 13: case 14: case 15: case 16: case 53:
        // The healing effects share one timer, which goes back to zero only when the last of them
        // has ended; otherwise the number for the others would be delayed.
        if (!anyActive(*this, {12, 13, 14, 15, 16, 53})) tickTimers[0] = 0.0f;
        break;
    case 24: tint = remainingTint(); break;
    case 25: tint = effectActive(5) ? Tint::Acid : Tint::None; break;
    case 28: case 29:
        if (anyActive(*this, {24, 28, 29})) tint = Tint::Frost;
        else if (effectActive(6)) tint = Tint::Poison;
        else if (effectActive(9)) tint = Tint::Venom;
        else if (effectActive(48)) tint = Tint::Bleed;
        else tint = Tint::None;
        break;
    default: break;
    }
}

float LivingThings::reducedRate(float magnitude) const {
    float r = magnitude;
    // Only damage is weakened by defence; a negative rate, which heals, passes this step
    // unchanged. Then effect 46 takes off its magnitude without being used up here: a rate of 20
    // at defence 1 with a magnitude of 4 leaves 6.
    if (magnitude > 0.0f) r = magnitude / std::exp2(defence);
    if (effectActive(46)) r = std::max(0.0f, r - effects[46].magnitude);
    return r;
}

void LivingThings::applyRate(float rate, float dt) {
    // Effect 42 turns damage into healing of the same size; a rate that already heals is left
    // alone.
    if (effectActive(42) && rate > 0.0f) rate = -rate;
    setHP(hp - rate * dt);
}

void LivingThings::updateStatusEffects(float dt) {
    const int kind = getEnemyKind();
    // Enemies of kinds 11 and 12 lose effect time twice as fast, so 4 s last 2 s.
    const bool fastWear = isEnemy && (kind == 11 || kind == 12);
    for (int id = 0; id < kStatusEffectCount; ++id) {
        StatusEffect& e = effects[id];
        if (!(e.remaining > 0.0f)) continue;
        e.remaining -= dt;
        if (fastWear) e.remaining -= dt;
        e.visual.setPosition({getX() + sprite->offsetX, getY() + visualHeight(id, hpBarOffset, sprite->offsetY)});
        // Effects that run out end before any healing or damage below, so they no longer act in
        // this frame.
        if (e.remaining <= 0.0f) endEffect(id);
    }

    const Vec2 at = getPosition();
    // Advances a tick timer; true once per accumulated second.
    auto tick = [this, dt](int timer) {
        tickTimers[timer] += dt;
        if (tickTimers[timer] > 1.0f) {
            // Subtracting keeps the fraction, so the pace doesn't drift: 1.03 leaves 0.03. A call
            // counts at most one second, and any surplus waits for later frames.
            tickTimers[timer] -= 1.0f;
            return true;
        }
        return false;
    };
    // The clamp comes first because converting a float outside the range of int is undefined.
    // Fractions are cut towards zero, so 0.9 becomes 0.
    auto number = [](float v) { return static_cast<int>(std::trunc(std::clamp(v, -1.0e9f, 1.0e9f))); };
    // Numbers of damage dealt to an enemy ride on it; the others stand where they appeared.
    PopupTarget target{getAffinity(), getDrawPosition(), {sprite->scaleX, sprite->scaleY}};
    auto popup = [&](int amount, int kind, bool attached) {
        spawnDamagePopup(kind, amount, attached ? &target : nullptr, at.x, at.y);
    };

    // 1. Healing over time (never turned into damage).
    if (hp > 0.0f && anyActive(*this, {12, 13, 14, 15, 53, 16})) {
        float sum = 0.0f;
        for (int id : {12, 13, 14, 15, 53, 16})
            if (effectActive(id)) sum += effects[id].magnitude;
        setHP(hp + sum * dt);
        // tick stands first so that its timer advances even when the sum is too small to show a
        // number.
        if (tick(0) && number(sum) != 0) popup(number(sum), PopupHealing, false);
    }
    // Plain damage over time, numbers for enemies only (5, then 3 and 4 below).
    auto plainDot = [&](int id, int timer) {
        // Health is tested again for each effect, because an earlier one may have brought it to 0
        // in this same frame.
        if (!(hp > 0.0f) || !effectActive(id)) return;
        float r = effects[id].magnitude;
        // The magnitude goes in as it is, so neither defence nor effect 46 weakens this damage.
        applyRate(r, dt);
        if (tick(timer) && isEnemy) popup(number(r), PopupDamageDealt, true);
    };
    // Damage over time through defence and shield (8, 6, 9, 48).
    auto reducedDot = [&](int id, int timer) {
        if (!(hp > 0.0f) || !effectActive(id)) return;
        applyRate(reducedRate(effects[id].magnitude), dt);
        // The health was already taken above; this call supplies the number to show. It also has
        // effects of its own: once per second it draws on the pool of effect 46 and, for the local
        // hero with effect 41, sends a cast.
        if (tick(timer)) popup(number(adjustIncomingDamage(effects[id].magnitude)), PopupDamageTaken, false);
    };
    plainDot(5, 2);
    reducedDot(8, 4);
    reducedDot(6, 3);
    reducedDot(9, 5);
    plainDot(3, 6);
    plainDot(4, 7);
    // Ignores defence like the plain kind, but shows its number for heroes as well as enemies.
    if (hp > 0.0f && effectActive(11)) {
        float r = effects[11].magnitude;
        applyRate(r, dt);
        if (tick(1)) popup(number(r), PopupDamageTaken, false);
    }
    reducedDot(48, 8);
}

// Works out what a hit costs and leaves hp to the caller, but it isn't a pure calculation: it can
// use up the pool of effect 46 and send a cast.
float LivingThings::adjustIncomingDamage(float amount) {
    float d = amount / std::exp2(defence);
    // However high the defence, a hit counts at least 1 before the rules below: 40 at defence 2
    // gives 10, and 3 gives 1.
    if (d < 1.0f) d = 1.0f;
    if (isEnemy) {
        const float balance = hookBalanceValue();
        const int affinity = getAffinity();
        // White takes nothing below 50.5 and black nothing above 49.5, so between the two, as at
        // 50, neither can be hurt.
        if ((affinity == AffinityWhite && balance < 50.5f) || (affinity == AffinityBlack && balance > 49.5f)) d = 0.0f;
    } else if (effectActive(41) && hookPlayerIndexOf(this) == hookLocalSlot()) {
        CastRequest cast;
        cast.skillId = 44;
        cast.targetId = 0;
        cast.power = d * effects[41].magnitude;
        cast.x = cast.dx = getX();
        cast.y = cast.dy = getY();
        cast.casterId = hookLocalSlot();
        cast.affinity = 0;
        hookCastSkill(cast);
    }
    // A negative result means healing. Returning here leaves the pool of effect 46 untouched.
    if (effectActive(42)) return -(d * effects[42].magnitude);
    if (effectActive(46)) {
        float& pool = effects[46].magnitude;
        // With a pool of 30, a hit of 12 leaves 18 and costs nothing, while a hit of 40 empties
        // the pool and 10 get through.
        if (d <= pool) {
            pool -= d;
            return 0.0f;
        }
        float rest = d - pool;
        pool = 0.0f;
        return rest;
    }
    return d;
}

void LivingThings::recomputeStats() {
    // An inactive effect counts as 0, so the sums need no conditions. They start from the base
    // values each time, so calling this repeatedly doesn't pile bonuses up.
    auto m = [this](int id) { return effectActive(id) ? effects[id].magnitude : 0.0f; };
    // Stacked slows stop a unit; they never send it backwards.
    auto speedOf = [this](float factor) { return std::max(0.0f, factor) * baseSpeed; };
    // Enemies and heroes read different effect ids, so an id from the other list leaves these
    // stats unchanged.
    if (isEnemy) {
        defence = baseDefence + m(44) + m(17) + m(18);
        damage = (1.0f + m(40) + m(39)) * baseDamage;
        speed = speedOf(1.0f + m(30) + m(25) + m(23) + m(27) + m(43) + m(26) + m(49));
        attackSpeed = rateFactor(m(37)) * rateFactor(m(36)) * rateFactor(m(35)) * baseAttackSpeed;
    } else {
        defence = baseDefence + m(22) + m(19) + m(21) + m(50) + m(47);
        // Damage bonuses add up before multiplying: 0.2 and 0.3 give 1.5 times the base.
        damage = (1.0f + m(55) + m(51) + m(38)) * baseDamage;
        speed = speedOf(1.0f + m(32) + m(31) + m(33) + m(24) + m(29) + m(28) + m(7) + m(10) + m(52));
        // Attack factors multiply instead: two magnitudes of 1 give a quarter of the base. Effect
        // 52 counts both here and in the speed above.
        attackSpeed = rateFactor(m(34)) * rateFactor(m(52)) * baseAttackSpeed;
    }
}
