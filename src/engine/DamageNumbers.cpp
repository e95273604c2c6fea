/*
 * Shows damage and healing amounts as short-lived floating sprites. spawnDamagePopup() adjusts the
 * amount and adds a PopupDmg to the shared list, and updateDamagePopups() advances the popups and
 * erases the finished ones. A PopupDmg owns one PopupText per digit, or one for a whole word, and
 * each releases its sprite when destroyed. A popup's state goes from 0, rising and growing,
 * through 1, fading and sinking, to 2, finished. initDamagePopups() sets the flag without which
 * nothing is spawned.
 */
#include "engine/DamageNumbers.h"

#include <cmath>

#include "engine/Random.h"
#include "engine/VisualEffects.h"

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr int kMaxShown = 9999;
float R() { return static_cast<float>(rand15()) / 32767.0f; }
}  // namespace

PopupText::PopupText(int frame, int frameWidth, float x, float y, float scale) {
    sprite = acquireSprite(kPopupTexture, frameWidth, 128, frame, x, y, 0.6f);
    // Without a sprite the object stays empty, which is why the code below tests each sprite
    // before using it.
    if (!sprite) return;
    sprite->scaleX = sprite->scaleY = scale;
    sprite->layer = 105;
}

PopupText::~PopupText() { releaseSprite(sprite); }

PopupDmg::PopupDmg(int amount, int kind_, float x, float y) : kind(kind_), centreX(x) {
    driftX = R() * 70.0f - 35.0f;
    riseY = R() * 35.0f + 65.0f;
    // Follows a sine and then stays level: 0 gives 0.5, 200 about 1.21, and 400 or more 1.5.
    size = amount <= 400 ? 0.5f + std::sin(static_cast<float>(amount) * 0.0025f * kPi / 2.0f) : 1.5f;
    shrink = 0.7f * size;
    if (amount > 0) {
        // Digits are stored units first: 507 gives 7, 0, 5.
        for (int rest = amount; rest > 0; rest /= 10)
            digits.push_back(std::make_unique<PopupText>(rest % 10 + 16 * kind, 128, x, y, 0.1f));
        layout();
    } else if (amount == 0 && (kind == PopupDamageDealt || kind == PopupDamageTaken)) {
        // A word in place of the digits: "immune" for dealt, "blocked" for taken.
        digits.push_back(std::make_unique<PopupText>(kind == PopupDamageDealt ? 5 : 6, 256, x, y, 0.4f));
        driftX = 0.0f;
    }
}

void PopupDmg::layout() {
    if (digits.empty() || !digits[0]->sprite) return;
    float n = static_cast<float>(digits.size());
    float g = 37.0f * digits[0]->sprite->scaleX;
    for (size_t i = 0; i < digits.size(); ++i) {
        // Puts the units at the right: three digits at scale 1 stand at centreX plus 37, 0 and -37
        // for i = 0, 1 and 2.
        if (AnimatedSprite* s = digits[i]->sprite)
            s->x = centreX + g * (n - 1.0f - static_cast<float>(i)) - g * (n - 1.0f) / 2.0f;
    }
}

void PopupDmg::update(float dt) {
    if (digits.empty()) {
        // A zero amount of a kind that has no word ends here on its first update.
        state = 2;
        return;
    }
    if (state == 0) {
        riseTime -= dt;
        centreX += dt * 5.0f * driftX;
        for (auto& d : digits) {
            if (!d->sprite) continue;
            d->sprite->scaleX += dt * 5.0f * size;
            d->sprite->scaleY += dt * 5.0f * size;
            d->sprite->y += dt * 5.0f * riseY;
        }
        // The spacing follows scaleX, so the digits are placed anew after growing.
        layout();
        if (riseTime <= 0.0f) {
            riseTime = 0.0f;
            state = 1;
        }
    } else if (state == 1) {
        fallTime -= dt;
        centreX += dt * 3.3333333f * driftX;
        for (auto& d : digits) {
            if (!d->sprite) continue;
            // At this rate an alpha of 1 runs out in 0.3 seconds.
            d->sprite->alpha -= dt * 3.3333333f;
            d->sprite->scaleX -= dt * 5.0f * shrink;
            d->sprite->scaleY -= dt * 5.0f * shrink;
            d->sprite->y -= dt * 183.33333f;
        }
        layout();
        if (fallTime <= 0.0f) {
            for (auto& d : digits)
                if (d->sprite) d->sprite->alpha = 0.0f;
            state = 2;
            riseTime = fallTime = 0.0f;
        }
    }
}

DamagePopupState& damagePopupState() {
    static DamagePopupState state;
    return state;
}

void initDamagePopups() {
    DamagePopupState& s = damagePopupState();
    s.popupList.clear();
    s.popupList.reserve(kMaxPopups);
    s.listExists = true;
}

void clearDamagePopups() { damagePopupState().reset(); }

void updateDamagePopups(float dt) {
    auto& list = damagePopupState().popupList;
    for (size_t i = 0; i < list.size();) {
        list[i]->update(dt);
        if (list[i]->state == 2) {
            // The next popup slides into slot i, so i stays. Erasing also ends the life of the
            // pointer that spawnDamagePopup() returned for this popup.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

PopupDmg* spawnDamagePopup(int kind, int amount, const PopupTarget* target, float x, float y) {
    DamagePopupState& s = damagePopupState();
    // Clamped both ways: a popup never shows more than four digits.
    if (amount > kMaxShown) amount = kMaxShown;
    if (amount < -kMaxShown) amount = -kMaxShown;
    // An amount of 50 becomes 50, 51 or 52, while zero stays zero and can still show its word.
    if (amount != 0) amount += rand15() % 3;
    // The random addition can lift 9999 to 10001, which would need a fifth digit.
    if (amount > kMaxShown) amount = kMaxShown;
    float offset = kind == 0 ? 40.0f : kind == 1 ? 55.0f : kind == 2 ? 70.0f : kind == 3 ? 40.0f : 0.0f;
    // Tested before the effects below, so a full list spawns neither popup nor effect.
    if (!s.listExists || s.popupList.size() >= kMaxPopups) return nullptr;
    std::unique_ptr<PopupDmg> popup;
    if (amount < 0) {
        popup = std::make_unique<PopupDmg>(-amount, PopupHealing, x, y + offset);
    } else {
        if (amount == 0 && kind == PopupDamageDealt && target) {
            if (target->affinity == 2) spawnEffect(2, target->drawPosition, target->fullScale, 0);
            if (target->affinity == 1) spawnEffect(3, target->drawPosition, target->fullScale, 0);
        }
        popup = std::make_unique<PopupDmg>(amount, kind, x, y + offset);
    }
    s.popupList.push_back(std::move(popup));
    return s.popupList.back().get();
}
