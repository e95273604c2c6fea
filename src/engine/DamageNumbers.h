#pragma once
// Floating numbers for damage dealt, damage taken and healing: a group of
// digit sprites that pops up, grows and drifts, then falls, shrinks and fades.

#include <memory>
#include <vector>

#include "engine/Sprite.h"
#include "engine/Vec2.h"

enum PopupKind : int { PopupDamageDealt = 0, PopupHealing = 1, PopupDamageTaken = 2 };

constexpr int kMaxPopups = 32;
constexpr int kPopupTexture = 29;

// One digit or word: a pooled sprite, returned when the text goes.
class PopupText {
public:
    PopupText(int frame, int frameWidth, float x, float y, float scale);
    ~PopupText();
    PopupText(const PopupText&) = delete;
    PopupText& operator=(const PopupText&) = delete;
    void update(float) {}
    AnimatedSprite* sprite = nullptr;  // empty when the sprite pool is full
};

// What a popup needs of the thing it was hit on: its affinity (0 neutral,
// 1 BLACK, 2 WHITE), where it is drawn and its full-size scale factors.
struct PopupTarget {
    int affinity = 0;
    Vec2 drawPosition;
    Vec2 fullScale{1.0f, 1.0f};
};

class PopupDmg {
public:
    PopupDmg(int amount, int kind, float x, float y);
    virtual ~PopupDmg() = default;
    void update(float dt);

    std::vector<std::unique_ptr<PopupText>> digits;  // least significant first
    int state = 0;  // 0 rising, 1 falling, 2 finished
    int kind = 0;
    float riseTime = 0.2f;
    float fallTime = 0.3f;
    float driftX = 0.0f;
    float riseY = 0.0f;
    float centreX = 0.0f;
    float size = 0.0f;
    float shrink = 0.0f;

private:
    void layout();
};

struct DamagePopupState {
    bool listExists = false;
    std::vector<std::unique_ptr<PopupDmg>> popupList;
    void reset() {
        popupList.clear();
        listExists = false;
    }
};
DamagePopupState& damagePopupState();
inline std::vector<std::unique_ptr<PopupDmg>>& popupList() { return damagePopupState().popupList; }

void initDamagePopups();
void clearDamagePopups();
void updateDamagePopups(float dt);
// The new popup, or nullptr (32 live, or no list).
PopupDmg* spawnDamagePopup(int kind, int amount, const PopupTarget* target, float x, float y);
