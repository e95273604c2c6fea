/*
 * Paints one frame of the interface back to front: drawHud fixes the order and the helpers above
 * it draw one group of texts apiece. Texts are rebuilt from the hero, the room state and the HUD
 * sprites' present positions, so a label follows its sprite when that moves. Positions become
 * pixels through virtualPixel for panel items and worldPixel for things in the world, while fixed
 * screen spots are written as pixels directly. The tooltip panel is the one sprite changed along
 * the way, by drawSkillTooltip.
 */
#include "game/HudTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "combat/TalentTooltips.h"
#include "engine/Camera.h"
#include "engine/Helpers.h"
#include "engine/InputState.h"
#include "engine/Services.h"
#include "engine/SoundTable.h"
#include "engine/SpriteDraw.h"
#include "game/Announcements.h"
#include "game/Cursor.h"
#include "game/GameHooks.h"
#include "game/GameScreenDraw.h"
#include "game/GameWorld.h"
#include "game/Hud.h"
#include "game/InGameMenu.h"
#include "game/TessarandelBar.h"
#include "levels/Objectives.h"
#include "net/ChatConsole.h"
#include "net/PlayerSlots.h"
#include "platform/Graphics.h"
#include "world/Human.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;
constexpr unsigned kCentred = plat::AlignCenter | plat::AlignVCenter;
constexpr unsigned kLeft = plat::AlignLeft | plat::AlignVCenter;
constexpr const char* kKeyLetters[kSkillSlots] = {"Q", "W", "E", "R"};
constexpr const char* kSkillNames[4][kSkillSlots] = {
    {"Hook", "Stomp", "Rush", "Protect"},
    {"Chain Heal", "Reverse", "Innoculate", "Heal Blast"},
    {"Pierce", "Blast", "Jump", "Rapid"},
    {"Vortex", "Flames", "Shield", "Chain Nova"},
};

struct Pixel {
    int x, y;
};

// Turns centre-origin, y-up coordinates into pixels counted from the top left with y down. Skill
// slot 0 at (-113, -320) becomes (399, 704).
Pixel virtualPixel(float x, float y) { return {static_cast<int>(x + 512.0f), static_cast<int>(384.0f - y)}; }

// Scales the offset from the camera by the zoom, then converts as virtualPixel does. At zoom 2, a
// point 10 right of and 20 above the camera lands on (532, 344).
Pixel worldPixel(Vec2 w) {
    const Camera& c = getCamera();
    return {static_cast<int>((w.x - c.position.x) * c.zoom + 512.0f),
            static_cast<int>(384.0f - c.zoom * (w.y - c.position.y))};
}

void text(int font, const std::string& s, Pixel p, uint32_t colour, unsigned align = kCentred) {
    if (DrawService* d = gameDrawService()) d->drawText(font, s, p.x, p.y, colour, align);
}

// The four dark copies sit one pixel out along the diagonals and must be drawn before the coloured
// text, or they would cover it.
void shadowed(int font, const std::string& s, Pixel p, uint32_t colour, uint32_t shadow) {
    constexpr int kCorners[4][2] = {{-1, -1}, {1, 1}, {1, -1}, {-1, 1}};
    for (const auto& o : kCorners) text(font, s, {p.x + o[0], p.y + o[1]}, shadow);
    text(font, s, p, colour);
}

void drawList(const HudSpriteList& list) {
    DrawService* d = gameDrawService();
    if (!d || list.empty()) return;
    // A vector of AnimatedSprite pointers does not convert to one of Sprite pointers, so a
    // temporary list is built; the sprites themselves are not copied.
    d->drawSprites(std::vector<Sprite*>(list.begin(), list.end()));
}

// The mask keeps the result in 0..3, fit to index the per-class tables; no hero counts as class 0.
int controlledClass(const Human* hero) { return hero ? hero->heroClass & 3 : 0; }

// Relies on buildInGameMenu creating the overlay before the other menu sprites. An empty list
// means no menu, hence no overlay.
bool waitingOverlayShown() {
    const HudSpriteList& menu = hudState().menuSprites;
    return !menu.empty() && menu.front()->active;
}

void drawPlayerBlock(const Human& hero) {
    const RoomState& room = roomState();
    text(2, room.localPlayerName, {94, 562}, kWhite);
    char line[64];
    // Both numbers are cut to whole points, so 0.6 hit points reads as 0.
    std::snprintf(line, sizeof line, "HP: %d/%d", static_cast<int>(hero.getHP()), static_cast<int>(hero.maxHP));
    text(2, line, {94, 588}, kWhite);

    const HudState& h = hudState();
    for (int i = 0; i < kHudSlots; ++i) {
        const Human* who = i == room.localSlot ? &hero : worldHero(i);
        // Tested before the skip below, so the revive label also appears over the local hero, who
        // gets no portrait name.
        if (who && who->reviveBarFill && who->reviveBarFill->active)
            text(2, "Reviving...", worldPixel(who->getPosition() + Vec2{0.0f, -70.0f}), 0xFF010502u);
        if (i == room.localSlot || !isSlotUsed(i) || static_cast<size_t>(i) >= h.portraitBarBacks.size()) continue;
        const AnimatedSprite* back = h.portraitBarBacks[static_cast<size_t>(i)];
        text(2, getSlotName(i), virtualPixel(back->x, back->y + 4.0f), playerColour(i));
    }

    const float factor = statClassFactor(controlledClass(&hero));
    const float bases[4] = {hero.baseDamage, hero.baseSpeed, hero.baseAttackSpeed, hero.baseDefence};
    const float now[4] = {hero.damage, hero.speed, hero.attackSpeed, hero.defence};
    for (int row = 0; row < 4; ++row) {
        const StatRow r = statRow(row, bases[row], now[row], factor);
        const int y = 636 + 32 * row;
        text(2, r.value, {64, y}, 0xFFCCCCCCu, kLeft);
        // The difference starts 11 pixels further right for each character of the value: after
        // "55" it begins at 64 + 22 = 86. Its leading space makes the gap.
        if (!r.difference.empty())
            text(2, r.difference, {64 + 11 * static_cast<int>(r.value.size()), y},
                 r.better ? 0xFF22FF22u : 0xFFFF2222u, kLeft);
    }
}

// A crippled hero shows all four keys, whether or not the skills are enabled; the callers then
// leave out names and tooltips.
bool keyShown(const Human& hero, int k) { return hero.crippled || hero.skillEnabled[static_cast<size_t>(k)]; }

void drawSkillKeys(const Human& hero) {
    const HudState& h = hudState();
    const int heroClass = controlledClass(&hero);
    for (int k = 0; k < kSkillSlots && static_cast<size_t>(k) < h.skillFrames.size(); ++k) {
        if (!keyShown(hero, k)) continue;
        const AnimatedSprite* f = h.skillFrames[static_cast<size_t>(k)];
        shadowed(3, kKeyLetters[k], virtualPixel(f->x - 21.0f, f->y + 21.0f), 0xFFFFFFCCu, kBlack);
        if (!hero.crippled) shadowed(3, skillName(heroClass, k), virtualPixel(f->x, f->y - 45.0f), kWhite, kBlack);
    }
}

void drawSkillTooltip(const Human& hero) {
    const HudState& h = hudState();
    if (!h.tooltipPanel) return;
    AnimatedSprite& panel = *h.tooltipPanel;
    // Hidden first, so each early return below leaves no stale panel; it comes back only once a
    // tooltip text is found.
    panel.active = false;
    const Vec2 mouse = inputState().mouseScreenPos;
    for (int k = 0; k < kSkillSlots && static_cast<size_t>(k) < h.skillKeys.size(); ++k) {
        if (!keyShown(hero, k)) continue;
        const AnimatedSprite& key = *h.skillKeys[static_cast<size_t>(k)];
        // The hover area is the key's frame size around its centre, without the sprite's scale.
        const float hw = 0.5f * static_cast<float>(key.frameWidth), hh = 0.5f * static_cast<float>(key.frameHeight);
        if (!(std::fabs(mouse.x - key.x) < hw && std::fabs(mouse.y - key.y) < hh)) continue;
        if (hero.crippled) return;
        const std::string& t = skillTooltip(controlledClass(&hero) * 4 + k);
        if (t.empty()) return;  // no such tooltip loaded
        const int lines = static_cast<int>(std::count(t.begin(), t.end(), '\n'));
        // The panel's height follows the number of line breaks. Four give a scale of 0.3, which
        // puts the panel 95 + 38.4 above the key and the text 30.72 above that.
        const float s = 0.075f * static_cast<float>(lines);
        panel.active = true;
        panel.scaleY = s;
        panel.x = key.x + 100.0f;
        panel.y = key.y + 95.0f + 128.0f * s;
        const size_t cut = t.find('\n');
        // Title and body are drawn from the same point in different fonts. Padding the title gives
        // both strings the same number of line breaks, and the body's own leading break leaves the
        // first line to the title.
        const std::string title = t.substr(0, cut) + std::string(static_cast<size_t>(lines), '\n');
        const float x = key.x - 43.0f, y = panel.y + 102.4f * s;
        drawMarkupText(title, 4, x, y, 4);
        if (cut != std::string::npos) drawMarkupText(t.substr(cut), 5, x, y, 6);
        return;
    }
}

void drawReviveHint() {
    if (cursorTarget() != TargetCrippled) return;
    const Human* ally = hoveredHero();
    // Once the ally is being revived, the "Reviving..." label takes over from the hint.
    if (!ally || ally->state == HumanReviving) return;
    text(2, "Click To Revive Ally", worldPixel(ally->getPosition() + Vec2{0.0f, 100.0f}), 0xFF02C004u);
}

void drawWaitingNotice() {
    if (!waitingOverlayShown()) return;
    for (int slot = 0; slot < kHudSlots; ++slot) {
        // Unused slots, and slots whose liveness is above 2, have nothing to report.
        if (!isSlotUsed(slot) || getSlotLiveness(slot) > 2.0f) continue;
        if (roomState().connectGrace > 0.0f) {
            shadowed(1, "Waiting for all players to connect...", {512, 440}, 0xFFFFFFBBu, kBlack);
        } else {
            const AnimatedSprite* background = inGameMenu().menuBackground;
            // An open menu suppresses the lag text, which would otherwise be drawn over it.
            if (!(background && background->active))
                shadowed(1, getSlotName(slot) + "\nis lagging!", {512, 440}, 0xFF880000u, kBlack);
        }
        return;  // the first silent slot decides
    }
}

std::string percent(float volume) {
    char line[16];
    // Adding a half rounds to the nearest percent: 0.756 gives 76 rather than 75.
    std::snprintf(line, sizeof line, "%d %%", static_cast<int>(volume * 100.0f + 0.5f));
    return line;
}

}  // namespace

float statClassFactor(int heroClass) {
    constexpr float kFactors[4] = {50.0f, 40.0f, 55.0f, 45.0f};
    return kFactors[heroClass & 3];
}

const char* skillName(int heroClass, int k) { return k >= 0 && k < kSkillSlots ? kSkillNames[heroClass & 3][k] : ""; }

// Both texts are built from the base value, not the current one. With factor 50, base 1.0 and
// current 1.5, row 0 gives "50" and " + 25". Row 2 with base 1.5 and current 1.25 gives "1.50" and
// " - 0.25", marked better.
StatRow statRow(int row, float base, float current, float classFactor) {
    StatRow r;
    char buffer[32];
    if (row == 2) {
        // Attack speed is seconds between attacks: fewer is better.
        std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(base));
        r.value = buffer;
        const float d = current - base;
        // The tolerance keeps float noise from showing as a difference.
        if (std::fabs(d) > 0.0001f) {
            std::snprintf(buffer, sizeof buffer, " %c %.2f", d > 0.0f ? '+' : '-', static_cast<double>(std::fabs(d)));
            r.difference = buffer;
            r.better = d < 0.0f;
        }
        return r;
    }
    const float scale = row == 0 ? classFactor : row == 3 ? 100.0f : 1.0f;
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(scale * base));
    r.value = buffer;
    // Cut to a whole number after scaling, so a change of less than one displayed unit leaves the
    // difference empty.
    const int d = static_cast<int>(scale * (current - base));
    if (d != 0) {
        std::snprintf(buffer, sizeof buffer, " %c %d", d > 0 ? '+' : '-', std::abs(d));
        r.difference = buffer;
        r.better = d > 0;
    }
    return r;
}

void drawHud() {
    GameHooks& g = gameHooks();
    const HudState& h = hudState();
    drawAnnouncements();
    drawConsole();
    drawModeNotices();
    drawList(h.hudSprites);
    drawObjectives();
    if (g.drawItemTooltip) g.drawItemTooltip();

    if (const Human* hero = gameWorld().localHero) {
        // While players are still connecting behind the overlay, the name, hit points and stats
        // stay hidden; the skill keys do not.
        if (!(roomState().connectGrace > 0.0f && waitingOverlayShown())) drawPlayerBlock(*hero);
        drawSkillKeys(*hero);
        drawSkillTooltip(*hero);
    }
    drawReviveHint();
    // Drawn after the hero's texts so that an open menu covers them; the waiting notice follows
    // because it belongs on top of the overlay in this list.
    drawList(h.menuSprites);
    drawWaitingNotice();
    if (menuPage() == MenuOptions) {
        const SoundState& sound = soundState();
        // These spots sit between the volume arrows buildInGameMenu places at x 65 and 195, y 95
        // and 40. Moving those buttons means moving these texts too.
        text(0, percent(sound.effectsVolume), {647, 287}, 0xFFAAAAAAu);
        text(0, percent(sound.musicVolume), {647, 343}, 0xFFAAAAAAu);
    }
    drawList(h.cursorSprites);
}
