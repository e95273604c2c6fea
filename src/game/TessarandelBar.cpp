/*
 * Keeps the shared balance, shows a smoothed copy of it and reports when it crosses into a side.
 * World code reaches the setters through worldHooks; a synced set also goes to the peers, whose
 * receiveBalanceSync hands it to the plain setter. In each frame the received and drifted value
 * comes first, then glow and flash are worked out from displayedBalance, and only then does that
 * value move, so the effects follow a change one frame later. Everything works on the single
 * BarState, and the setters have no effect until buildBar has enabled it.
 */
#include "game/TessarandelBar.h"

#include <algorithm>
#include <cmath>

#include "engine/Helpers.h"
#include "engine/Services.h"
#include "engine/Sprite.h"
#include "game/GameHooks.h"
#include "game/GameScreenDraw.h"
#include "game/Hud.h"
#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "net/SenderCheck.h"
#include "platform/Graphics.h"
#include "world/Hooks.h"

namespace {

constexpr float kHalfPi = 1.57079632679f;
constexpr int kBarTexture = 24, kGlowTexture = 25, kFlashTexture = 26;
constexpr int kMarkerRising = 94, kMarkerFalling = 95;
constexpr float kBarX = 32.0f, kBarY = -236.0f;
constexpr float kMarkerPulse = 1.3f;

int32_t currentRoomId() {
    auto& hooks = worldHooks();
    // The hook takes precedence; the room state's id is the fallback while none is installed.
    return hooks.roomId ? hooks.roomId() : roomState().roomId.load();
}

// A whole-screen overlay from the pool: a 512 x 384 frame at scale 2.
AnimatedSprite* screenOverlay(int texture, int layer) {
    // The pool can come back with no sprite. The null is passed on, and the glow and flash code
    // tests for it.
    AnimatedSprite* s = acquireSprite(texture, 512, 384, 0, 0.0f, 0.0f, 2.0f);
    if (s) {
        s->cameraFlags = CameraScreen;
        s->layer = layer;
        s->alpha = 0.0f;
    }
    return s;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

void updateGlow(BarState& b, float dt) {
    AnimatedSprite* glow = b.balanceGlow;
    if (!glow) return;
    const float d = b.displayedBalance;
    if (d > kWhiteSide) {
        glow->frame = 1;
        // A piece of a sine curve, so the glow starts strong and grows slowly: about 0.71 just
        // past 50.5 and 0.89 at 100. The black branch runs from about 0.76 near 49.5 to 0.95 at 0.
        glow->alpha = clamp01(std::sin(kHalfPi * (0.5f + 0.004f * (d - 50.0f))));
    } else if (d < kBlackSide) {
        glow->frame = 0;
        glow->alpha = clamp01(std::sin(kHalfPi * (0.55f + 0.005f * (50.0f - d))));
    } else if (d > kBlackSide && d < kWhiteSide) {
        // Inside the neutral band the glow loses 4 per second, so an alpha of 0.8 is gone in 0.2
        // seconds. The frame is kept, so it fades in the colour it had.
        glow->alpha = std::max(0.0f, glow->alpha - 4.0f * dt);
    }
}

void updateFlash(BarState& b, float dt) {
    const float p = b.previousDisplayedBalance, d = b.displayedBalance;
    AnimatedSprite* flash = b.balanceFlash;
    if (flash) {
        if (p > 50.0f && d < 50.0f) {
            flash->frame = 0;
            flash->alpha = b.flashFade = 0.4f;
        } else if (p < 50.0f && d > 50.0f) {
            flash->frame = 1;
            flash->alpha = b.flashFade = 0.1f;
        }
    }
    b.previousDisplayedBalance = d;
    // The speed is scaled by the starting alpha, so both flashes last 0.4 seconds: 0.4 fades at
    // 1.0 per second, 0.1 at 0.25 per second.
    if (flash && flash->alpha > 0.0f) flash->alpha = std::max(0.0f, flash->alpha - b.flashFade * 2.5f * dt);
}

void decayPulse(AnimatedSprite* marker, float dt) {
    if (!marker) return;
    if (marker->scaleX > 1.0f) {
        // A pulse of 1.3 shrinks back to 1 in 0.075 seconds; the max keeps a long frame from going
        // below normal size.
        marker->scaleX = std::max(1.0f, marker->scaleX - 4.0f * dt);
        marker->scaleY = marker->scaleX;
    } else {
        marker->scaleX = marker->scaleY = 1.0f;
    }
}

void smooth(BarState& b, float dt) {
    const float target = b.balanceValue;
    AnimatedSprite* marker = b.balanceMarker.get();
    // The snap window is half a step. With dt 0.02 a gap of up to 1 snaps and a larger one moves
    // by 2, so a gap of 1.5 overshoots by 0.5 and snaps in the next frame. Without the window the
    // marker would jitter around its target.
    if (std::fabs(target - b.displayedBalance) <= 50.0f * dt) {
        b.displayedBalance = target;
        if (marker) marker->secondsPerFrame = 0.1f;
        return;
    }
    b.displayedBalance += (target > b.displayedBalance ? 100.0f : -100.0f) * dt;
    if (!marker) return;
    // The animation changes only when the opposite one is playing, so it is not restarted in every
    // frame.
    if (b.displayedBalance < target && marker->animation == kMarkerFalling)
        marker->play(kMarkerRising, true);
    else if (b.displayedBalance > target && marker->animation == kMarkerRising)
        marker->play(kMarkerFalling, true);
}

void placeMarker(BarState& b) {
    if (!b.balanceMarker || !b.balanceBar) return;
    const float width = static_cast<float>(b.balanceBar->frameWidth);
    // The value maps onto 90 percent of the bar's width, centred: with a width of 512, 50 sits at
    // the bar's x, 0 lies 230.4 to the left and 100 the same distance to the right.
    b.balanceMarker->x = b.balanceBar->x - width * (0.5f - b.displayedBalance * 0.01f) * 0.9f;
    b.balanceMarker->y = b.balanceBar->y;
}

}  // namespace

// Defined here because the header only declares AnimatedSprite, and the unique_ptr members need
// the full type to delete it.
BarState::BarState() = default;
BarState::~BarState() = default;

void BarState::reset() {
    balanceValue = displayedBalance = 50.0f;
    barEnabled = false;
    previousDisplayedBalance = 0.0f;
    flashFade = 0.5f;
    balanceBar.reset();
    balanceMarker.reset();
    // Only the pointers are dropped. While a bar is built, destroyBar has to run first for the
    // pool to get its two sprites back.
    balanceGlow = balanceFlash = nullptr;
    modeNotices.clear();
}

BarState& barState() {
    static BarState state;
    return state;
}

void setBalance(float v) {
    BarState& b = barState();
    // A value that is no number would stick the bar; local callers only, so drop it.
    if (!b.barEnabled || !std::isfinite(v)) return;
    const float old = b.balanceValue;
    // Only entering a side gives a notice: 50 to 60 reports WHITE, 60 to 70 nothing, and 80
    // straight to 20 only BLACK.
    if (v >= kWhiteSide && old < kWhiteSide)
        pushModeNotice(true);
    else if (v <= kBlackSide && old > kBlackSide)
        pushModeNotice(false);
    b.balanceValue = std::clamp(v, 0.0f, 100.0f);
    if (b.balanceMarker) b.balanceMarker->scaleX = b.balanceMarker->scaleY = kMarkerPulse;
}

void setBalanceAndSync(float v) {
    // Tested here as well as in setBalance, so that a disabled bar or a value that is no number
    // sends no message either.
    if (!barState().barEnabled || !std::isfinite(v)) return;
    const float value = std::clamp(v, 0.0f, 100.0f);
    setBalance(value);
    hookSendToPeers(makeGamePacket(currentRoomId(), BalanceSyncMsg{value}));
}

// Each limit belongs to the zone above it, so 45 is neutral and 44.9 black. The zones are coarser
// than the two sides: 47 counts as BLACK by kBlackSide but lies in ZoneNeutral.
BalanceZone zoneOf(float v) {
    if (v < 20.0f) return ZoneBlackFar;
    if (v < 45.0f) return ZoneBlack;
    if (v < 55.0f) return ZoneNeutral;
    if (v < 80.0f) return ZoneWhite;
    return ZoneWhiteFar;
}

BalanceZone balanceZone() { return zoneOf(barState().balanceValue); }
BalanceZone displayedBalanceZone() { return zoneOf(barState().displayedBalance); }

void pushModeNotice(bool white) {
    if (hookTutorialActive()) return;
    const int slot = hookLocalSlot();
    ModeNotice n;
    n.player = slot;
    n.colour = playerColour(slot);
    n.white = white;
    n.name = getSlotName(slot);
    n.text = white ? "Changed to WHITE TS" : "Changed to BLACK TS";
    auto& feed = barState().modeNotices;
    feed.push_back(std::move(n));
    // A push adds one notice, so removing one is enough to keep the limit.
    if (feed.size() > static_cast<size_t>(kMaxModeNotices)) feed.pop_front();
}

void updateModeNotices(float dt) {
    auto& feed = barState().modeNotices;
    for (ModeNotice& n : feed) n.life -= dt;
    // New notices start with equal life and join at the back, so the front one runs out first.
    if (!feed.empty() && feed.front().life < 0.0f) feed.pop_front();
}

void drawModeNotices() {
    constexpr unsigned kAlign = plat::AlignRight | plat::AlignVCenter;
    // Four diagonal copies, one pixel off, form an outline in the opposite shade, so white and
    // black text both stand out from the background.
    constexpr int kShadow[4][2] = {{-1, -1}, {1, 1}, {1, -1}, {-1, 1}};
    DrawService* d = gameDrawService();
    if (!d) return;
    int i = 0;
    for (const ModeNotice& n : barState().modeNotices) {
        const int y = 55 + 25 * i++;
        const uint32_t shadow = n.white ? 0xFF202020u : 0xFFF0F0F0u;
        for (const auto& o : kShadow) d->drawText(4, n.text, 954 + o[0], y + o[1], shadow, kAlign);
        d->drawText(4, n.text, 954, y, n.white ? 0xFFFFFFFFu : 0xFF000000u, kAlign);
    }
}

void clearModeNotices() { barState().modeNotices.clear(); }

void buildBar() {
    BarState& b = barState();
    // Gives back the sprites of an earlier build, so building twice does not use up the pool.
    destroyBar();
    b.barEnabled = true;
    b.balanceValue = b.displayedBalance = 50.0f;
    b.balanceBar = newScreenSprite(kBarTexture, 512, 64, 0, kBarX, kBarY, 1.0f, 107);
    b.balanceMarker = newScreenSprite(kBarTexture, 64, 64, 8, kBarX, kBarY, 1.0f, 109);
    // smooth only swaps between the rising and the falling animation, so the marker has to start
    // in one of them.
    b.balanceMarker->play(kMarkerRising, true);
    b.balanceMarker->secondsPerFrame = 0.1f;
    b.balanceGlow = screenOverlay(kGlowTexture, 116);
    b.balanceFlash = screenOverlay(kFlashTexture, 117);
}

void destroyBar() {
    BarState& b = barState();
    if (b.balanceFlash) releaseSprite(b.balanceFlash);
    if (b.balanceGlow) releaseSprite(b.balanceGlow);
    // Cleared after the release, so a second call does not hand the same sprites back twice.
    b.balanceFlash = b.balanceGlow = nullptr;
    b.balanceBar.reset();
    b.balanceMarker.reset();
}

void receiveBalanceSync() {
    constexpr int kType = static_cast<int>(PacketType::BalanceSync);
    while (packetQueueSize(kType) > 0) {
        QueuedPacket queued = popPacket(kType);
        // The packet is popped before this test, so the host's queue empties too, although the
        // host ignores what is in it.
        if (queued.packet.roomId != currentRoomId() || hookLocalSlot() == 0) continue;
        // The host owns the value: only slot 0's address may set it.
        if (!isFromSlotAddress(queued, 0)) continue;
        // The plain setter is used so that a received value is not sent out again; it also rejects
        // non-finite values and clamps the rest.
        if (auto m = decodeBalanceSync(queued.packet)) setBalance(m->balanceValue);
    }
}

void driftBalance(float dt) {
    if (hookTutorialActive()) return;
    float& v = barState().balanceValue;
    // One unit per second: from 60 it takes about 9.5 seconds to come back to 50.5. Each peer
    // drifts its own copy between syncs.
    if (v > kWhiteSide) v -= dt;
    if (v < kBlackSide) v += dt;
}

void updateBarSteps(float dt) {
    BarState& b = barState();
    receiveBalanceSync();
    driftBalance(dt);
    updateGlow(b, dt);
    updateFlash(b, dt);
    decayPulse(b.balanceMarker.get(), dt);
    smooth(b, dt);
}

void placeBarMarker() { placeMarker(barState()); }

void updateBar(float dt) {
    BarState& b = barState();
    updateBarSteps(dt);
    placeMarker(b);
    // Until the HUD's sprite list animates it, the marker steps here.
    if (b.balanceMarker) b.balanceMarker->update(dt);
}

// The pointers stay owned by BarState and are valid only until destroyBar or reset.
std::vector<Sprite*> barSprites() {
    BarState& b = barState();
    std::vector<Sprite*> list;
    if (b.balanceBar) list.push_back(b.balanceBar.get());
    if (b.balanceMarker) list.push_back(b.balanceMarker.get());
    return list;
}

void drawBar() {
    if (DrawService* d = gameDrawService()) d->drawSprites(barSprites());
}

void installBarHooks() {
    auto& h = worldHooks();
    // The lambdas look the state up on every call and hold no sprite, so they stay valid when the
    // bar is rebuilt.
    h.balanceValue = [] { return barState().balanceValue; };
    h.setBalance = [](float v) { setBalance(v); };
    h.setBalanceAndSync = [](float v) { setBalanceAndSync(v); };
}

void removeBarHooks() {
    auto& h = worldHooks();
    h.balanceValue = nullptr;
    h.setBalance = nullptr;
    h.setBalanceAndSync = nullptr;
}
