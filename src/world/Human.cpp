/*
 * Runs a hero through a state machine: update lets the current state set velocity and timers, then
 * refreshes stats, moves the sprite, runs the status effects, sends a delayed state and last of
 * all picks the animation. Orders such as setState, startCast and moveTo change the state and its
 * data, and the next update acts on them. Falling and getting up pass through cripple,
 * advanceRevive and completeRevive, which share the crippled flag, the tombstone pointer and the
 * fill of the revive bar. Other peers are reached through cast requests and hero state packets; a
 * received state enters by applyHeroState.
 */
#include "world/Human.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Camera.h"
#include "engine/Helpers.h"
#include "engine/ShellState.h"
#include "levels/LevelFile.h"
#include "world/Environment.h"
#include "world/NavGrid.h"
#include "world/Props.h"

// The function-local static is built at the first call, so hooks can be installed whatever the
// order in which other globals are initialised.
HeroStatsHooks& heroStatsHooks() {
    static HeroStatsHooks hooks;
    return hooks;
}

namespace {

// An unset hook, a failed lookup and a NaN or infinite entry all give the fallback, so the base
// stats start out finite.
float talentEntry(int entry, float fallback) {
    auto& hooks = heroStatsHooks();
    float v = 0.0f;
    if (hooks.talentAttribute && hooks.talentAttribute(entry, v) && std::isfinite(v)) return v;
    return fallback;
}

// log2(1 / (1 - r)) for a damage-reduction fraction below 1.
float defenceFromReduction(float r) { return r < 1.0f ? std::log2(1.0f / (1.0f - r)) : 0.0f; }

bool finite(float v) { return std::isfinite(v); }

}  // namespace

// The mask keeps the class within 0 to 3 (5 becomes 1), because it is added to the sprite number
// and to the talent entry numbers below.
Human::Human(bool isLocal_, int heroClass_) : isLocal(isLocal_), heroClass(heroClass_ & 3) {
    const int c = heroClass;
    sprite.acquire(6 + c, 192, 192, 0, 0.0f, 0.0f, 1.0f);
    sprite->offsetX = 0.0f;
    sprite->offsetY = 28.0f;
    sprite->play(idleAnimLeft, true);
    sprite->secondsPerFrame = 0.1f;
    boxHeight = boxWidth = 18.0f;
    radius = 20.0f;
    collisionFlags = 7;
    // A Knight reuses the cast animations 5 and 6 for its attack and gets a reach of 90 instead of
    // the default 500.
    if (c == Knight) {
        attackAnimLeft = 5;
        attackAnimRight = 6;
        attackRange = 90.0f;
    }
    // Each stat has a block of four entries, one per class: 192 health, 196 damage reduction, 200
    // attack speed, 204 speed. The reduction is turned into a logarithm: 0.5 gives a defence of 1,
    // and damage divided by 2 to that power is halved.
    baseMaxHP = baseHP = talentEntry(192 + c, 100.0f);
    baseDefence = defenceFromReduction(talentEntry(196 + c, 0.0f));
    baseDamage = 1.0f;
    baseSpeed = talentEntry(204 + c, 200.0f);
    baseAttackSpeed = talentEntry(200 + c, 1.0f);
    // The live values start as copies of the base ones. recomputeStats later rebuilds defence,
    // damage and the two speeds from the base, so a lasting change has to go into the base fields.
    maxHP = baseMaxHP;
    hp = maxHP;
    defence = baseDefence;
    damage = baseDamage;
    speed = baseSpeed;
    attackSpeed = baseAttackSpeed;

    reviveBarFill.acquire(23, 256, 32, 2, 0.0f, 0.0f, 1.0f);
    // The width of the fill is the revive progress itself, from 0 to 1; no other field holds it.
    reviveBarFill->scaleX = 0.0f;
    reviveBarFill->scaleY = 1.4f;
    reviveBarFill->layer = 91;
    reviveBarFill->active = false;
    reviveBarFrame.acquire(23, 256, 32, 0, 0.0f, 0.0f, 1.0f);
    reviveBarFrame->scaleY = 1.4f;
    reviveBarFrame->layer = 90;
    reviveBarFrame->active = false;
}

Human::~Human() = default;

// The bare transition: it touches neither timers nor velocity, so callers that need those reset do
// it themselves or go through setState.
void Human::changeState(int s) {
    if (state == HumanReviving && s != HumanReviving)
        std::printf("CHANGE FROM reviving to something else: %d\n", s);
    previousState = state;
    state = s;
}

void Human::setState(int s) {
    // The hold timer counts down only in the idle state, so going idle lets it run on while any
    // other state ends it.
    if (s != HumanIdle && animHoldTimer > 0.0f) animHoldTimer = 0.0f;
    if (s == HumanIdle) velocity = {0.0f, 0.0f};
    changeState(s);
}

// castTimer decides how long the casting state lasts: update counts it down and goes idle once it
// is below zero. The hero stands still meanwhile, because the velocity is cleared here and the
// casting state doesn't set a new one.
void Human::startCast(int skillId) {
    if (animHoldTimer > 0.0f) animHoldTimer = 0.0f;
    const int before = state;
    changeState(HumanCasting);
    velocity = {0.0f, 0.0f};
    switch (skillId) {
    case 34: case 35: case 37: case 42:
        castTimer = 0.3f;
        break;
    case 38: case 39: case 43: case 45: case 47: case 49: case 50: case 51: case 52: case 54:
        castTimer = 0.35f;
        break;
    case 48:
        castTimer = 0.15f;
        animHoldTimer = 0.3f;
        break;
    case 57:
        castTimer = 0.0f;
        break;
    // castTimer stays as it is, so the state lasts for whatever time is already in it.
    case 36:
        break;
    default:
        // A cast without a motion of its own leaves a running one to finish:
        // the skill it follows in the queue still waits out its cast time.
        if (before != HumanCasting) castTimer = 0.0f;
        // A walk interrupted this way goes on, since walk sets the velocity anew in the next
        // update. previousState is left at HumanCasting.
        setState(before);
        break;
    }
}

// Drops the route but not the state or velocity: a walking hero turns idle in the next walk, which
// finds the path empty.
void Human::stop() {
    moveTarget = getPosition();
    path.clear();
}

HeroStateMsg Human::heroState(Vec2 target) const {
    HeroStateMsg m;
    m.x = getX();
    m.y = getY();
    m.velocityX = velocity.x;
    m.velocityY = velocity.y;
    m.pushX = knockBack.x;
    m.pushY = knockBack.y;
    m.moveTargetX = target.x;
    m.moveTargetY = target.y;
    // getHP reports 0 for a crippled hero whatever hp holds.
    m.health = getHP();
    // The view centre travels along because moveTo on the receiving side hands it to findPath in
    // place of that peer's own camera.
    Vec2 view = getCamera().position;
    m.viewCentreX = view.x;
    m.viewCentreY = view.y;
    m.slot = hookLocalSlot();
    return m;
}

void Human::sendState(Vec2 target) {
    auto& hooks = worldHooks();
    if (hooks.sendToPeers) hooks.sendToPeers(makeHeroStatePacket(heroState(target)));
}

void Human::stopAndSendState() {
    stop();
    if (syncFlag) sendState(getPosition());
}

void Human::setHPAndSync(float value) {
    setHP(value);
    // The packet waits for update to run the delay out, so several health changes before then
    // share one packet. Each call restarts the delay.
    if (syncFlag) syncDelay = 0.01f;
}

void Human::playAnimation(int animationId, bool loop, float frameTime) {
    // updateAnimation asks for an animation every frame; without this return it would restart each
    // time and stay at its beginning. A new frame time therefore takes hold only when the
    // animation changes.
    if (sprite->animation == animationId) return;
    sprite->play(animationId, loop);
    sprite->secondsPerFrame = frameTime;
}

void Human::faceTowards(Vec2 point) {
    // For 0.8 s walk leaves the facing alone, so a hero that turned to a point while walking
    // doesn't turn straight back.
    faceHoldTimer = 0.8f;
    facingLeft = !(point.x - getX() > 0.0f);
}

void Human::walk(float dt) {
    Vec2 direction = unit(moveTarget - getPosition());
    velocity = direction * speed;
    const float step = speed * dt;
    // Within one step of the target the direction can flip from frame to frame, so the facing is
    // kept there.
    if (distanceSquared(moveTarget, getPosition()) > step * step && faceHoldTimer <= 0.0f)
        facingLeft = !(velocity.x > 0.0f);
    // The last waypoint is erased in the frame whose move reaches it, so the stop comes one frame
    // later, after that move has been carried out.
    if (path.empty()) {
        velocity = {0.0f, 0.0f};
        changeState(HumanIdle);
        // The controlled hero has stopped: the others learn where it stands
        // now, not with the next periodic state, and as a stop, so that a
        // copy that went another way (a lost order) stands there too.
        if (isLocal) stopAndSendState();
        return;
    }
    // At speed 200 and dt 0.1 a step is 20 units. A last waypoint 10 units away then gives a
    // velocity of 100, which covers exactly those 10 units. With dt 0 the step is 0 and the strict
    // comparison fails, so the division by dt isn't reached.
    if (distanceSquared(path.front(), getPosition()) < step * step) {
        // This frame's move ends on the last waypoint, not up to a step past
        // it: else where a hero comes to stand depends on each peer's frame
        // rate, and an order to a point nearer than a step overshoots it.
        if (path.size() == 1) velocity = (path.front() - getPosition()) / dt;
        path.erase(path.begin());
        if (!path.empty()) moveTarget = path.front();
    }
}

// With syncFlag set the hero follows a searched path; without it the target becomes the only
// waypoint and the hero walks straight there. An empty path afterwards makes the next walk go
// idle.
void Human::moveTo(Vec2 target, float viewX, float viewY) {
    if (animHoldTimer > 0.0f) animHoldTimer = 0.0f;
    changeState(HumanWalking);
    if (syncFlag) {
        Vec2 view = isLocal ? getCamera().position : Vec2(viewX, viewY);
        // A search that could not run leaves the old path, which was smoothed already.
        if (findPath(getPosition(), path, 1, 1.0f, target.x, target.y, view.x, view.y)) smoothPath(path);
    } else {
        path.assign(1, target);
    }
    // moveTarget is the waypoint being walked to, not the end of the order; walk moves it on as
    // waypoints are passed.
    if (!path.empty()) moveTarget = path.front();
}

void Human::updateAnimation() {
    AnimatedSprite& s = *sprite;
    const int current = s.animation;
    const int castAnim = facingLeft ? castAnimLeft : castAnimRight;
    // The animation's frame time is handed on unchanged, so the switch to the cast animation keeps
    // the current pace.
    if (current == 20 && animHoldTimer > 0.0f) {
        playAnimation(castAnim, false, s.secondsPerFrame);
        return;
    }
    // These animations are left to play while they match the facing; once the hero turns, the
    // state below chooses again.
    if ((current == 22 && facingLeft) || (current == 23 && !facingLeft) ||
        (((current == 20 && facingLeft) || (current == 21 && !facingLeft)) && animHoldTimer > 0.0f))
        return;
    switch (state) {
    case HumanIdle:
    case HumanReviving:
        playAnimation(facingLeft ? idleAnimLeft : idleAnimRight, true, 0.5f);
        break;
    case HumanWalking:
        playAnimation(facingLeft ? walkAnimLeft : walkAnimRight, true, 0.1f);
        break;
    case HumanAttacking:
        // attackSpeed scales the time per frame, so a smaller value is faster: 0.5 gives 0.05 s
        // per frame. The attack doesn't loop, and its end is what returns the hero to idle; no
        // timer does.
        playAnimation(facingLeft ? attackAnimLeft : attackAnimRight, false, 0.1f * attackSpeed);
        if (s.finished && (s.animation == attackAnimLeft || s.animation == attackAnimRight)) {
            velocity = {0.0f, 0.0f};
            changeState(HumanIdle);
            previousState = HumanAttacking;
        }
        break;
    case HumanCasting:
        playAnimation(castAnim, false, 0.12f);
        break;
    case HumanCrippled:
        playAnimation(crippledAnim, true, 0.1f);
        break;
    default:
        break;
    }
}

// Health raises multiply: two of 0.1 turn 100 into 121. Reductions add as logarithms: 0.5 twice
// gives a defence of 2, so a quarter of the damage remains. The hero is healed to full, and
// bonuses from running effects are missing until the next recomputeStats.
void Human::applyTalentBonus(float hpRaise, float reduction) {
    baseMaxHP *= 1.0f + hpRaise;
    baseHP = baseMaxHP;
    baseDefence += defenceFromReduction(reduction);
    maxHP = baseMaxHP;
    hp = maxHP;
    defence = baseDefence;
    damage = baseDamage;
    speed = baseSpeed;
    attackSpeed = baseAttackSpeed;
}

// Only compares the pointer with the props still in the environment and never follows it, so it
// may be called after the stone has been destroyed.
Props* Human::liveTombstone() const {
    if (!tombstone) return nullptr;
    auto& hooks = worldHooks();
    Environment* env = hooks.environment ? hooks.environment() : nullptr;
    if (!env) return nullptr;
    for (const auto& p : env->props)
        if (p.get() == tombstone) return tombstone;
    return nullptr;
}

void Human::update(float dt) {
    auto& hooks = worldHooks();
    // 1. Close enough to a downed ally: start the revive.
    if (reviveWalk && reviveTarget >= 0 && hooks.worldHeroes) {
        auto heroes = hooks.worldHeroes();
        Human* ally = reviveTarget < static_cast<int>(heroes.size()) ? heroes[reviveTarget] : nullptr;
        // 14400 is 120 squared, which avoids a square root.
        if (ally && distanceSquared(ally->getPosition(), getPosition()) < 14400.0f) {
            CastRequest cast;
            cast.skillId = 60;
            cast.targetId = reviveTarget;
            cast.power = damage;
            cast.x = cast.dx = ally->getX();
            cast.y = cast.dy = ally->getY();
            cast.casterId = hookLocalSlot();
            hookCastSkill(cast);
            stopAndSendState();
            // Without this the revive cast would go out again every frame while the ally is near.
            reviveWalk = false;
            playAnimation(facingLeft ? idleAnimLeft : idleAnimRight, true, 0.5f);
        }
    }

    // Once the game has ended, states, movement and effects stand still; only the delayed packet,
    // the animation and the facing timer below go on.
    if (hookGameEndState() == 0) {
        switch (state) {
        case HumanIdle:
            animHoldTimer -= dt;
            velocity = {0.0f, 0.0f};
            break;
        case HumanWalking:
            walk(dt);
            break;
        case HumanAttacking:
            velocity = {0.0f, 0.0f};
            // The route is dropped too, so no old path is left once the attack is over.
            stop();
            break;
        case HumanCasting:
            castTimer -= dt;
            if (castTimer < 0.0f) {
                velocity = {0.0f, 0.0f};
                changeState(HumanIdle);
                previousState = HumanCasting;
            }
            break;
        case HumanReviving:
            std::printf(" isdead: %d %d\n", hookPlayerIndexOf(this), crippled);
            // A reviver can be in this state as well, with crippled at 0; only the downed hero
            // advances the bar.
            if (crippled == 7) advanceRevive(dt);
            break;
        // This state lasts a single update: it hides the health bar and goes idle. From then on
        // the crippled flag, not the state, marks the hero as down.
        case HumanCrippled:
            stop();
            velocity = {0.0f, 0.0f};
            hpBarBack->scaleX = hpBarScale;
            showHealthBar(false);
            changeState(HumanIdle);
            previousState = HumanCrippled;
            break;
        default:
            break;
        }

        // Outside level byte 1 the enabled flags are derived from the locks each frame, so a skill
        // can be held back only through skillLocked.
        if (shellState().LevelByte != 1)
            for (int i = 0; i < 4; ++i) skillEnabled[i] = !skillLocked[i];

        if (!crippled) {
            updateHealthBar(dt);
            sprite->layer = layerFromY(getY(), getCamera().position.y);
            if (sprite->active) {
                // Tops the bar's timer up to at least 0.4 s each frame, which outweighs the
                // countdown in updateHealthBar and keeps a hero's bar visible.
                showHealthBar(true);
                recomputeStats();
            }
            // Only the controlled hero's peer announces its fall, once.
            if (hp > 0.0f) crippleSent = false;
            if (hp <= 0.0f && isLocal && !crippleSent) {
                // The fall is only requested here. crippled may still be 0 in the following
                // frames, so this flag is what stops the cast from repeating.
                crippleSent = true;
                CastRequest cast;
                cast.skillId = 63;
                cast.targetId = hookLocalSlot();
                cast.casterId = hookLocalSlot();
                hookCastSkill(cast);
            }
        } else if (Props* stone = liveTombstone()) {
            // Without a mouse hook the point lies far outside the world, so the stone doesn't
            // count as hovered.
            Vec2 mouse = hooks.mouseWorld ? hooks.mouseWorld() : Vec2(1.0e9f, 1.0e9f);
            float reach = 85.0f * getCamera().zoom;
            stone->sprite->frame = distanceSquared(mouse, getDrawPosition()) < reach * reach ? 8 : 0;
            sprite->x = stone->getX();
            // Taking offsetY off undoes the offsetY that cripple added to the stone's place, so
            // the hidden hero comes back to where it fell.
            sprite->y = stone->getY() - sprite->offsetY;
        }

        // While effect 1 or 2 runs, a new walk order loses its path here and turns idle at the
        // next walk.
        if (effects[1].remaining != 0.0f || effects[2].remaining != 0.0f) stop();
        // Movement comes before the effects, so their visuals and damage numbers use this frame's
        // position.
        integrateMovement(dt);
        updateStatusEffects(dt);
    }

    // A negative value means nothing is due. Running after the movement, the packet carries the
    // position just reached.
    if (syncDelay >= 0.0f) {
        syncDelay -= dt;
        if (syncDelay < 0.0f) sendState(moveTarget);
    }
    updateAnimation();
    faceHoldTimer -= dt;
}

void Human::showReviveBar(bool show) {
    reviveBarFrame->active = show;
    reviveBarFill->active = show;
    if (show) {
        reviveBarFrame->x = reviveBarFill->x = getX();
        reviveBarFrame->y = reviveBarFill->y = getY() - 70.0f;
    } else {
        std::printf("REVIVE STOPPED!!!\n");
        // Hiding the bar throws the progress away, so the next revive starts from nothing.
        reviveBarFill->scaleX = 0.0f;
    }
}

void Human::advanceRevive(float dt) {
    // Each earlier revive adds a second: after two it takes 5 s, and a dt of 0.1 then adds 0.02 to
    // the bar.
    const float seconds = 3.0f + timesRevived;
    float scale = reviveBarFill->scaleX + dt / seconds;
    std::printf("reviveBar->SetScaleX: %f\n", scale);
    if (scale >= 1.0f) {
        scale = 1.0f;
        std::printf("MY REVIVE TIMER IS: %d\n", static_cast<int>(seconds));
        // Every peer may advance its bar, but only the downed player's own peer asks for the
        // revive to complete.
        if (hookPlayerIndexOf(this) == hookLocalSlot()) {
            CastRequest cast;
            cast.skillId = 62;
            cast.targetId = hookLocalSlot();
            cast.casterId = hookLocalSlot();
            cast.power = 1.0f;
            hookCastSkill(cast);
        }
    }
    reviveBarFill->scaleX = scale;
    // Shifts the fill left by about half its missing width, so it grows from the left end of the
    // frame. At scale 0.5 and a frame width of 256 that is about 59.5 units.
    reviveBarFill->x = reviveBarFrame->x - (1.0f - scale) * reviveBarFrame->frameWidth * 0.465f;
}

void Human::pushBackRevive(float amount) {
    if (state != HumanReviving) return;
    // A reviver has no progress of its own, so the amount is passed to the heroes it is raising.
    // Those are crippled and take the branch below; skipping this hero keeps the call from
    // recursing into itself.
    if (!crippled) {
        auto& hooks = heroStatsHooks();
        if (hooks.revivedBy)
            for (Human* downed : hooks.revivedBy(this))
                if (downed && downed != this) downed->pushBackRevive(amount);
        return;
    }
    // An amount of 150 takes a tenth off the bar, which never drops below empty.
    reviveBarFill->scaleX = std::max(0.0f, reviveBarFill->scaleX - amount / 1500.0f);
}

void Human::cripple() {
    if (crippled) return;  // one fall at a time
    auto& hooks = worldHooks();
    const int slot = hookPlayerIndexOf(this);
    // Slot 0 acts as host. It alone counts the death and writes the chat lines, so they aren't
    // repeated by each peer.
    const bool host = hookLocalSlot() == 0;
    if (host && hooks.addDeath) hooks.addDeath(slot);
    hp = 0.0f;
    // Whoever fell, the local player's skills come back almost at once.
    if (hooks.resetLocalCooldowns) hooks.resetLocalCooldowns();
    setState(HumanCrippled);
    // Effects go before the stats are rebuilt: update doesn't recompute while the hero is down, so
    // leftover bonuses would stay in the stats.
    clearStatusEffects();
    recomputeStats();
    stop();
    velocity = {0.0f, 0.0f};
    // Hidden by alpha and not deactivated; the sprite still carries the hero's position.
    sprite->alpha = 0.0f;
    if (Environment* env = hooks.environment ? hooks.environment() : nullptr) {
        float zoom = getCamera().zoom;
        tombstone = env->addProps(19, 64, 64, 0, getX(), getY() + 384.0f / zoom, getX(), getY() + sprite->offsetY,
                                  2.0f, 0, 0);
        tombstone->glideSpeed *= 3.0f;
        tombstone->sprite->layer = 101;
    }
    crippled = 7;
    if (host && hooks.addChatLineToAll) {
        std::string name = hooks.playerName ? hooks.playerName(slot) : std::string();
        hooks.addChatLineToAll(name + " has been Crippled.", 0xFFFF0000u);
        hooks.addChatLineToAll("Click on his TOMBSTONE to REVIVE him.", 0xFFFF8002u);
    }
}

void Human::completeRevive() {
    crippled = 0;
    crippleSent = false;
    hp = maxHP;
    sprite->alpha = 1.0f;
    reviveBarFrame->active = false;
    reviveBarFill->active = false;
    std::printf("REVIVE STOPPED!!!\n");
    reviveBarFill->scaleX = 0.0f;
    velocity = {0.0f, 0.0f};
    changeState(HumanIdle);
    // A found stone proves that the environment hook is set and returns an object, so the call
    // below needs no check of its own.
    if (Props* stone = liveTombstone()) {
        auto& hooks = worldHooks();
        hooks.environment()->removeProps(stone);
    }
    tombstone = nullptr;
    // The cap of 4 limits a later revive to 7 s.
    if (timesRevived < 4) ++timesRevived;
    std::printf("COUNT OF REVIVE TIMES!: %d\n", timesRevived);
    // The magnitude is log2 of about 100, roughly 6.64 extra defence, so for 1.5 s damage is
    // divided by about 100 on top of the base defence.
    applyStatusEffect(47, 1.5f, static_cast<float>(std::log(100.00009536752259) / std::log(2.0)));
}

void Human::applyHeroState(const HeroStateMsg& m) {
    Vec2 at{m.x, m.y};
    // Differences of up to 2 units are ignored, so small drift doesn't make the hero jitter;
    // velocity and push are taken over only together with a new position.
    if (distanceSquared(at, getPosition()) > 4.0f) {
        sprite->x = m.x;
        sprite->y = m.y;
        velocity = {m.velocityX, m.velocityY};
        knockBack = {m.pushX, m.pushY};
    }
    setHP(m.health);
    Vec2 target{m.moveTargetX, m.moveTargetY};
    // An unchanged target doesn't start another path search, and a downed hero takes no walk
    // order.
    if (!(target == moveTarget) && !crippled) moveTo(target, m.viewCentreX, m.viewCentreY);
}

GamePacket makeHeroStatePacket(const HeroStateMsg& payload) {
    auto& hooks = worldHooks();
    return makeGamePacket(hooks.roomId ? hooks.roomId() : 0, payload);
}

bool heroStateAcceptable(const HeroStateMsg& m, int localSlot) {
    if (m.slot < 0 || m.slot > 3 || m.slot == localSlot) return false;
    // A NaN or infinity would enter the position and stay in every later sum, so one bad field
    // rejects the whole message.
    for (float v : {m.x, m.y, m.velocityX, m.velocityY, m.pushX, m.pushY, m.moveTargetX, m.moveTargetY, m.health,
                    m.viewCentreX, m.viewCentreY})
        if (!finite(v)) return false;
    return true;
}
