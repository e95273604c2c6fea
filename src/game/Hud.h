#pragma once
// The in-game interface layer: the bottom panel with the controlled hero's
// hit points and skill slots, the teammates' portraits and the pointers to
// those outside the view, the move marker, the menu button, the end panel,
// the drifting layer over the world, and the lists the in-game menu and the
// cursor keep their sprites in. Texts over it are drawn by drawHud (HudTexts.h).
//
// Ownership: every sprite createHudSprite makes belongs to the HUD, whichever
// list it sits in, until destroyHudSprite, deleteHudSprites or destroyHud.
// Screen-space particles only link their own sprites into `hudSprites`; the
// effects delete those themselves.

#include <memory>
#include <vector>

#include "engine/Vec2.h"

class AnimatedSprite;
class UIButton;

using HudSpriteList = std::vector<AnimatedSprite*>;

constexpr int kHudSlots = 4;     // player slots 0..3
constexpr int kSkillSlots = 4;   // keys Q, W, E, R
constexpr int kDriftSide = 24;   // the drift layer is 24 x 24 tiles
constexpr float kPortraitX = -460.0f;
constexpr float kFirstRowY = 314.0f;
constexpr float kRowStep = 90.0f;

// Where skill frame k sits (virtual screen, origin at the centre, y up).
inline Vec2 skillSlotPosition(int k) { return {-113.0f + 96.0f * static_cast<float>(k), -320.0f}; }

struct HudState {
    HudSpriteList hudSprites;     // drawn by drawHud and animated by updateHud
    HudSpriteList cursorSprites;  // the mouse cursor first; shared with the main menu
    HudSpriteList aimSprites;     // the aim marker's head, then its shaft
    // Per player slot 0..3 (the local slot's row exists but stays hidden).
    HudSpriteList portraitSprites, portraitBarBacks, portraitBarFills;
    HudSpriteList offscreenMarkers;  // world space
    std::vector<float> rowY;         // each slot's portrait y; rows close up when a player leaves
    // Per skill slot 0..3.
    HudSpriteList skillFrames, skillFlashes, skillPictures, skillKeys;
    std::vector<float> skillFlashTimers;  // seconds
    HudSpriteList menuSprites;  // the in-game menu's; its first is the waiting overlay

    std::unique_ptr<UIButton> menuButton;      // its sprite is a HUD sprite
    std::unique_ptr<UIButton> endPanelButton;  // likewise
    AnimatedSprite* moveMarker = nullptr;      // world space
    AnimatedSprite* bottomPanel = nullptr;
    AnimatedSprite* tooltipPanel = nullptr;
    AnimatedSprite* hpBarBack = nullptr;
    AnimatedSprite* hpBarFill = nullptr;
    AnimatedSprite* endPanel = nullptr;
    AnimatedSprite* sceneFade = nullptr;  // pool sprite, world space
    HudSpriteList driftLayer;             // 576 pool sprites, row by row (rows by y)
    bool fadeSceneOut = false;            // set: sceneFade fades out

    // Every sprite createHudSprite made that is not deleted yet.
    std::vector<std::unique_ptr<AnimatedSprite>> owned;

    HudState();
    ~HudState();
    // Program-start state: owned sprites deleted, pool sprites forgotten.
    void reset();
};
HudState& hudState();

// Built by the in-game screen's constructor: the cursor, the in-game menu,
// the bar, the panels, rows and skill slots, the effect links.
void buildHud();
// Once a frame from the in-game screen's update.
void updateHud(float dt);
// Releases the pool sprites, the cursor, the menu and every HUD sprite;
// afterwards every named sprite and button is none. The effect links go
// back to the talent table alone.
void destroyHud();

// A free-standing screen-space sprite (active, in use, alpha blending) that
// the caller owns.
std::unique_ptr<AnimatedSprite> newScreenSprite(int texture, int frameWidth, int frameHeight, int frame, float x,
                                                float y, float scale, int layer);
// A new HUD-owned screen-space sprite (active, in use, alpha blending),
// appended to `list`, or to `hudSprites` when none is given.
AnimatedSprite* createHudSprite(int texture, int frameWidth, int frameHeight, int frame, float x, float y,
                                float scale, int layer, HudSpriteList* list = nullptr);
// None: nothing. Otherwise hidden, taken out of `hudSprites` (first match)
// and, when the HUD owns it, deleted.
void destroyHudSprite(AnimatedSprite* sprite);
// Deletes the HUD-owned sprites of a list (others are only dropped) and
// empties it: the menu's and the cursor's teardown.
void deleteHudSprites(HudSpriteList& list);
bool isHudSprite(const AnimatedSprite* sprite);

// Skill frame k sweeps once over its slot's whole cooldown, when one runs.
void startSkillIconCooldown(int k);
// The move marker to a world point, playing its ring once.
void placeHudMoveMarker(Vec2 worldPoint);
bool isEndPanelShown();

// Parts of updateHud, in the order it runs them (tests drive them alone).
void updateOwnHealth();
void updateTeammateRows();
void updateDriftLayer(float dt);
void updateSkillKeyFlashes(float dt);
void updateSkillKeys();
void updateEndPanel(float dt);
