#pragma once
// The Tessarandel bar: the value every peer shares (0..100, 50 neutral, BLACK
// at or below 49.5, WHITE at or above 50.5), its two setters, the drift back
// to the neutral band, the host's BalanceSync, the smoothed value the
// interface shows with the bar's four sprites, and the feed of mode notices
// that tells the local player when the bar crossed into a side.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class AnimatedSprite;
class Sprite;

constexpr float kBlackSide = 49.5f;  // at or below: BLACK
constexpr float kWhiteSide = 50.5f;  // at or above: WHITE
constexpr int kMaxModeNotices = 4;
constexpr float kModeNoticeLife = 4.0f;

// 4 below 20, 3 below 45, 2 below 55, 1 below 80, 0 from 80 up.
enum BalanceZone : int { ZoneWhiteFar = 0, ZoneWhite = 1, ZoneNeutral = 2, ZoneBlack = 3, ZoneBlackFar = 4 };

struct ModeNotice {
    float life = kModeNoticeLife;
    int player = 0;  // the local slot
    uint32_t colour = 0xFFFFFFFFu;  // the slot's colour
    bool white = false;
    std::string name;  // the slot's name
    std::string text;  // what the feed shows
};

struct BarState {
    float balanceValue = 50.0f;
    float displayedBalance = 50.0f;  // follows balanceValue at 100 units a second
    bool barEnabled = false;         // the setters do nothing while clear
    float previousDisplayedBalance = 0.0f;  // for the crossing flash
    float flashFade = 0.5f;                 // the alpha the flash started at

    // Screen space: the bar and its marker are owned, glow and flash are pool sprites.
    std::unique_ptr<AnimatedSprite> balanceBar, balanceMarker;
    AnimatedSprite* balanceGlow = nullptr;
    AnimatedSprite* balanceFlash = nullptr;

    std::deque<ModeNotice> modeNotices;  // oldest first, at most 4

    BarState();
    ~BarState();
    // Program-start state; owned sprites deleted, pool sprites forgotten.
    void reset();
};
BarState& barState();

// The local setter: crossing notices, clamp to 0..100, marker pulse.
void setBalance(float v);
// The host's setter: clamps, sets, and sends BalanceSync to every peer.
void setBalanceAndSync(float v);
BalanceZone zoneOf(float v);
BalanceZone balanceZone();
BalanceZone displayedBalanceZone();

// Outside the tutorial: a notice for the local slot; the oldest goes past 4.
void pushModeNotice(bool white);
// Ages the notices; removes at most the oldest expired one per frame.
void updateModeNotices(float dt);
// The notice texts, right-aligned under the top-right corner, with shadows.
void drawModeNotices();
void clearModeNotices();

// The bar's part of the HUD build: enabled, both values 50, the four sprites.
void buildBar();
// Releases the glow and flash, deletes the bar and the marker. The bar stays
// enabled until the lobby clears it.
void destroyBar();
// The bar's part of the HUD's frame, in order: BalanceSync receipt, drift,
// glow, crossing flash, marker pulse decay, smoothing, marker position.
void updateBar(float dt);
// The HUD runs the same frame in two parts around its drift layer: steps 1-6
// (receipt to smoothing), then the marker's position; its sprite list steps
// the marker's animation.
void updateBarSteps(float dt);
void placeBarMarker();
// Clients take BalanceSync of their room from the host's address only.
void receiveBalanceSync();
// Outside the tutorial, straight into the value: no notice, no message.
void driftBalance(float dt);
// The owned screen-space sprites (bar, marker) for the interface's draw.
std::vector<Sprite*> barSprites();
void drawBar();

// Points the world's bar hooks (balanceValue, setBalance, setBalanceAndSync)
// here; the in-game screen calls it when it starts and removeBarHooks when it goes.
void installBarHooks();
void removeBarHooks();
