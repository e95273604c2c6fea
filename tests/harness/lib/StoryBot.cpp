#include "harness/lib/StoryBot.h"

#include <cmath>
#include <deque>
#include <limits>
#include <unordered_map>

#include "combat/Casting.h"
#include "combat/EnemyManager.h"
#include "combat/Projectile.h"
#include "combat/TalentAttributes.h"
#include "engine/InputState.h"
#include "game/GameWorld.h"
#include "game/Inventory.h"
#include "game/Item.h"
#include "game/ScreenMainGame.h"
#include "levels/DesertChase.h"
#include "levels/ForestCrystals.h"
#include "levels/WolfForest.h"
#include "platform/keys.h"
#include "world/Human.h"
#include "world/NavGrid.h"
#include "world/Obstacle.h"

namespace harness {

namespace {

constexpr float kEngage = 650.0f;     // a fighting enemy this near is the Bot's
constexpr float kCalm = 300.0f;
constexpr float kCrowded = 130.0f;  // a shooter steps back from an enemy this near       // no pick-ups with an enemy nearer than this
constexpr float kLootReach = 500.0f;  // items it goes for
constexpr float kStepLength = 240.0f;  // how far ahead a move order points
constexpr float kArrived = 96.0f;
constexpr int kRouteFrames = 20;  // frames between route searches

// The practice boards stand by the start: nothing to go back for.
bool fighting(const Enemy& e) {
    return e.present && e.hp > 0.0f && e.collisionFlags != 0 && e.state != EnemyDead && e.kind != EnemyTargetBoard;
}

// The back-buffer pixel of a world point, or false when it is off screen or
// over the HUD.
bool pixelOf(Vec2 world, float& px, float& py) {
    Vec2 p = world;
    worldToScreen(p);
    if (std::fabs(p.x) > 480.0f || std::fabs(p.y) > 330.0f || Self::Inventory::isOverHudRect(p)) return false;
    px = 512.0f + p.x;
    py = 384.0f - p.y;
    return true;
}

float reachOf(int heroClass) {
    const float range = talentAttributes().basicRange(heroClass);
    return range > 0.0f ? std::fmin(0.8f * range, 300.0f) : 90.0f;
}

// The grid cell under p; false when p is off the grid.
bool gridCell(Vec2 p, int& c, int& r) {
    const NavState& s = navState();
    c = static_cast<int>(std::floor((p.x - s.gridLeft) / kNavCell));
    r = static_cast<int>(std::floor((s.gridTop - p.y) / kNavCell));
    return c >= 0 && r >= 0 && c < s.W && r < s.H;
}

// Whether the straight walk from a to b stays on free cells.
bool openLine(Vec2 a, Vec2 b) {
    const NavState& s = navState();
    const float length = (b - a).length();
    for (float t = 0.0f; t <= length; t += kNavCell / 2) {
        const Vec2 p = a + (b - a) * (length > 0.0f ? t / length : 0.0f);
        int c, r;
        if (!gridCell(p, c, r) || s.cells[static_cast<size_t>(r) * s.W + c] <= 0) return false;
    }
    return true;
}

const Enemy* nearestFighting(Vec2 me, float& distance) {
    const Enemy* best = nullptr;
    distance = std::numeric_limits<float>::max();
    for (const auto& e : enemyList()) {
        if (!fighting(*e)) continue;
        const float d = (e->getPosition() - me).length();
        if (d < distance) distance = d, best = e.get();
    }
    return best;
}

// Grid cells from the one at `from` towards `goal` over free cells (eight
// ways, no cut corners); when the goal cannot be reached, to the reached cell
// nearest to it, so the walk ends at a closed gate. Cell centres, `from`'s
// first; empty when `from` is off the grid.
std::vector<Vec2> searchRoute(Vec2 from, Vec2 goal, const std::unordered_map<int, int>& avoid, int now) {
    const NavState& s = navState();
    const int W = s.W, H = s.H;
    if (W < 2 || H < 2 || s.cells.size() != static_cast<size_t>(W) * H) return {};
    auto isFree = [&](int c, int r) {
        if (c < 0 || r < 0 || c >= W || r >= H || s.cells[r * W + c] <= 0) return false;
        const auto a = avoid.find(r * W + c);
        return a == avoid.end() || a->second <= now;
    };
    auto centre = [&](int i) {
        return Vec2{s.gridLeft + (i % W + 0.5f) * kNavCell, s.gridTop - (i / W + 0.5f) * kNavCell};
    };
    int sc, sr;
    if (!gridCell(from, sc, sr)) return {};
    if (!isFree(sc, sr)) {  // pressed against a wall: start from a free neighbour
        bool found = false;
        for (int dr = -1; dr <= 1 && !found; ++dr)
            for (int dc = -1; dc <= 1 && !found; ++dc)
                if (isFree(sc + dc, sr + dr)) sc += dc, sr += dr, found = true;
        if (!found) return {};
    }
    std::vector<int> parent(static_cast<size_t>(W) * H, -1);
    std::deque<int> open{sr * W + sc};
    parent[open.front()] = open.front();
    int best = open.front();
    float bestD = (centre(best) - goal).length();
    while (!open.empty()) {
        const int i = open.front();
        open.pop_front();
        const float d = (centre(i) - goal).length();
        if (d < bestD) bestD = d, best = i;
        if (d < kNavCell * 0.75f) break;
        const int c = i % W, r = i / W;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                if ((!dr && !dc) || !isFree(c + dc, r + dr)) continue;
                if (dr && dc && (!isFree(c + dc, r) || !isFree(c, r + dr))) continue;
                const int n = (r + dr) * W + c + dc;
                if (parent[n] >= 0) continue;
                parent[n] = i;
                open.push_back(n);
            }
    }
    std::vector<Vec2> route;
    for (int i = best;; i = parent[i]) {
        route.push_back(centre(i));
        if (parent[i] == i) break;
    }
    return {route.rbegin(), route.rend()};
}

}  // namespace

StoryBot::StoryBot(GameHarness& game, int levelId)
    : fighter(game, BotStyle{true, true, true, true, false}), game_(game), levelId_(levelId) {
    // The way through each level, east along its gates; a goal without a
    // test is done once reached, the last one is held.
    switch (levelId) {
        case kWolfForestLevelId:
            goals_ = {{{12700, -1776}, nullptr}};
            break;
        case kForestCrystalsLevelId: {
            auto broken = [](int i) {
                return [i] { return forestCrystalsState().keeperSpawners[i].woken && !crystalSpawner(i); };
            };
            goals_ = {{{2816, 1408}, broken(0)},
                      {{5504, 768}, broken(1)},
                      {{9248, 480}, broken(2)},
                      {{kAltarX, kAltarY}, [] { return forestCrystalsState().keeperSummoned; }},
                      {{kAltarX, kAltarY - 200}, nullptr}};
            break;
        }
        case kDesertChaseLevelId:
            goals_ = {{{1000, -192}, nullptr},
                      {{3712, -150}, nullptr},
                      {{7420, -96}, nullptr},
                      {{11072, 1150}, nullptr}};
            break;
        default: break;
    }
}

bool StoryBot::playUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        step();
    }
    return done();
}

bool StoryBot::bossHasCome() const { return bossCame_ || bossHere(); }

bool StoryBot::bossHere() const {
    switch (levelId_) {
        case kWolfForestLevelId: return wolfForestState().wolfId != 0;
        case kForestCrystalsLevelId: return forestCrystalsState().keeperSummoned;
        case kDesertChaseLevelId:
            // Listed from the start, hidden until it first surfaces.
            if (desertChaseState().snakeFirstSurfacing) return false;
            for (const auto& e : enemyList())
                if (e->kind == EnemySnake && e->collisionFlags != 0) return true;
            return false;
        default: return false;
    }
}

const char* StoryBot::doing() const {
    static const char* const names[] = {"idle", "walk", "fight", "spawner", "pick-up", "heal"};
    return names[static_cast<int>(mode_)];
}

void StoryBot::idle() {
    enter(Mode::Idle);
    lastButtons_ = 0;
    game_.mouse(512, 384, 0);
    game_.play(1);
}

// A mode change lets go of the buttons for a frame, so the next press is new.
void StoryBot::enter(Mode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    if (lastButtons_) {
        lastButtons_ = 0;
        game_.mouse(512, 384, 0);
        game_.play(1);
    }
}

const StoryBot::Goal* StoryBot::currentGoal(Vec2 me) {
    while (goal_ + 1 < goals_.size()) {
        const Goal& g = goals_[goal_];
        if (g.done ? !g.done() : (g.at - me).length() > kArrived) break;
        ++goal_;
        routeAge_ = kRouteFrames;
    }
    return goal_ < goals_.size() ? &goals_[goal_] : nullptr;
}

bool StoryBot::wantFight(Vec2 me) const {
    float d;
    return nearestFighting(me, d) && d <= kEngage;
}

bool StoryBot::walkTowards(Vec2 me, Vec2 goal) {
    if (++routeAge_ >= kRouteFrames || (goal - routeGoal_).length() > 1.0f) {
        route_ = searchRoute(me, goal, avoid_, frame_);
        routeAge_ = 0;
        routeGoal_ = goal;
    }
    // The farthest route cell within a step, measured along the route.
    Vec2 to = me;
    float along = 0.0f;
    Vec2 last = me;
    bool ahead = false;
    for (const Vec2& cell : route_) {
        along += (cell - last).length();
        last = cell;
        if (along > kStepLength) break;
        if ((cell - me).length() > kNavCell * 0.5f) to = cell, ahead = true;
    }
    // Walking without getting anywhere: the grid's free cells there are too
    // narrow for the hero. The next cells are left out of the searches for a while.
    if ((me - stuckAt_).length() > 24.0f) {
        stuckAt_ = me;
        stuckFrames_ = 0;
    } else if (++stuckFrames_ >= 45 && ahead) {
        for (const Vec2& p : {to, (to + me) * 0.5f}) {
            int c, r;
            if (gridCell(p, c, r)) avoid_[r * navState().W + c] = frame_ + 30 * 60;
        }
        stuckFrames_ = 0;
        routeAge_ = kRouteFrames;
        ++counts.unstuck;
    }
    if (!ahead) {
        // The last step goes to the goal itself (the altar takes shards
        // only from a hero right at it); a goal off the free cells is as
        // near as it gets.
        const bool goalOnRoute = !route_.empty() && (route_.back() - goal).length() <= kNavCell;
        if (!goalOnRoute || (goal - me).length() <= 24.0f) return false;
        to = goal;
    }
    return moveOrder(to);
}

// The right button held on a point: the hero walks there by its own path.
bool StoryBot::moveOrder(Vec2 to) {
    float px, py;
    if (!pixelOf(to, px, py)) return false;
    enter(Mode::Walk);
    lastOrder = to;
    lastButtons_ = plat::MouseRight;
    game_.mouse(px, py, lastButtons_);
    game_.play(1);
    ++counts.walkFrames;
    return true;
}

// A hurt Healer heals itself: a key arms a heal on an ally (Chain Heal,
// Heal Blast, then Reverse, whichever is ready first), a click on the hero casts it.
bool StoryBot::healSelf(Vec2 me) {
    const Human& hero = *game_.game()->localHero;
    if (healFrame_ == 0) {
        if (hero.heroClass != Healer || hero.hp >= healBelow_ * hero.maxHP || hero.state == HumanCasting) return false;
        healKey_ = -1;
        for (int slot : {0, 3, 1})
            if (isCooldownReady(slot) && hero.skillEnabled[static_cast<size_t>(slot)]) {
                healKey_ = slot;
                break;
            }
        if (healKey_ < 0) return false;
        enter(Mode::Heal);
        game_.keyDown(plat::vk::letter("QWER"[healKey_]));
        game_.mouse(512, 384, 0);
        game_.play(1);
        healFrame_ = 1;
        return true;
    }
    float px = 512, py = 384;
    pixelOf(me, px, py);
    if (healFrame_ == 1) game_.keyUp(plat::vk::letter("QWER"[healKey_]));
    lastButtons_ = healFrame_ <= 2 ? plat::MouseLeft : 0u;
    game_.mouse(px, py, lastButtons_);
    game_.play(1);
    healFrame_ = healFrame_ >= 3 ? 0 : healFrame_ + 1;
    return true;
}

// The Keeper comes as soon as the altar has the shards: the shards wait
// until the hero has healed up, as far as its own skills heal it. A Healer
// heals itself (healSelf, to nearly full meanwhile), a Knight raises
// Protect whenever it is ready; the others go on.
bool StoryBot::restBeforeBoss(const Human& hero) {
    healBelow_ = 0.75f;
    if (levelId_ != kForestCrystalsLevelId || forestCrystalsState().keeperSummoned || goal_ != 3 ||
        hero.hp >= 0.95f * hero.maxHP || restFrames_ >= 120 * 60)
        return false;
    if (hero.heroClass != Healer && hero.heroClass != Knight) return false;
    ++restFrames_;
    if (hero.heroClass == Healer) {
        healBelow_ = 0.95f;
        if (healSelf(hero.getPosition())) return true;
    }
    enter(Mode::Idle);
    lastButtons_ = 0;
    const int protect = plat::vk::letter('R');
    if (hero.heroClass == Knight && !restKey_ && isCooldownReady(3) && hero.skillEnabled[3]) {
        game_.keyDown(protect);
        restKey_ = true;
    } else if (restKey_) {
        game_.keyUp(protect);
        restKey_ = false;
    }
    game_.mouse(512, 384, 0);
    game_.play(1);
    return true;
}

// The Keeper's lobs burst where they were aimed (they fly at 500 a second
// and burst 16 s before their life ends, 80 round), and its eruptions strike
// 80 round when their life falls below 0.2 s, the next one 100 further along
// the line: the hero steps out sideways and holds the order until the strike.
bool StoryBot::dodgeKeeper(Vec2 me) {
    if (levelId_ != kForestCrystalsLevelId || !bossHasCome()) return false;
    if (dodgeFrames_ > 0) {
        --dodgeFrames_;
        if (!moveOrder(dodgeTo_)) idle();
        return true;
    }
    constexpr int kKeeperLob = 69, kEruption = 70;
    constexpr float kReach = 80.0f + 45.0f;  // the strike's round, the hero's body and a margin
    for (const auto& p : projectileList()) {
        if (!p->hitsHeroes) continue;
        Vec2 centre;
        float left = 0.0f;
        if (p->kind == kKeeperLob && p->phase == 0) {
            left = p->life - 16.0f;
            centre = p->getPosition() + p->heading * (500.0f * std::fmax(left, 0.0f));
        } else if (p->kind == kEruption && p->life >= 0.2f) {
            left = p->life - 0.2f;
            centre = p->getPosition();
        } else {
            continue;
        }
        if (left < 0.05f || (centre - me).length() >= kReach) continue;
        // Sideways to the shot's heading, on the hero's side of its line
        // (either side when that way is walled).
        Vec2 side{-p->heading.y, p->heading.x};
        const Vec2 off = me - centre;
        if (off.x * side.x + off.y * side.y < 0.0f) side = side * -1.0f;
        for (const Vec2& dir : {side, side * -1.0f}) {
            const Vec2 to = centre + dir * (kReach + 40.0f);
            if (!openLine(me, to)) continue;
            dodgeTo_ = to;
            dodgeFrames_ = static_cast<int>(left * 60.0f) + 4;
            ++counts.dodges;
            if (!moveOrder(to)) idle();
            return true;
        }
    }
    return false;
}

bool StoryBot::stepBack(Vec2 me) {
    const Human& hero = *game_.game()->localHero;
    float nearestD;
    if (hero.heroClass == Knight || !nearestFighting(me, nearestD) || nearestD >= kCrowded) return false;
    // Backing into something it cannot pass: it stands and fights a while.
    if (frame_ < backPauseUntil_) return false;
    if ((me - backAt_).length() > 24.0f || frame_ - backFrame_ > 2) {
        backAt_ = me;
        backFrames_ = 0;
    } else if (++backFrames_ >= 40) {
        backPauseUntil_ = frame_ + 3 * 60;
        return false;
    }
    backFrame_ = frame_;
    // Away from everything close, along open ground: the Bot's own step back
    // heads for the middle of the map, which here is a wall.
    Vec2 away;
    for (const auto& e : enemyList()) {
        const Vec2 d = me - e->getPosition();
        if (fighting(*e) && d.length() < 300.0f) away = away + d * (1.0f / std::fmax(d.length(), 1.0f));
    }
    Vec2 to;
    float best = -2.0f;
    for (int i = 0; i < 16; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / 8.0f;
        const Vec2 dir{std::cos(a), std::sin(a)};
        const Vec2 p = me + dir * 200.0f;
        const float score = dir.x * away.x + dir.y * away.y;
        if (score > best && openLine(me, p)) best = score, to = p;
    }
    return best > -2.0f && moveOrder(to);
}

bool StoryBot::shootSpawner(Vec2 me) {
    if (levelId_ != kForestCrystalsLevelId) return false;
    const Obstacle* target = nullptr;
    for (int i = 0; i < 3; ++i)
        if (const Obstacle* s = crystalSpawner(i); s && s->collisionFlags != 0 && s->hp > 0.0f) target = s;
    if (!target) return false;
    const Vec2 at = target->getPosition();
    const Human& hero = *game_.game()->localHero;
    float px, py;
    if ((at - me).length() > reachOf(hero.heroClass) || !pixelOf(at, px, py)) return walkTowards(me, at);
    enter(Mode::Spawner);
    // Held on the spawner, with a frame up now and then so a new press starts.
    const bool release = (lastButtons_ & plat::MouseLeft) && ++heldFrames_ >= 30;
    if (release) heldFrames_ = 0;
    lastButtons_ = release ? 0u : plat::MouseLeft;
    game_.mouse(px, py, lastButtons_);
    game_.play(1);
    ++counts.spawnerFrames;
    return true;
}

bool StoryBot::pickUp(Vec2 me) {
    float nearestD;
    if (nearestFighting(me, nearestD) && nearestD < kCalm) return false;
    const auto& slots = Self::Inventory::inventoryState().slots;
    const int free = (slots[0] == NONE) + (slots[1] == NONE);
    const bool holdsShard = slots[0] >= SpawnerShard_ONE || slots[1] >= SpawnerShard_ONE;
    // The altar needs every shard: keep a slot for them until it has them,
    // and go back for one left lying, however far away.
    const bool shardsWanted = levelId_ == kForestCrystalsLevelId && !forestCrystalsState().keeperSummoned;
    const Item* loot = nullptr;
    float best = kLootReach;
    bool shardLying = false;
    for (const auto& item : itemState().items) {
        if (item->taken || item->dropping || !item->pickable || !isInventoryKind(item->kind)) continue;
        const bool shard = item->kind >= SpawnerShard_ONE;
        // A shard by the altar is the altar's: taking it back undoes the drop.
        if (shard && (item->getPosition() - Vec2{kAltarX, kAltarY}).length() < 200.0f) continue;
        shardLying = shardLying || (shard && shardsWanted);
        const bool wanted = shard ? (free > 0 || holdsShard)
                                  : free > 0 && (!shardsWanted || free == 2 || holdsShard);
        const float d = (item->getPosition() - me).length();
        if (wanted && (d < best || (shard && shardsWanted))) best = d, loot = item.get();
        if (wanted && shard && shardsWanted) break;
    }
    // Both slots hold potions and a shard waits: drink one to make room.
    if (shardLying && free == 0 && !holdsShard) {
        const int key = '1' + (slots[0] <= VampiricPotion ? 0 : 1);
        enter(Mode::PickUp);
        game_.keyDown(key);
        game_.mouse(512, 384, 0);
        lastButtons_ = 0;
        game_.play(1);
        game_.keyUp(key);
        return true;
    }
    float px, py;
    if (!loot) return false;
    if (!pixelOf(loot->getPosition(), px, py)) return walkTowards(me, loot->getPosition());
    enter(Mode::PickUp);
    // A click on it walks there and picks it up: presses with a frame up between.
    lastButtons_ = (lastButtons_ & plat::MouseLeft) ? 0u : plat::MouseLeft;
    if (lastButtons_) ++counts.pickUps;
    game_.mouse(px, py, lastButtons_);
    game_.play(1);
    return true;
}

void StoryBot::step() {
    ++frame_;
    // Once come, for good: a dead Snake is unhittable again.
    bossCame_ = bossCame_ || bossHere();
    ScreenMainGame* screen = game_.game();
    Human* hero = screen ? screen->localHero.get() : nullptr;
    if (!hero || hero->crippled || gameWorld().gameEndState != GamePlaying || (stopAtBoss && bossHasCome())) {
        idle();
        return;
    }
    const Vec2 me = hero->getPosition();
    if (dodgeKeeper(me)) return;
    // Resting: only the heals, and fights that come to it.
    const bool resting = levelId_ == kForestCrystalsLevelId && healFrame_ == 0 && !wantFight(me) &&
                         restBeforeBoss(*hero);
    if (resting) return;
    if (restKey_) {
        game_.keyUp(plat::vk::letter('R'));
        restKey_ = false;
    }
    if (healSelf(me) || stepBack(me)) return;
    if (wantFight(me)) {
        // One across a wall: the Bot walks straight at its prey and would
        // press against the wall; the route goes round.
        float d;
        const Enemy* e = nearestFighting(me, d);
        if (d > reachOf(hero->heroClass) && !openLine(me, e->getPosition()) && walkTowards(me, e->getPosition()))
            return;
        enter(Mode::Fight);
        fighter.step();
        lastButtons_ = plat::MouseLeft | plat::MouseRight;  // whatever it held: let go on leaving
        ++counts.fightFrames;
        return;
    }
    if (shootSpawner(me) || pickUp(me)) return;
    const Goal* goal = currentGoal(me);
    if (goal && walkTowards(me, goal->at)) return;
    // At the goal or held up by a gate: go for whoever is still fighting.
    float d;
    if (const Enemy* e = nearestFighting(me, d); e && walkTowards(me, e->getPosition())) return;
    idle();
}

}  // namespace harness
