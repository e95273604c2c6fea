#include "harness/lib/Bot.h"

#include <cmath>
#include <limits>

#include "combat/Casting.h"
#include "combat/EnemyManager.h"
#include "combat/Projectile.h"
#include "combat/SkillExecutor.h"
#include "combat/TalentAttributes.h"
#include "engine/InputState.h"
#include "game/GameWorld.h"
#include "game/HeroInput.h"
#include "game/Inventory.h"
#include "game/Item.h"
#include "game/ScreenMainGame.h"
#include "game/TessarandelBar.h"
#include "levels/WaveLevel.h"
#include "platform/keys.h"
#include "world/Human.h"

namespace harness {

namespace {

namespace vk = plat::vk;

constexpr int kSkillKeys[4] = {vk::letter('Q'), vk::letter('W'), vk::letter('E'), vk::letter('R')};
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kDraining = 6;  // the drainer's beam state
constexpr float kDrainReach = 360.0f;  // a beam breaks beyond 350: a farther drainer holds no one
constexpr float kFuseWatch = 350.0f;   // an exploder nearer than this comes first
constexpr int kProtect = 37;           // the Knight's heal and shield round itself
constexpr int kReverse = 43;           // the Healer's: damage heals instead for a few seconds
constexpr float kCrowdReach = 300.0f;  // enemies nearer than this push a retreat away
constexpr int kChaserWait = 5 * 60;  // frames it lets a chaser take to come
constexpr float kPotionHeal = 400.0f;  // what a POTION gives back
constexpr float kScreenHalfW = 480.0f, kScreenHalfH = 330.0f;  // keep clicks clear of the edges

// How close a class fights: a little inside its basic attack's range (the
// distance the swing or shot travels), and near enough to click on.
float reachOf(int heroClass) {
    const float range = talentAttributes().basicRange(heroClass);
    return range > 0.0f ? std::fmin(0.8f * range, 300.0f) : 90.0f;
}

bool hurtable(const Enemy& e, float bar) {
    if (e.affinity == AffinityBlack) return bar <= 49.5f;
    if (e.affinity == AffinityWhite) return bar >= 50.5f;
    return true;
}

// Bosses call help or outlast everything else: the bar follows them first.
bool boss(const Enemy& e) { return e.kind == EnemyWolf || e.kind == EnemyGiantSlime; }

bool fighting(const Enemy& e) { return e.present && e.hp > 0.0f && e.collisionFlags != 0 && e.state != EnemyDead; }

// The back-buffer pixel of a world point, or false when it is off screen.
bool pixelOf(Vec2 world, float& px, float& py) {
    Vec2 p = world;
    worldToScreen(p);
    if (std::fabs(p.x) > kScreenHalfW || std::fabs(p.y) > kScreenHalfH) return false;
    if (Self::Inventory::isOverHudRect(p)) return false;  // a click there is the HUD's
    px = 512.0f + p.x;
    py = 384.0f - p.y;
    return true;
}

// Where to step back to from a close enemy: away from it, and from the
// others near, the nearer the more, and, the farther out the hero stands,
// back towards the middle, so it is not cornered.
Vec2 retreatFrom(Vec2 me, Vec2 enemy) {
    Vec2 away = me - enemy;
    away = away * (1.0f / std::fmax(away.length(), 1.0f));
    for (const auto& e : enemyList()) {
        const Vec2 off = me - e->getPosition();
        const float d = off.length();
        if (!fighting(*e) || d >= kCrowdReach || d < 1.0f || (e->getPosition() - enemy).length() < 1.0f) continue;
        away = away + off * ((kCrowdReach - d) / (kCrowdReach * d));
    }
    const float out = me.length();
    if (out > 1.0f) away = away - me * (std::fmin(out / 900.0f, 1.5f) / out);
    return me + away * (200.0f / std::fmax(away.length(), 0.01f));
}

// The skills that heal or shield their caster: Chain Heal, Heal Blast and
// Reverse (damage heals instead), the Knight's Protect, the Mage's Shield.
bool guardSkill(int skillId) {
    return skillId == 39 || skillId == 42 || skillId == 43 || skillId == kProtect || skillId == 50;
}

// How near an enemy must stand for a damage skill to be worth its cooldown;
// 0 for the skills that do no damage (heals, shields, dashes, leaps).
float damageSkillReach(int skillId) {
    switch (skillId) {
    case 34: return 400.0f;  // Hook
    case 35: return 130.0f;  // Stomp, round the hero
    case 38: return 450.0f;  // Innoculate
    case 45: return 550.0f;  // Blast
    case 47: return 550.0f;  // Pierce
    case 49: return 550.0f;  // Rapid: faster shots while something is in range
    case 52: return 550.0f;  // Chain Nova
    case 54: return 450.0f;  // Vortex
    case 57: return 400.0f;  // Flames
    default: return 0.0f;
    }
}

// The nearest slow biter (the Wolf at 140, the big slime at 120, against a
// hero's 270 to 290) standing where it could soon bite: a little beyond the
// rectangle of its attack search (half 512 and 384 units times its factor).
// From the quicker kinds a step back gains little: a shooter fights those
// where it stands.
const Enemy* slowBiterAt(Vec2 me) {
    const Enemy* found = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const auto& e : enemyList()) {
        if (!fighting(*e)) continue;
        float factor = 0.0f;
        if (e->kind == EnemyWolf) factor = 0.3f * 1.7f;   // bite and pounce at 0.3
        else if (e->kind == EnemyBigSlime) factor = 0.25f * 1.7f;  // its strike leaves at 0.25
        if (factor == 0.0f) continue;
        const Vec2 d = e->getPosition() - me;
        if (std::fabs(d.x) >= 512.0f * factor || std::fabs(d.y) >= 384.0f * factor) continue;
        if (d.length() < best) best = d.length(), found = e.get();
    }
    return found;
}

// Blasts about to fall where they can be seen coming: a lob's landing point
// (it flies at 500 a second and bursts 16 s before its life ends), a
// warning mark, which slams 0.85 s after it appears, and the giant slime's
// strike coming at the hero. The nearest one the hero stands in, or false.
// `along` is the shot's heading, (0, 0) for a mark; `falls` the seconds left.
constexpr int kLob = 5, kMark = 17, kStrike = 55;
constexpr float kBlastReach = 160.0f;  // the blasts' 120 and the hero's 20, and a margin
constexpr float kStrikeReach = 115.0f, kStrikeSpeed = 300.0f;  // the giant slime's strike: 80 round, 300 a second

bool blastAt(Vec2 me, Vec2& centre, Vec2& along, float& falls) {
    float best = kBlastReach;
    for (const auto& p : projectileList()) {
        Vec2 at;
        float left = 0.0f;
        if (p->kind == kLob && p->hitsHeroes && p->phase == 0) {
            const float flight = std::fmax(0.0f, std::fmin(p->life, p->lifeSpan - 0.15f) - 16.0f);
            at = p->getPosition() + p->heading * (500.0f * flight);
            left = p->life - 16.0f;
        } else if (p->kind == kMark && p->life > 0.0f) {
            at = p->getPosition();
            left = p->life;
        } else if (p->kind == kStrike && p->hitsHeroes && p->life > 0.0f) {
            // A straight shot: the point of its line nearest the hero, while
            // it comes at the hero and there is time to step aside.
            const Vec2 rel = me - p->getPosition();
            const float ahead = rel.x * p->heading.x + rel.y * p->heading.y;
            left = ahead / kStrikeSpeed;
            if (ahead <= 0.0f || left < 0.25f || left > 2.0f) continue;
            at = p->getPosition() + p->heading * ahead;
            if ((at - me).length() >= kStrikeReach) continue;
        } else {
            continue;
        }
        const float d = (at - me).length();
        if (d < best) best = d, centre = at, along = p->kind == kMark ? Vec2{} : p->heading, falls = left;
    }
    return best < kBlastReach;
}

// Out of a blast: straight away from its centre, or, standing on it (a lob
// aimed at the hero), sideways to its flight, on the side of the arena's middle.
Vec2 escapeFrom(Vec2 me, Vec2 centre, Vec2 along) {
    Vec2 away = me - centre;
    if (away.length() < 30.0f) {
        away = along.length() > 0.0f ? Vec2{-along.y, along.x} : me * -1.0f;
        if (along.length() > 0.0f && (away.x * me.x + away.y * me.y) > 0.0f) away = away * -1.0f;
        if (away.length() < 0.01f) away = {1.0f, 0.0f};
    }
    return centre + away * ((kBlastReach + 70.0f) / away.length());
}

}  // namespace

Bot::Bot(GameHarness& game, BotStyle s) : style(s), game_(game) {}

bool Bot::playUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        step();
    }
    return done();
}

void Bot::step() {
    ScreenMainGame* screen = game_.game();
    Human* hero = screen ? screen->localHero.get() : nullptr;
    if (releaseKey_) {
        game_.keyUp(releaseKey_);
        releaseKey_ = 0;
    }
    if (keyPause_ > 0.0f) keyPause_ -= kFrame;
    if (potionPause_ > 0.0f) potionPause_ -= kFrame;
    if (!hero || hero->crippled || gameWorld().gameEndState != GamePlaying) {
        game_.mouse(512, 384, 0);
        lastButtons_ = 0;
        pendingClick_ = false;
        game_.play(1);
        return;
    }
    const Vec2 me = hero->getPosition();
    const float bar = barState().balanceValue;

    // The nearest enemy, and the nearest one that can be hurt now.
    const Enemy* nearest = nullptr;
    const Enemy* prey = nullptr;
    float nearestD = std::numeric_limits<float>::max(), preyD = nearestD;
    // A drainer's beam holds until the drainer is hurt: that one comes first.
    const Enemy* drain = nullptr;
    // The nearest boss: a Wolf howls only while its slimes are few, so the
    // bot leaves them be and fights the Wolf.
    const Enemy* chief = nullptr;
    float chiefD = nearestD;
    const Enemy* fuse = nullptr;
    float fuseD = nearestD;
    float wolfD = nearestD;  // the nearest Wolf: its pounce holds the hero two seconds
    for (const auto& e : enemyList()) {
        if (!fighting(*e)) continue;
        const float d = (e->getPosition() - me).length();
        if (d < nearestD) nearestD = d, nearest = e.get();
        if (hurtable(*e, bar) && d < preyD) preyD = d, prey = e.get();
        if (e->kind == EnemyDrainer && e->state == kDraining && d < kDrainReach && (!drain || d < (drain->getPosition() - me).length()))
            drain = e.get();
        if (boss(*e) && d < chiefD) chiefD = d, chief = e.get();
        if (e->kind == EnemyWolf) wolfD = std::fmin(wolfD, d);
        if (e->kind == EnemyExploder && d < kFuseWatch && hurtable(*e, bar) && d < fuseD) fuseD = d, fuse = e.get();
    }
    if (!nearest) heldForChaser_ = 0;
    const Enemy* focus = drain ? drain : chief ? chief : nearest;  // whose colour the bar should show
    if (chief && !drain && hurtable(*chief, bar)) prey = chief, preyD = chiefD;
    // An exploder running in blows up at the hero's feet: it dies first.
    if (fuse && !drain) prey = fuse, preyD = fuseD;
    if (drain && hurtable(*drain, bar)) prey = drain, preyD = (drain->getPosition() - me).length();
    // With nothing to hurt, the one in focus all the same: each basic hit
    // moves the bar a step toward its colour, and the bar's drift is slower.
    const bool turning = !prey && focus;
    if (turning) prey = focus, preyD = (focus->getPosition() - me).length();

    unsigned buttons = 0;
    float px = 512, py = 384;
    // A move order by the right button, at most a short walk away (the
    // point must be on screen).
    auto moveTo = [&](Vec2 to) {
        Vec2 d = to - me;
        const float length = d.length();
        if (length > 250.0f) d = d * (250.0f / length);
        if (!style.move || !pixelOf(me + d, px, py)) return false;
        buttons = plat::MouseRight;
        ++counts.moves;
        return true;
    };
    // A left press starts from up: after a held left button, one frame up.
    auto press = [&] {
        if (lastButtons_ & plat::MouseLeft) return;
        buttons = plat::MouseLeft;
    };

    // Potions when hurt, one a press. Damage skills on cooldown keep the
    // skill keys busy: then potions have a pause of their own.
    const auto& inventory = Self::Inventory::inventoryState();
    const bool potionReady = potionPause_ <= 0.0f && (style.damageSkills || keyPause_ <= 0.0f);
    // Hurt by more than a potion heals, with the field empty and more
    // potions lying about: one now makes room for the next.
    bool spare = false;
    if (style.sweep && !nearest && hero->hp < hero->maxHP - kPotionHeal)
        for (const auto& item : itemState().items)
            spare = spare || (item->kind == POTION && !item->taken && item->pickable);
    // A potion heals 400: a big hero drinks before half its hit points are gone.
    const float low = style.sweep ? std::fmax(0.5f * hero->maxHP, hero->maxHP - kPotionHeal - 20.0f) : 0.5f * hero->maxHP;
    // The other draughts (speed, invincibility, double damage, life from
    // hits) are kept for a boss at hand.
    const bool boost = style.boosts && chief && chiefD < 500.0f && hero->hp < 0.85f * hero->maxHP;
    if (style.potions && (hero->hp < low || spare || boost) && !releaseKey_ && !pendingKey_ && potionReady) {
        for (int slot = 0; slot < 2; ++slot) {
            const ItemKind kind = inventory.slots[slot];
            if (kind == NONE || kind > VampiricPotion) continue;
            if (hero->hp >= low && (spare ? kind != POTION : kind == POTION)) continue;
            const int key = '1' + slot;
            game_.keyDown(key);
            releaseKey_ = key;
            potionPause_ = 0.5f;
            if (!style.damageSkills) keyPause_ = 0.5f;
            ++counts.potions;
            break;
        }
    }

    // A skill whose point is the mouse goes off a frame after the mouse has
    // come to that point, so the hero's input reads it there.
    if (pendingKey_ && !releaseKey_) {
        if (pixelOf(clickAt_, px, py)) {
            game_.keyDown(pendingKey_);
            releaseKey_ = pendingKey_;
        }
        pendingKey_ = 0;
        lastButtons_ = 0;
        game_.mouse(px, py, 0);
        game_.play(1);
        return;
    }

    // Out of a blast that is about to fall, before anything else. The order
    // is held until the blast has fallen: another would lead back into it,
    // and the hero's input reads the mouse where it stood the frame before,
    // so an order of one frame would not do.
    Vec2 blast, along;
    float falls = 0.0f;
    if (dodgeFrames_ > 0) {
        --dodgeFrames_;
        ++counts.dodges;
        if (!moveTo(dodgeTo_)) px = 512, py = 384;
        lastButtons_ = buttons;
        game_.mouse(px, py, buttons);
        game_.play(1);
        return;
    }
    if (style.move && style.dodge && !pendingClick_ && blastAt(me, blast, along, falls) &&
        moveTo(escapeFrom(me, blast, along))) {
        dodgeTo_ = escapeFrom(me, blast, along);
        dodgeFrames_ = static_cast<int>(falls * 60.0f) + 6;
        ++counts.dodges;
        lastButtons_ = buttons;
        game_.mouse(px, py, buttons);
        game_.play(1);
        return;
    }

    // With the bar on the wrong side for the enemy in focus, the skill whose
    // essence turns it to that enemy's colour.
    // Hurt, it also casts its skills on itself (the Healer's heal) while they
    // keep the bar on that enemy's side.
    // Otherwise the damage skills go off on cooldown at the enemy it fights,
    // as long as their essence keeps the bar on that enemy's side.
    const bool turnBar = focus && !hurtable(*focus, bar);
    const bool mend = focus && hero->hp < 0.7f * hero->maxHP;
    // Badly hurt with an enemy at hand, a guard goes up whatever it does to the bar.
    // With style.guards, a heal or a shield of any class counts as a guard.
    const bool guard = nearest && nearestD < (style.guards ? 450.0f : 250.0f) &&
                       hero->hp < (style.guards ? style.guardBelow : 0.5f) * hero->maxHP;
    const bool strike =
        style.damageSkills && style.attack && prey && !turning && prey == focus && prey->affinity != AffinityNeutral;
    const bool ready = !releaseKey_ && !pendingClick_ && keyPause_ <= 0.0f && hero->state != HumanCasting;
    // A Wolf at hand may pounce at any moment: Reverse turns the damage of
    // the hold (and of all else meanwhile) into healing.
    const bool brace = style.guards && wolfD < 230.0f;
    if (style.skills && ready && (turnBar || mend || strike || guard || brace)) {
        const Enemy& aim = turnBar || mend || !prey ? *focus : *prey;
        const float wanted = aim.affinity == AffinityBlack ? -1.0f : 1.0f;
        const float aimD = (aim.getPosition() - me).length();
        for (const SkillRow& r : skillTable()) {
            if (r.heroClass != hero->heroClass) continue;
            const bool guarding = (guard && (r.skillId == kProtect || (style.guards && guardSkill(r.skillId)))) ||
                                  (brace && r.skillId == kReverse);
            if (!guarding && skillEssence(r.skillId) * wanted <= 0.0f) continue;
            const float damageReach = damageSkillReach(r.skillId);
            // Protect heals and shields for five seconds: worth its cooldown
            // whenever the hero is hurt and enemies are near.
            const bool shields = r.skillId == kProtect && mend && nearestD < 250.0f;
            const bool useful = turnBar || guarding || shields || (mend && r.target == CastTarget::AllySlot) ||
                                (strike && damageReach > 0.0f && aimD <= damageReach);
            if (!useful) continue;
            if (!isCooldownReady(r.key) || !hero->skillEnabled[static_cast<size_t>(r.key)]) continue;
            // Aimed and targeted skills arm on the key and go off on a click:
            // at the enemy, or at the hero for skills on an ally.
            const Vec2 at = r.target == CastTarget::AllySlot ? me : aim.getPosition();
            // An instant skill at the mouse (Flames) needs the mouse there first.
            const bool mouseFirst = r.kind == SkillKind::Instant && r.origin == CastPoint::Mouse;
            if ((r.kind != SkillKind::Instant || mouseFirst) && !pixelOf(at, px, py)) continue;
            keyPause_ = r.kind == SkillKind::Instant ? 0.3f : 0.6f;
            clickAt_ = at;
            if (mouseFirst) {
                pendingKey_ = kSkillKeys[r.key];
                lastButtons_ = 0;
                game_.mouse(px, py, 0);
                game_.play(1);
                ++counts.skills;
                return;
            }
            game_.keyDown(kSkillKeys[r.key]);
            releaseKey_ = kSkillKeys[r.key];
            pendingClick_ = r.kind != SkillKind::Instant;
            ++counts.skills;
            break;
        }
    }

    if (pendingClick_ && !releaseKey_) {
        // The armed skill goes off on the second frame of a press at its point.
        if (pixelOf(clickAt_, px, py)) {
            if (clickFrames_ == 0) press();
            else buttons = lastButtons_ & plat::MouseLeft;
        }
        if (++clickFrames_ >= 3) pendingClick_ = false, clickFrames_ = 0;
    } else if (!pendingClick_) {
        const float reach = reachOf(hero->heroClass);
        const Item* loot = nullptr;
        if (style.pickUps && (inventory.slots[0] == NONE || inventory.slots[1] == NONE)) {
            // Anywhere on the field once it is empty (the wave arena drops
            // its potions in the middle); else only close by.
            float best = style.sweep && !nearest ? 2000.0f : 400.0f;
            for (const auto& item : itemState().items) {
                if (item->taken || item->dropping || !isInventoryKind(item->kind) || !item->pickable) continue;
                const float d = (item->getPosition() - me).length();
                if (d < best) best = d, loot = item.get();
            }
        }
        const bool calm = !nearest || nearestD > 300.0f;
        if (loot && calm) {
            // A click on it walks there and picks it up.
            if (pixelOf(loot->getPosition(), px, py)) {
                press();
                if (buttons) ++counts.pickUps;
            } else if (style.sweep) {
                moveTo(loot->getPosition());
            }
        } else {
            // A shooter steps back from an enemy at its heels, unless that
            // leads nowhere (a wall, the screen's edge): then it fights.
            // The Wolf's pounce reaches further than a bite: it is kept at a
            // wider distance.
            const bool shooter = hero->heroClass != Knight && style.move;
            const Enemy* threat = shooter ? slowBiterAt(me) : nullptr;
            if (!threat && shooter && nearest && nearestD < style.kiteDistance) threat = nearest;
            if (style.holdFrom > 0 && waveLevelState().waveNumber >= style.holdFrom) threat = nullptr;
            // A draining drainer stands still, and its beam breaks beyond 350:
            // one it cannot hurt now is walked away from, by any class.
            if (drain && !hurtable(*drain, bar) && style.move) threat = drain;
            const bool crowded = threat != nullptr;
            const bool retreated = crowded && moveTo(retreatFrom(me, threat->getPosition()));
            if (!nearest && !loot && style.waits && (me - style.waitAt).length() > 40.0f) {
                moveTo(style.waitAt);  // the field empty: to where it waits for the next
            } else if (retreated || !prey || !style.attack) {
                // nothing more this frame
            } else if (style.waits && preyD > reach && prey->state == EnemyChase && ++heldForChaser_ < kChaserWait) {
                // Waiting, it lets a chaser come to it (walking out to meet
                // one brings the others' eyes on it too), but not for ever:
                // one that is stuck would stall the waves.
            } else if (preyD > reach || !pixelOf(prey->getPosition(), px, py)) {
                moveTo(prey->getPosition());  // out of reach, or off the screen's clickable part
            } else {
                heldForChaser_ = 0;
                // Held on the enemy, the hero attacks whenever it is ready. A
                // press that went to an armed skill starts no attacks, so
                // the button comes up now and then.
                if (++heldFrames_ >= 30) {
                    heldFrames_ = 0;
                } else {
                    if (!(lastButtons_ & plat::MouseLeft)) ++counts.attacks;
                    buttons = plat::MouseLeft;
                }
            }
        }
    }
    lastButtons_ = buttons;
    game_.mouse(px, py, buttons);
    game_.play(1);
}

}  // namespace harness
