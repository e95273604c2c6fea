/*
 * Builds, updates and tears down the in-game screen display: health bars, teammate rows with
 * off-screen markers, skill icons, drifting background tiles, the menu button and the end panel.
 * The state sits in one HudState, where `owned` holds the sprites made here and the lists hold
 * plain pointers to them. buildHud() fills that state, updateHud() runs once per frame in a fixed
 * sequence of steps, and destroyHud() empties it again. The drift tiles and the scene fade come
 * from the sprite pool instead, so they must be released, not deleted. World and effect code
 * reaches the display through hooks that buildHud() sets and destroyHud() takes back.
 */
#include "game/Hud.h"

#include <algorithm>
#include <cmath>

#include "combat/Casting.h"
#include "combat/TalentAttributes.h"
#include "engine/Camera.h"
#include "engine/InputState.h"
#include "engine/ShellState.h"
#include "engine/SoundTable.h"
#include "engine/Sprite.h"
#include "engine/UIButton.h"
#include "engine/VisualEffects.h"
#include "game/Cursor.h"
#include "game/GameEnd.h"
#include "game/GameHooks.h"
#include "game/GameWorld.h"
#include "game/HeroInput.h"
#include "game/InGameMenu.h"
#include "game/TessarandelBar.h"
#include "net/ChatConsole.h"
#include "net/PlayerSlots.h"
#include "platform/keys.h"
#include "world/Hooks.h"
#include "world/Human.h"

namespace {

constexpr int kSweepAnimation = 96;   // frames 48 down to 0
constexpr int kMoveRingAnimation = 93;
// Frames 48 to 0 inclusive make 49, the divisor that stretches one sweep over a whole cooldown.
constexpr int kSweepFrames = 49;
constexpr float kDriftSpeed = 120.0f;
constexpr float kDriftTile = 2048.0f;
// Equals -12 * kDriftTile, the x at which column 0 is built, so that column wraps on the first
// update.
constexpr float kDriftWrapX = -24576.0f;
constexpr float kDriftShowDistance = 2400.0f;
constexpr int kSkillKeys[kSkillSlots] = {'Q', 'W', 'E', 'R'};

// Compares addresses only and never reads through `s`, so it may be asked about a sprite that is
// already deleted.
bool owns(const HudState& h, const AnimatedSprite* s) {
    return std::any_of(h.owned.begin(), h.owned.end(), [s](const auto& p) { return p.get() == s; });
}

// Drops the first entry of `s` in the list; true when there was one.
bool unlinkFrom(HudSpriteList& list, const AnimatedSprite* s) {
    auto it = std::find(list.begin(), list.end(), s);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// Erasing the entry destroys the sprite, so take it out of the lists that are still walked first.
void deleteOwned(HudState& h, const AnimatedSprite* s) {
    auto it = std::find_if(h.owned.begin(), h.owned.end(), [s](const auto& p) { return p.get() == s; });
    if (it != h.owned.end()) h.owned.erase(it);
}

AnimatedSprite* hidden(AnimatedSprite* s) {
    s->active = false;
    return s;
}

// The controlled hero's class picks the icons (the tutorial's is the Knight).
int controlledClass() {
    // The & 3 keeps the class within 0..3, because the icon frame is computed from it. Before a
    // hero exists the class comes from the local slot, and a slot outside 0..3 gives class 0.
    const Human* hero = gameWorld().localHero;
    if (hero) return hero->heroClass & 3;
    const int local = roomState().localSlot;
    return local >= 0 && local <= 3 ? getSlotClass(local) & 3 : 0;
}

float hpFraction(const Human* hero) {
    // A crippled hero shows an empty bar whatever hp is left. The maxHP test also keeps the
    // division below from dividing by zero.
    if (!hero || hero->crippled || hero->maxHP <= 0.0f) return 0.0f;
    return std::clamp(hero->hp / hero->maxHP, 0.0f, 1.0f);
}

std::unique_ptr<UIButton> hudButton(int texture, int normal, int hover, int pressed, float x, float y,
                                    int frameWidth, int frameHeight, int layer) {
    auto button = std::make_unique<UIButton>(texture, normal, hover, pressed, x, y, 1.0f, frameWidth,
                                             frameHeight, false);
    // The picture is an ordinary display sprite: `owned` keeps it and the sprite list draws it,
    // while the button only points to it.
    button->sprite = createHudSprite(texture, frameWidth, frameHeight, normal, x, y, 1.0f, layer);
    return button;
}

// Drawn with the HUD's sprites; the cursor finds them by their own list.
void buildAimSprites(HudState& h) {
    h.aimSprites.push_back(hidden(createHudSprite(22, 64, 64, 20, 0.0f, 0.0f, 1.0f, 98)));
    h.aimSprites.push_back(hidden(createHudSprite(22, 128, 64, 10, 0.0f, 0.0f, 1.0f, 97)));
}

// Makes an entry for every slot, the local one included, so that list index and slot number stay
// the same. The local slot does not use up a row: with local slot 1, slot 0 gets kFirstRowY, and
// slots 1 and 2 both get kFirstRowY - kRowStep. The overlap is not seen because
// updateTeammateRows() never shows the local row.
void buildPlayerRows(HudState& h) {
    const int local = roomState().localSlot;
    float y = kFirstRowY;
    for (int s = 0; s < kHudSlots; ++s) {
        const int heroClass = getSlotClass(s) & 3;
        h.portraitSprites.push_back(hidden(createHudSprite(23, 64, 64, 4 + heroClass, kPortraitX, y, 1.0f, 110)));
        h.portraitBarBacks.push_back(hidden(createHudSprite(23, 256, 64, 2, kPortraitX, y - 40.0f, 0.4f, 108)));
        h.portraitBarFills.push_back(hidden(createHudSprite(23, 256, 64, 4, kPortraitX, y - 40.0f, 0.4f, 109)));
        AnimatedSprite* marker = hidden(createHudSprite(22, 64, 64, 16 + s, 0.0f, 0.0f, 1.0f, 102));
        // pointAt() computes world coordinates, so the marker must not keep the screen-space
        // setting of createHudSprite().
        marker->cameraFlags = CameraWorld;
        h.offscreenMarkers.push_back(marker);
        h.rowY.push_back(y);
        if (s != local) y -= kRowStep;
    }
}

void buildSkillSlots(HudState& h) {
    const int heroClass = controlledClass();
    for (int k = 0; k < kSkillSlots; ++k) {
        const Vec2 p = skillSlotPosition(k);
        AnimatedSprite* frame = createHudSprite(30, 128, 128, 0, p.x, p.y, 0.525f, 108);
        frame->alpha = 0.5f;
        h.skillFrames.push_back(frame);
        h.skillFlashes.push_back(hidden(createHudSprite(30, 128, 128, 49, p.x, p.y, 0.58f, 105)));
        h.skillFlashTimers.push_back(0.0f);
        // Each class has four consecutive frames: class 2, slot 1 gives 1 + 4 * 2 = 9. Layers 105
        // to 108 stack flash, picture, key and frame from low to high.
        h.skillPictures.push_back(createHudSprite(47, 64, 64, k + 4 * heroClass, p.x, p.y, 1.02f, 106));
        h.skillKeys.push_back(createHudSprite(2, 64, 64, k < 2 ? 2 : 3, p.x, p.y, 1.0f, 107));
    }
}

void buildDriftLayer(HudState& h) {
    h.driftLayer.reserve(kDriftSide * kDriftSide);
    for (int row = 0; row < kDriftSide; ++row) {
        for (int col = 0; col < kDriftSide; ++col) {
            // A 1024 frame at scale 2 covers 2048 units, exactly kDriftTile, so neighbours meet
            // without a gap. The low bits of column and row repeat four frames in a 2 by 2
            // pattern. Tiles are stored row by row, and the wrap in updateDriftLayer() depends on
            // that order.
            AnimatedSprite* s = acquireSprite(60, 1024, 1024, (col & 1) + 2 * (row & 1),
                                              static_cast<float>(col - 12) * kDriftTile,
                                              static_cast<float>(row - 12) * kDriftTile, 2.0f);
            if (!s) return;  // pool full: the layer is decoration
            s->layer = 115;
            s->shader = 4;
            s->alpha = 0.2f;
            s->active = false;
            h.driftLayer.push_back(s);
        }
    }
}

void buildEndPanel(HudState& h) {
    h.endPanel = hidden(createHudSprite(36, 512, 256, 2, 0.0f, 50.0f, 1.5f, 118));
    h.endPanelButton = hudButton(33, 3, 11, 19, 0.0f, 50.0f - 100.0f, 256, 64, 120);
    hidden(h.endPanelButton->sprite);
}

// Particles of the effects may carry their own screen-space sprite: the HUD
// draws and animates it while the particle lives, the particle deletes it.
void linkEffects() {
    EffectWorldLinks links;
    links.talentAttribute = [](int i) { return talentAttributes().at(i); };
    links.addHudSprite = [](AnimatedSprite* s) {
        if (s) hudState().hudSprites.push_back(s);
    };
    // Unlinks without deleting, since the sprite belongs to the particle.
    links.removeHudSprite = [](AnimatedSprite* s) { unlinkFrom(hudState().hudSprites, s); };
    links.balanceBarPosition = [] {
        const auto& bar = barState().balanceBar;
        return bar ? Vec2{bar->x, bar->y} : Vec2{};
    };
    links.balanceValue = [] { return barState().balanceValue; };
    setEffectWorldLinks(std::move(links));
}

// Replaces the whole set of links. The talent lookup stays because it needs no display; the others
// are left unset so that effects stop reaching into lists that have been torn down.
void unlinkEffects() {
    EffectWorldLinks links;
    links.talentAttribute = [](int i) { return talentAttributes().at(i); };
    setEffectWorldLinks(std::move(links));
}

void fadeScene(HudState& h, float dt) {
    // updateEndPanel() raises the flag. The alpha then falls by 1 per second, and the flag clears
    // itself once nothing is left to fade.
    if (!h.fadeSceneOut || !h.sceneFade) return;
    if (h.sceneFade->alpha > 0.0f) h.sceneFade->alpha -= dt;
    if (h.sceneFade->alpha <= 0.0f) h.fadeSceneOut = false;
}

void fadeInEndPanel(HudState& h, float dt) {
    if (!h.endPanel) return;
    if (h.endPanel->alpha < 1.0f) h.endPanel->alpha += 0.5f * dt;
    AnimatedSprite* button = h.endPanelButton ? h.endPanelButton->sprite : nullptr;
    // Taken from the panel's alpha after its own step, so the button runs one step ahead: from 0
    // with dt 0.1 the panel reaches 0.05 and the button 0.10. A full fade of the panel takes two
    // seconds.
    if (button && button->alpha < 1.0f) button->alpha = h.endPanel->alpha + 0.5f * dt;
}

void runMenu(HudState& h, float dt) {
    // Once the game has ended neither the menu nor its button reacts.
    if (gameWorld().gameEndState != GamePlaying) return;
    updateInGameMenu(dt);
    if (!h.menuButton) return;
    h.menuButton->update();
    if (!h.menuButton->isClicked()) return;
    // The button toggles: it opens the main page when no page is open and closes whichever page is
    // showing otherwise.
    showInGameMenuPage(menuPage() == 0 ? MenuMain : MenuClosed);
    playSound(2, 1, 1.0f);
}

}  // namespace

HudState::HudState() = default;
HudState::~HudState() = default;

// Empties the pointer lists before `owned` deletes the sprites behind them. Pooled sprites are
// merely forgotten here; destroyHud() is the call that gives them back.
void HudState::reset() {
    for (HudSpriteList* list : {&hudSprites, &cursorSprites, &aimSprites, &portraitSprites, &portraitBarBacks,
                                &portraitBarFills, &offscreenMarkers, &skillFrames, &skillFlashes, &skillPictures,
                                &skillKeys, &menuSprites, &driftLayer})
        list->clear();
    rowY.clear();
    skillFlashTimers.clear();
    menuButton.reset();
    endPanelButton.reset();
    moveMarker = bottomPanel = tooltipPanel = hpBarBack = hpBarFill = endPanel = sceneFade = nullptr;
    fadeSceneOut = false;
    owned.clear();
}

HudState& hudState() {
    static HudState state;
    return state;
}

// Makes a sprite that belongs to the caller and stands in no list; createHudSprite() adds both the
// ownership and the list entry.
std::unique_ptr<AnimatedSprite> newScreenSprite(int texture, int frameWidth, int frameHeight, int frame, float x,
                                                float y, float scale, int layer) {
    auto s = std::make_unique<AnimatedSprite>(x, y, scale, layer);
    s->texture = texture;
    s->frameWidth = frameWidth;
    s->frameHeight = frameHeight;
    s->frame = frame;
    s->active = s->inUse = true;
    s->cameraFlags = CameraScreen;
    s->blendMode = BlendAlpha;
    return s;
}

AnimatedSprite* createHudSprite(int texture, int frameWidth, int frameHeight, int frame, float x, float y,
                                float scale, int layer, HudSpriteList* list) {
    HudState& h = hudState();
    auto s = newScreenSprite(texture, frameWidth, frameHeight, frame, x, y, scale, layer);
    // The raw pointer stays valid while `owned` grows, because only the unique_ptrs move, not the
    // sprites. Callers borrow it and must delete through destroyHudSprite() or deleteHudSprites().
    AnimatedSprite* raw = s.get();
    h.owned.push_back(std::move(s));
    (list ? *list : h.hudSprites).push_back(raw);
    return raw;
}

// Unlinks from hudSprites alone. If the sprite also stands in another list, the caller has to
// remove it there. A sprite that is not owned here is switched off and unlinked but not deleted.
void destroyHudSprite(AnimatedSprite* sprite) {
    if (!sprite) return;
    HudState& h = hudState();
    sprite->active = false;
    unlinkFrom(h.hudSprites, sprite);
    deleteOwned(h, sprite);
}

void deleteHudSprites(HudSpriteList& list) {
    HudState& h = hudState();
    HudSpriteList doomed;
    // `list` may be hudSprites itself, and the loop erases from hudSprites. Swapping the entries
    // out first keeps the iteration valid and leaves the caller's list empty.
    doomed.swap(list);
    for (AnimatedSprite* s : doomed) {
        // Skips sprites owned elsewhere, such as the balance bar's, and also the second entry of a
        // duplicate, which the first has already deleted. The check looks only at the address, so
        // a dead pointer does no harm.
        if (!owns(h, s)) continue;
        // No list may keep pointing at a deleted sprite.
        while (unlinkFrom(h.hudSprites, s)) {
        }
        deleteOwned(h, s);
    }
}

bool isHudSprite(const AnimatedSprite* sprite) { return sprite && owns(hudState(), sprite); }

void buildHud() {
    HudState& h = hudState();
    // Sprites put into the list before a build (the objectives button's)
    // stay in it; a HUD still standing from an earlier build goes.
    HudSpriteList kept;
    std::vector<std::unique_ptr<AnimatedSprite>> keptOwned;
    // A null menuButton means no display is standing, so whatever is in hudSprites was put there
    // ahead of this build. With a button present the old contents belong to the earlier build and
    // are not kept.
    if (!h.menuButton) {
        kept.swap(h.hudSprites);
        for (auto& p : h.owned)
            if (std::find(kept.begin(), kept.end(), p.get()) != kept.end()) keptOwned.push_back(std::move(p));
        // The moves above leave null entries behind. Moving the kept sprites out is what saves
        // them, since destroyHud() ends by clearing `owned`.
        std::erase(h.owned, nullptr);
    }
    destroyHud();
    // The kept sprites go back in first, so everything built below is appended after them.
    h.hudSprites = std::move(kept);
    for (auto& p : keptOwned) h.owned.push_back(std::move(p));
    // 1-4. The bar's value is enabled by buildBar below; cursor, aim marker, the list.
    createCursorSprite(h.cursorSprites);
    buildAimSprites(h);
    h.hudSprites.reserve(128);
    // 5-6. The menu (its first sprite is the waiting overlay), the menu button.
    buildInGameMenu();
    h.menuButton = hudButton(49, 2, 3, 2, 372.4f, -330.24f, 64, 96, 118);
    // 7. Bar value, bar, marker, glow and flash; the bar keeps its own sprites,
    // drawn and layered with the HUD's.
    buildBar();
    BarState& bar = barState();
    // These pointers are listed for drawing but never enter `owned`; the bar remains responsible
    // for deleting them.
    h.hudSprites.push_back(bar.balanceBar.get());
    h.hudSprites.push_back(bar.balanceMarker.get());
    // 8-11.
    h.moveMarker = createHudSprite(22, 64, 64, 0, -9999.0f, -9999.0f, 1.0f, 98);
    h.moveMarker->cameraFlags = CameraWorld;
    h.moveMarker->secondsPerFrame = 0.08f;
    h.bottomPanel = createHudSprite(27, 1024, 256, 0, 0.0f, -256.0f, 1.0f, 104);
    h.tooltipPanel = hidden(createHudSprite(28, 512, 256, 0, 0.0f, 0.0f, 1.0f, 103));
    h.tooltipPanel->scaleX = 0.71f;
    h.tooltipPanel->scaleY = 0.8f;
    h.hpBarBack = createHudSprite(23, 256, 64, 2, -418.0f, -190.0f, 1.0f, 108);
    h.hpBarBack->scaleX = 0.82f;
    h.hpBarFill = createHudSprite(23, 256, 64, 4, -418.0f, -190.0f, 1.0f, 109);
    h.hpBarFill->scaleX = 0.82f;
    // 12-13.
    buildPlayerRows(h);
    buildSkillSlots(h);
    // 14-17.
    buildDriftLayer(h);
    buildEndPanel(h);
    h.sceneFade = acquireSprite(40, 1024, 768, 0, 0.0f, 0.0f, 3.0f);
    // The pool may have no sprite to give. The display then works without the fade, and
    // fadeScene() checks for the null.
    if (h.sceneFade) {
        h.sceneFade->layer = 117;
        h.sceneFade->alpha = 0.0f;
    }
    h.fadeSceneOut = false;
    cursorState().hoveredItem = -1;
    cursorState().hoveredObstacle = -1;

    linkEffects();
    worldHooks().startSkillIconCooldown = [](int k) { startSkillIconCooldown(k); };
}

void updateOwnHealth() {
    HudState& h = hudState();
    if (!h.hpBarFill) return;
    const float f = hpFraction(gameWorld().localHero);
    h.hpBarFill->scaleX = 0.82f * f;
    // Shifts the centre left as the bar shrinks, so that its left end stays put: 91.84 is 112 *
    // 0.82, the half width at full scale. At half health the scale is 0.41 and x is -463.92;
    // subtracting 112 * 0.41 = 45.92 gives -509.84, the same left end as at full health.
    h.hpBarFill->x = -418.0f - 91.84f * (1.0f - f);
}

namespace {

// Where a teammate outside the view is: the border point on the line from
// the camera, turned toward it.
void pointAt(AnimatedSprite& marker, Vec2 hero) {
    const Camera& camera = getCamera();
    float dx = hero.x - camera.position.x, dy = hero.y - camera.position.y;
    const float zoom = camera.zoom > 0.0f ? camera.zoom : 1.0f;
    // Half extents of the border box in world units, about 365.7 by 202.1 at zoom 1. A higher zoom
    // shows less of the world, so the box shrinks with it.
    const float hx = 1024.0f * 5.0f / 14.0f / zoom, hy = 768.0f * 5.0f / 19.0f / zoom;
    if (std::fabs(dx) > hx) {
        // Scaling both parts by the same factor keeps the direction. For an offset of (1000, 300)
        // at zoom 1, k is 0.3657 and the point becomes (365.7, 109.7), which already fits the
        // height. If it did not, the second test would shrink it again, which cannot push dx back
        // outside.
        const float k = hx / std::fabs(dx);
        dx *= k;
        dy *= k;
        marker.active = true;
    }
    if (std::fabs(dy) > hy) {
        const float k = hy / std::fabs(dy);
        dx *= k;
        dy *= k;
        marker.active = true;
    }
    marker.x = camera.position.x + dx;
    marker.y = camera.position.y + dy;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float ux = length > 0.0f ? dx / length : 0.0f;
    // acos yields only 0 to pi, so the sign of dy selects the half turn below. The clamp stops a
    // rounding error just past 1 from producing NaN, and a zero length avoids the division.
    const float a = std::acos(std::clamp(ux, -1.0f, 1.0f));
    marker.angle = dy < 0.0f ? -a : a;
}

}  // namespace

void updateTeammateRows() {
    HudState& h = hudState();
    if (h.portraitSprites.size() < kHudSlots) return;
    const int local = roomState().localSlot;
    for (int j = 0; j < kHudSlots; ++j) {
        if (j == local) continue;
        const size_t i = static_cast<size_t>(j);
        AnimatedSprite& portrait = *h.portraitSprites[i];
        // pointAt() can only switch a marker on, so it is switched off here each frame; a teammate
        // back in view, or gone, then shows none.
        h.offscreenMarkers[i]->active = false;
        if (isSlotUsed(j)) {
            portrait.active = h.portraitBarBacks[i]->active = h.portraitBarFills[i]->active = true;
            const Human* hero = worldHero(j);
            AnimatedSprite& fill = *h.portraitBarFills[i];
            // The 0.4 build scale is already in `s`, so a full bar has s = 0.4 and x = -460, and
            // an empty one x = -504.8. As with the own bar, the left end does not move.
            const float s = 0.4f * hpFraction(hero);
            fill.scaleX = s;
            fill.x = 67.2f - (460.0f + 112.0f * (1.0f - s));
            if (hero) pointAt(*h.offscreenMarkers[i], hero->getPosition());
        } else if (portrait.active) {
            // The player left: the rows from this one down close up.
            portrait.active = h.portraitBarBacks[i]->active = h.portraitBarFills[i]->active = false;
            // portrait.active was cleared just above, so this shift happens once per departure and
            // not every frame. It begins with the leaver's own row and skips the local slot, which
            // is not shown. rowY moves along so that it keeps matching the sprites.
            for (int later = j; later < kHudSlots; ++later) {
                if (later == local) continue;
                const size_t l = static_cast<size_t>(later);
                h.rowY[l] += kRowStep;
                h.portraitSprites[l]->y += kRowStep;
                h.portraitBarBacks[l]->y += kRowStep;
                h.portraitBarFills[l]->y += kRowStep;
            }
        }
    }
}

void updateDriftLayer(float dt) {
    HudState& h = hudState();
    if (hookTutorialActive() || h.driftLayer.empty()) return;
    const Human* hero = gameWorld().localHero;
    const Vec2 p = hero ? hero->getPosition() : Vec2{};
    for (AnimatedSprite* tile : h.driftLayer) {
        tile->x -= kDriftSpeed * dt;
        // Only tiles near the hero are drawn; without a hero the distance is measured from the
        // world origin.
        tile->active = distanceSquared({tile->x, tile->y}, p) <= kDriftShowDistance * kDriftShowDistance;
    }
    const size_t n = h.driftLayer.size(), side = static_cast<size_t>(kDriftSide);
    for (size_t i = 0; i < n; ++i) {
        AnimatedSprite* tile = h.driftLayer[i];
        if (tile->x > kDriftWrapX) continue;
        // A tile that leaves on the left is placed one tile beyond its predecessor, which has
        // already wrapped to the right end. For column 0 of a later row the predecessor is the
        // last tile of the row above, whose x is the same because all rows move in step. Tile 0
        // has none, so it takes the end of its own row, or the last tile if the pool ran short.
        // All tiles must have moved before this loop starts.
        const size_t before = i == 0 ? std::min(side, n) - 1 : i - 1;
        tile->x = h.driftLayer[before]->x + kDriftTile;
    }
}

void updateSkillKeyFlashes(float dt) {
    HudState& h = hudState();
    if (h.skillFlashes.size() < kSkillSlots) return;
    const Human* hero = gameWorld().localHero;
    if (menuPage() == 0 && !chatConsole().chatBoxShown && hero && !hero->crippled) {
        // Frame 50 replaces 49 when the key is pressed during a cast or while an aim marker is
        // showing. The flash answers the key press itself; cooldowns are not looked at.
        const bool aiming = hero->state == HumanCasting || heroInput().selectedSkill != 0;
        for (int k = 0; k < kSkillSlots; ++k) {
            if (!isKeyTriggered(kSkillKeys[k])) continue;
            const size_t i = static_cast<size_t>(k);
            h.skillFlashTimers[i] = 0.5f;
            h.skillFlashes[i]->active = true;
            h.skillFlashes[i]->frame = aiming ? 50 : 49;
        }
    }
    // Outside the condition above, so flashes already running still end after a menu or the chat
    // box opens.
    for (size_t i = 0; i < h.skillFlashTimers.size(); ++i) {
        float& t = h.skillFlashTimers[i];
        if (t <= 0.0f) continue;
        t -= dt;
        if (t <= 0.0f) {
            t = 0.0f;
            h.skillFlashes[i]->active = false;
        }
    }
}

void updateSkillKeys() {
    HudState& h = hudState();
    const Human* hero = gameWorld().localHero;
    for (size_t k = 0; k < h.skillKeys.size() && k < kSkillSlots; ++k) {
        int frame = k < 2 ? 2 : 3;
        // A disabled skill shows frame 6 if it is locked. Otherwise the balance decides: up to and
        // including 50 gives frame 7, above it frame 11. The frame is recomputed on each call, so
        // an enabled skill returns to its normal key picture by itself.
        if (hero && !hero->skillEnabled[k])
            frame = hero->skillLocked[k] ? 6 : barState().balanceValue <= 50.0f ? 7 : 11;
        h.skillKeys[k]->frame = frame;
    }
}

void updateEndPanel(float) {
    HudState& h = hudState();
    if (!h.endPanel || !h.endPanel->active || !h.endPanelButton) return;
    h.endPanelButton->update();
    if (!h.endPanelButton->isClicked()) return;
    leaveEndedGame();
    // fadeScene() runs before this step in updateHud(), so the fade begins on the next frame.
    h.fadeSceneOut = true;
}

void updateHud(float dt) {
    HudState& h = hudState();
    updateOwnHealth();                // 1
    updateTeammateRows();             // 2
    updateBarSteps(dt);               // 3
    updateDriftLayer(dt);             // 4
    placeBarMarker();                 // 5
    fadeScene(h, dt);                 // 6
    updateSkillKeyFlashes(dt);        // 7
    updateEndPanel(dt);               // 8
    // Walks the live list, so no sprite's update may add to or remove from hudSprites. Drift tiles
    // and the scene fade are not in it and are handled by their own steps.
    for (AnimatedSprite* s : h.hudSprites) s->update(dt);  // 9
    updateSkillKeys();                // 10
    fadeInEndPanel(h, dt);            // 11
    for (AnimatedSprite* s : h.cursorSprites) s->update(dt);  // 12
    runMenu(h, dt);                   // 13
}

void destroyHud() {
    // The bar goes first, which leaves its pointers in hudSprites until deleteHudSprites() drops
    // them without reading them. Pooled sprites are released before their pointers are cleared, as
    // nothing else here remembers them.
    HudState& h = hudState();
    // The bar's glow and flash go back to the pool, its bar and marker are deleted.
    destroyBar();
    if (h.sceneFade) releaseSprite(h.sceneFade);
    for (AnimatedSprite* tile : h.driftLayer) releaseSprite(tile);
    h.sceneFade = nullptr;
    h.driftLayer.clear();
    deleteHudSprites(h.cursorSprites);
    if (!h.menuSprites.empty() || inGameMenu().resumeButton) destroyInGameMenu();
    deleteHudSprites(h.menuSprites);
    // Linked particle sprites are the effects' own: they are only dropped.
    deleteHudSprites(h.hudSprites);
    // These lists point at sprites that were mostly deleted with hudSprites just above, so they
    // are cleared without touching the entries.
    for (HudSpriteList* list : {&h.aimSprites, &h.portraitSprites, &h.portraitBarBacks, &h.portraitBarFills,
                                &h.offscreenMarkers, &h.skillFrames, &h.skillFlashes, &h.skillPictures,
                                &h.skillKeys})
        list->clear();
    h.rowY.clear();
    h.skillFlashTimers.clear();
    h.endPanelButton.reset();
    // Null again, which tells the next buildHud() that no display is standing.
    h.menuButton.reset();
    h.moveMarker = h.bottomPanel = h.tooltipPanel = h.hpBarBack = h.hpBarFill = h.endPanel = nullptr;
    h.fadeSceneOut = false;
    // Whatever is left (sprites made for lists the HUD does not walk) goes too.
    h.owned.clear();
    if (worldHooks().startSkillIconCooldown) worldHooks().startSkillIconCooldown = nullptr;
    unlinkEffects();
}

void startSkillIconCooldown(int k) {
    HudState& h = hudState();
    if (k < 0 || k >= kSkillSlots || static_cast<size_t>(k) >= h.skillFrames.size()) return;
    const CastingState& c = castingState();
    const size_t i = static_cast<size_t>(k);
    // The cooldown must already be set in castingState() when this is called; otherwise no sweep
    // starts.
    if (c.cooldownRemaining[i] <= 0.0f) return;
    AnimatedSprite* frame = h.skillFrames[i];
    frame->play(kSweepAnimation, false);
    // Written after play(), so this value is the one that stands. A cooldown of 9.8 seconds gives
    // 0.2 seconds per frame over 49 frames. The maximum is used, not the remainder, so the call
    // belongs at the start of a cooldown.
    frame->secondsPerFrame = c.cooldownMaximum[i] / static_cast<float>(kSweepFrames);
}

// Takes world coordinates, which fits the marker's CameraWorld setting. A new order restarts the
// ring at the new point, as there is just one marker.
void placeHudMoveMarker(Vec2 worldPoint) {
    AnimatedSprite* marker = hudState().moveMarker;
    if (!marker) return;
    marker->x = worldPoint.x;
    marker->y = worldPoint.y;
    marker->play(kMoveRingAnimation, false);
    marker->secondsPerFrame = 0.08f;
}

bool isEndPanelShown() {
    // The pointer is null before a build and after destroyHud(), and both count as not shown.
    const AnimatedSprite* panel = hudState().endPanel;
    return panel && panel->active;
}
