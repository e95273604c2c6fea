/*
 * Works out once a frame what lies under the mouse and shows the cursor, highlights and aim marker
 * to match. updateCursor clears the results in gCursor, then looks at enemies, heroes, items,
 * obstacles and portraits in that order, so a later find replaces an earlier one. The enemy and
 * hero scans may end the frame early once they find the kind of target the armed skill wants,
 * which keeps an item or portrait from taking its place. Enemies and items are reached through
 * gHooks and count as none while those are unset.
 */
#include "game/Cursor.h"

#include <algorithm>
#include <cmath>

#include "combat/Casting.h"
#include "combat/TalentAttributes.h"
#include "combat/TalentProfile.h"
#include "engine/Camera.h"
#include "engine/InputState.h"
#include "engine/Sprite.h"
#include "game/GameWorld.h"
#include "game/HeroInput.h"
#include "game/Hud.h"
#include "game/InGameMenu.h"
#include "net/ChatConsole.h"
#include "net/PlayerSlots.h"
#include "game/MenuSettings.h"
#include "world/Environment.h"
#include "world/Human.h"
#include "world/Obstacle.h"

namespace {

CursorState gCursor;
CursorHooks gHooks;

// Both reaches are for zoom 1 and are multiplied by the zoom before use. At zoom 0.5 a hero is
// picked within 42.5 and a crippled one within 60.
constexpr float kHeroReach = 85.0f;
constexpr float kCrippledReach = 120.0f;
constexpr float kEnemyReachFactor = 1.6f;

// Does nothing for a null pointer or for one without a sprite, so callers need not check first.
void setShader(LivingThings* living, int shader) {
    if (living && living->getSprite()) living->getSprite()->shader = shader;
}

// One frame's inputs, filled by updateCursor and handed to each step. After that only
// showAimMarker writes to it, and it must do so before the scans, which compare their find with
// `wanted`.
struct Frame {
    AnimatedSprite* cursor = nullptr;
    AnimatedSprite* head = nullptr;
    AnimatedSprite* shaft = nullptr;
    Vec2 screen, world;
    float zoom = 1.0f;
    Human* hero = nullptr;  // the controlled hero
    int wanted = TargetNothing;

    void cursorAt(int frame, Vec2 p) const {
        if (!cursor) return;
        cursor->frame = frame;
        cursor->x = p.x;
        cursor->y = p.y;
    }
    void hideAim() const {
        if (head) head->active = false;
        if (shaft) shaft->active = false;
    }
};

// Null slots, heroes without a sprite and inactive ones are left out, so callers can use the
// entries unchecked. The pointers are borrowed from the world's list and are meant for this frame.
std::vector<Human*> shownHeroes() {
    std::vector<Human*> shown;
    if (const auto* heroes = gameWorld().heroes)
        for (const auto& h : *heroes)
            if (h && h->getSprite() && h->isActive()) shown.push_back(h.get());
    return shown;
}

// Obstacles with any other durability, or with no hp left, take no part in the scan. Passing this
// test also means getSprite() is not null.
bool scannedObstacle(const Obstacle* o) { return o && o->getSprite() && o->durability == 1 && o->hp > 0.0f; }

// With a menu page or the chat box open nothing stays highlighted.
void clearHighlights(const Frame& f) {
    setShader(f.hero, ShaderPlain);
    for (Human* h : shownHeroes()) setShader(h, ShaderPlain);
    if (gHooks.scanEnemies)
        for (LivingThings* enemy : gHooks.scanEnemies()) setShader(enemy, ShaderPlain);
    // The result is dropped on purpose: with picking off, the call is made for its effect of
    // drawing the items plain.
    if (gHooks.scanItems) gHooks.scanItems(f.world, false);
    if (const Environment* env = gameWorld().environment)
        for (const auto& o : env->obstacles)
            if (scannedObstacle(o.get())) o->getSprite()->shader = ShaderPlain;
}

// Sets both fields together so they cannot disagree. An enemy is passed with a null human, which
// is why hoveredHero() gives null for it.
void hover(LivingThings* living, Human* human) {
    gCursor.hoveredLiving = living;
    gCursor.hoveredHuman = human;
}

// A highlight moves from the previous hovered one (when another) to `living`.
void highlight(LivingThings* living, Human* human, int shader) {
    // Hovering is cleared at the start of the frame, so the previous one was found in this same
    // frame: an enemy, or an ally earlier in the list. Only the last one found stays lit.
    if (gCursor.hoveredLiving && gCursor.hoveredLiving != living) setShader(gCursor.hoveredLiving, ShaderPlain);
    setShader(living, shader);
    hover(living, human);
}

// The arc cosine covers 0 to pi, so the sign of y picks the half turn: (0, 1) gives about 1.57 and
// (0, -1) about -1.57. The clamp keeps a rounded x just past 1 from giving NaN.
float angleOf(Vec2 u) {
    const float a = std::acos(std::clamp(u.x, -1.0f, 1.0f));
    return u.y < 0.0f ? -a : a;
}

Vec2 onScreen(Vec2 world) {
    worldToScreen(world);
    return world;
}

void showAimMarker(Frame& f) {
    // A crippled hero leaves `wanted` at TargetNothing, so no scan stops early for the selected
    // skill.
    if (!f.hero || f.hero->crippled) return;
    const int key = heroInput().selectedSkill;
    const int heroClass = f.hero->heroClass;
    const TalentProfile* profile = getLiveTalentProfile();
    // Talents lie four to a class and keys count from 1, so class 2 with key 3 reads talent 10.
    // Without a live profile the level is 1.
    const int level = profile ? profile->level(heroClass * 4 + key - 1) : 1;
    const AimChoice aim = aimMarkerFor(heroClass, key, level, castingState().cooldownStage[2]);
    f.wanted = aim.wanted;  // kept even when no marker shows
    if (aim.marker == AimMarker::Circle && f.head) {
        f.head->active = true;
        f.head->x = f.screen.x;
        f.head->y = f.screen.y;
        // Circle and arrow share the head sprite, so each branch sets frame, size, angle and scale
        // anew; otherwise values of the other marker would remain.
        f.head->frame = 6;
        f.head->frameWidth = f.head->frameHeight = 128;
        f.head->angle = 0.0f;
        // The 128 pixel frame is stretched to the range, so a range of 240 gives a scale of 1.875.
        f.head->scaleX = f.head->scaleY = aim.range / 128.0f;
    } else if (aim.marker == AimMarker::Arrow) {
        const Vec2 h = f.hero->getPosition();
        const Vec2 d = f.world - h;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // With the mouse exactly on the hero there is no direction, and dividing by the length
        // would give NaN.
        const Vec2 u = length > 0.0f ? Vec2(d.x / length, d.y / length) : Vec2(0.0f, 0.0f);
        const float a = angleOf(u);
        if (f.head) {
            // The head sits at the skill's full range in the mouse's direction, however near or
            // far the mouse is.
            const Vec2 p = onScreen(h + u * aim.range);
            f.head->active = true;
            f.head->frame = 22;
            f.head->frameWidth = f.head->frameHeight = 64;
            f.head->scaleX = f.head->scaleY = 1.0f;
            f.head->angle = a;
            f.head->x = p.x;
            f.head->y = p.y;
        }
        if (f.shaft) {
            // The shaft is centred a little past the middle of the arrow: a range of 400 puts it
            // 215 from the hero with a horizontal scale of about 2.34.
            const Vec2 p = onScreen(h + u * (aim.range / 2.0f + 15.0f));
            f.shaft->active = true;
            f.shaft->angle = a;
            f.shaft->scaleX = 0.75f * aim.range / 128.0f;
            f.shaft->x = p.x;
            f.shaft->y = p.y;
        }
    }
}

// Returns true when the scan found what the armed skill wants (stop).
bool scanEnemies(const Frame& f) {
    if (!gHooks.scanEnemies) return false;
    LivingThings* match = nullptr;
    const float zoom = f.zoom;
    for (LivingThings* enemy : gHooks.scanEnemies()) {
        if (!enemy || !enemy->getSprite()) continue;
        const float reach = kEnemyReachFactor * enemy->radius * zoom;
        // The first living enemy in reach wins, not the nearest. The loop still visits the others,
        // since one of them may carry the highlight of the last frame. A radius of 50 at zoom 1
        // gives a reach of 80.
        if (!match && enemy->isActive() && enemy->hp > 0.0f &&
            distanceSquared(f.world, enemy->getDrawPosition()) < reach * reach)
            match = enemy;
        else
            setShader(enemy, ShaderPlain);
    }
    if (!match) return false;
    gCursor.cursorTarget = TargetEnemy;
    f.cursorAt(CursorOverEnemy, f.screen);
    setShader(match, ShaderEnemyHighlight);
    hover(match, nullptr);
    return f.wanted == TargetEnemy;
}

bool scanHeroes(const Frame& f) {
    Human* self = f.hero;
    const float heroReach = kHeroReach * f.zoom, crippledReach = kCrippledReach * f.zoom;
    // Without a selected skill or quick cast the controlled hero is passed over here, so the mouse
    // near him can still pick an ally.
    const bool selfTargetable = heroInput().selectedSkill != 0 || quickCast();
    const std::vector<Human*> shown = shownHeroes();
    if (self && selfTargetable && distanceSquared(f.world, self->getDrawPosition()) < heroReach * heroReach) {
        gCursor.cursorTarget = TargetSelf;
        f.cursorAt(CursorOverHero, f.screen);
        // No ally keeps a highlight from an earlier frame.
        for (Human* h : shown) setShader(h, ShaderPlain);
        // A crippled hero still reports TargetSelf but is not stored as hovered, so an ally skill
        // finds no hero to aim at here.
        if (!self->crippled) highlight(self, self, ShaderHeroHighlight);
        return f.wanted == TargetAlly;
    }
    setShader(self, ShaderPlain);
    for (Human* h : shown) {
        setShader(h, ShaderPlain);
        const float d = distanceSquared(f.world, h->getDrawPosition());
        // A crippled hero has the wider reach, gets no highlight and ends the search. An ally on
        // his feet ends it only when the armed skill wants one; otherwise a later hero in reach
        // replaces him.
        if (h->crippled) {
            if (d < crippledReach * crippledReach) {
                gCursor.cursorTarget = TargetCrippled;
                f.cursorAt(CursorOverHero, f.screen);
                hover(h, h);
                return f.wanted == TargetAlly;
            }
        } else if (d < heroReach * heroReach) {
            gCursor.cursorTarget = TargetAlly;
            f.cursorAt(CursorOverHero, f.screen);
            highlight(h, h, ShaderHeroHighlight);
            if (f.wanted == TargetAlly) return true;
        }
    }
    return false;
}

void scanItems(const Frame& f) {
    gCursor.hoveredItem = -1;
    if (!gHooks.scanItems) return;
    gCursor.hoveredItem = gHooks.scanItems(f.world, !(f.hero && f.hero->crippled));
    // Hovering alone leaves cursorTarget as it was. Only the frame of the press reports
    // TargetItem, which the hero input checks so that the click does not start an attack.
    if (gCursor.hoveredItem >= 0 && isKeyTriggered(plat::vk::LeftButton)) {
        gCursor.clickedItemNetId = gCursor.hoveredItem;
        gCursor.cursorTarget = TargetItem;
    }
}

void scanObstacles(const Frame& f) {
    gCursor.hoveredObstacle = -1;
    const Environment* env = gameWorld().environment;
    if (!env) return;
    Obstacle* previous = nullptr;
    for (size_t i = 0; i < env->obstacles.size(); ++i) {
        Obstacle* o = env->obstacles[i].get();
        if (!scannedObstacle(o)) continue;
        o->getSprite()->shader = ShaderPlain;
        const Vec2 p = o->getPosition();
        // The box is centred on the position, so one 60 wide is hit less than 30 to either side.
        if (std::fabs(f.world.x - p.x) < o->boxWidth * 0.5f && std::fabs(f.world.y - p.y) < o->boxHeight * 0.5f) {
            gCursor.cursorTarget = TargetObstacle;
            f.cursorAt(CursorOverEnemy, f.screen);
            // Where boxes overlap the last one in the list wins, and taking the light off the
            // earlier one keeps the highlight in step with hoveredObstacle.
            if (previous) previous->getSprite()->shader = ShaderPlain;
            o->getSprite()->shader = ShaderEnemyHighlight;
            previous = o;
            gCursor.hoveredObstacle = static_cast<int>(i);
        }
    }
}

void scanPortraits(const Frame& f) {
    const HudState& hud = hudState();
    const int local = roomState().localSlot;
    for (int slot = 0; slot < kHudSlots && slot < static_cast<int>(hud.portraitSprites.size()); ++slot) {
        const AnimatedSprite* portrait = hud.portraitSprites[static_cast<size_t>(slot)];
        if (!portrait || !portrait->active) continue;
        // The local slot stands for the controlled hero, the others for the world heroes. His own
        // portrait therefore reports TargetAlly, not TargetSelf.
        Human* h = slot == local ? f.hero : worldHero(slot);
        if (!h || h->crippled) continue;
        // Portraits are compared in screen coordinates, unlike the other scans, which use the
        // world point.
        if (std::fabs(f.screen.x - portrait->x) < portrait->frameWidth * 0.5f &&
            std::fabs(f.screen.y - portrait->y) < portrait->frameHeight * 0.5f) {
            gCursor.cursorTarget = TargetAlly;
            f.cursorAt(CursorOverHero, f.screen);
            hover(h, h);
            return;
        }
    }
}

}  // namespace

CursorState& cursorState() { return gCursor; }
CursorHooks& cursorHooks() { return gHooks; }

AimChoice aimMarkerFor(int heroClass, int key, int talentLevel, int shieldStage) {
    const TalentAttributes& t = talentAttributes();
    const int level = std::clamp(talentLevel, 1, 3);
    // The values for levels 1 to 3 follow directly after the base, so entry(22) at level 2 reads
    // index 24.
    auto entry = [&](int base) { return t.at(base + level); };
    AimChoice c;
    // Class and key form one number: class 3 with key 1 is 31. Pairs without a case keep no marker
    // and no wanted target.
    switch (heroClass * 10 + key) {
        case 1: c = {AimMarker::Arrow, entry(2)}; break;     // Hook reach
        case 3: c = {AimMarker::Arrow, entry(22)}; break;    // Rush distance
        case 11:
        case 12:
        case 14: c.wanted = TargetAlly; break;               // the Healer's ally skills
        case 13: c = {AimMarker::Circle, 240.0f}; break;     // Innoculate
        case 21: c = {AimMarker::Arrow, entry(88)}; break;   // Pierce range
        case 22: c = {AimMarker::Circle, entry(96)}; break;  // Blast radius
        case 23: c = {AimMarker::Arrow, entry(104)}; break;  // Jump range
        case 31: c = {AimMarker::Circle, entry(130)}; break; // Vortex radius
        case 33:
            if (shieldStage == 1) c = {AimMarker::Arrow, entry(155)};  // orb range, shield up
            break;
        case 34: c.wanted = TargetEnemy; break;              // Chain Nova
        default: break;
    }
    return c;
}

AnimatedSprite* createCursorSprite(std::vector<AnimatedSprite*>& list) {
    return createHudSprite(22, 64, 64, CursorNormal, 0.0f, 0.0f, 1.0f, 127, &list);
}

void updateCursor() {
    HudState& hud = hudState();
    Frame f;
    f.cursor = hud.cursorSprites.empty() ? nullptr : hud.cursorSprites[0];
    // The aim sprites are known by position, head first and shaft second. A missing one is null
    // and its part of the marker is skipped.
    f.head = hud.aimSprites.size() > 0 ? hud.aimSprites[0] : nullptr;
    f.shaft = hud.aimSprites.size() > 1 ? hud.aimSprites[1] : nullptr;
    f.screen = inputState().mouseScreenPos;
    f.world = inputState().mouseWorldPos;
    f.zoom = getCamera().zoom;
    f.hero = gameWorld().localHero;

    // 1.
    f.cursorAt(CursorNormal, f.screen + Vec2(12.0f, -24.0f));
    // Cleared before the menu and chat test, so the hero input finds no target while either is
    // open.
    gCursor.cursorTarget = TargetNothing;
    hover(nullptr, nullptr);
    gCursor.hoveredItem = -1;
    gCursor.hoveredObstacle = -1;

    // 2.
    if (menuPage() != MenuClosed || chatConsole().chatBoxShown) {
        f.hideAim();
        clearHighlights(f);
        return;
    }
    // 3.
    f.hideAim();
    if (heroInput().selectedSkill != 0) {
        f.cursorAt(CursorAiming, f.screen);
        showAimMarker(f);
    }
    // 4-8.
    if (scanEnemies(f)) return;
    if (scanHeroes(f)) return;
    scanItems(f);
    scanObstacles(f);
    scanPortraits(f);
    // 9. An enemy under the mouse shows its health bar for a moment.
    const int t = gCursor.cursorTarget;
    // Tested by exclusion because an enemy stays in hoveredLiving after an item or obstacle has
    // taken cursorTarget; its bar shows in that case too.
    if (gCursor.hoveredLiving && t != TargetSelf && t != TargetAlly && t != TargetCrippled)
        gCursor.hoveredLiving->showHealthBar(true);
}

int cursorTarget() { return gCursor.cursorTarget; }
Human* hoveredHero() { return gCursor.hoveredHuman; }
