// The lobby's customisation view: class choice, talent buttons, skill rows
// and their tooltips, Accept and Cancel.
#include <cmath>
#include <cstdio>

#include "combat/TalentProfile.h"
#include "combat/TalentState.h"
#include "combat/TalentTooltips.h"
#include "engine/InputState.h"
#include "frontend/ClassDescription.h"
#include "engine/ScreenDraw.h"
#include "engine/Sprite.h"
#include "engine/SpriteDraw.h"
#include "frontend/ScreenLobby.h"
#include "frontend/ScreenSprite.h"
#include "frontend/SkillPreview.h"
#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"

namespace {

// Virtual coordinates have their origin at the screen's centre and y growing upwards, while text
// is placed in pixels from the top left: pixel x = 512 + x and pixel y = 384 - y.
constexpr float kIconX = 274.0f;
constexpr float kIconIdleScale = 0.8f;
constexpr float kIconHoverScale = 0.9f;
constexpr uint32_t kIconIdleColour = 0xBBBBBBu;  // the tint of 0xBBBBBBBB
// 187 / 255, about 0.73, so an idle icon is both greyed and slightly see-through.
constexpr float kIconIdleAlpha = static_cast<float>(0xBB) / 255.0f;
constexpr float kTooltipX = 330.0f;
constexpr float kTooltipScaleX = 0.75f;
// The panel grows with its text: a tip with 4 line breaks gets scaleY 0.36, which on a 256-high
// sprite is about 92 units.
constexpr float kTooltipScalePerBreak = 0.09f;
constexpr float kPortraitX = -242.0f, kPortraitY = 94.0f;  // 128 x 160
constexpr float kDescriptionX = -242.0f, kDescriptionY = 105.0f;
constexpr float kDescriptionScaleX = 1.2f, kDescriptionScaleY = 0.9f;
constexpr int kDescriptionFont = 5;
constexpr int kDescriptionLineStep = 17;

// Rows run downwards from the top: 235, 174, 113, 52. Icons, row bars, level numbers and the
// tooltip all take their height from here, so they move together.
float iconY(int row) { return 235.0f - 61.0f * static_cast<float>(row); }
float buttonY(int row) { return 237.0f - 61.0f * static_cast<float>(row); }

void show(AnimatedSprite* s, bool shown) {
    if (s) s->active = shown;
}

void place(UIButton& b, float x, float y) {
    if (b.sprite) {
        b.sprite->x = x;
        b.sprite->y = y;
    }
}

// The visibility test comes first, so isClicked is not even asked of a hidden or missing sprite.
bool shownAndClicked(const UIButton& b) { return b.sprite && b.sprite->active && b.isClicked(); }

std::unique_ptr<ui::MenuButton> makeButton(int texture, int n, int h, int p, float x, float y,
                                           float scale, int layer) {
    auto b = std::make_unique<ui::MenuButton>(texture, n, h, p, x, y, scale, 64, 64);
    if (b->sprite) b->sprite->layer = layer;
    return b;
}

// Adds one for each newline, so "a\nb\nc" gives 2, one less than the lines shown.
int lineBreaks(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

void sendCustomizing(bool open) {
    sendToPeers(makeCustomizingPacket(CustomizingMsg{open, roomState().localSlot}));
}

}  // namespace

// Builds the widgets once and leaves them hidden; the per-frame update decides what shows. The
// sixteen icons are stacked four deep in four places, with index and frame k = class * 4 + row: k
// = 6 is class 1, row 2, at y 113.
void ScreenLobby::buildCustomizeWidgets() {
    using frontend::takeSprite;
    classPortrait = takeSprite(10, 128, 160, 0, -242, 94, 1, 19);
    classTitle = takeSprite(66, 256, 64, 0, -330, 280, 0.8f, 25);
    customizeBackdrop = takeSprite(35, 1024, 512, 2, 0, 140, 0.95f, 16);
    tooltipPanel = takeSprite(28, 512, 256, 1, kTooltipX, 0, 1, 25);
    descriptionPanel = takeSprite(28, 512, 256, 1, kDescriptionX, kDescriptionY, 1, 121);
    // Scaled, the panel is 614.4 wide and centred at -242, so its left edge lies beyond the
    // screen's. drawCustomizeTexts therefore starts its text at a fixed pixel instead of at the
    // panel's edge.
    if (descriptionPanel) {
        descriptionPanel->scaleX = kDescriptionScaleX;
        descriptionPanel->scaleY = kDescriptionScaleY;
    }
    for (int k = 0; k < 16; ++k)
        skillIcons[k] = takeSprite(47, 64, 64, k, kIconX, iconY(k % 4), kIconHoverScale, 17);
    for (int row = 0; row < 4; ++row) {
        skillRows[row] = makeButton(33, 96, 96, 96, 315, iconY(row), 1, 17);
        // 64 * 4.0625 = 260 wide and 64 * 0.953125 = 61 high, the distance between two rows, so
        // the bars meet without a gap.
        skillRows[row]->setScale(4.0625f, 0.953125f);
        skillRows[row]->hitHeight = 64.0f;  // the hover area is a full row
        minusButtons[row] = makeButton(58, 4, 5, 6, kIconX - 60, buttonY(row), 0.5f, 18);
        plusButtons[row] = makeButton(58, 0, 1, 2, kIconX + 60, buttonY(row), 0.5f, 18);
    }
    hideCustomizeWidgets();
}

// Only the raw sprites are given back here; the buttons belong to their unique_ptrs. The first
// loop walks over copies of the pointers, so the members must be nulled afterwards, which also
// makes a second call harmless.
void ScreenLobby::releaseCustomizeWidgets() {
    for (AnimatedSprite* s : {classPortrait, classTitle, customizeBackdrop, tooltipPanel, descriptionPanel})
        if (s) releaseSprite(s);
    for (AnimatedSprite*& s : skillIcons)
        if (s) releaseSprite(s);
    classPortrait = classTitle = customizeBackdrop = tooltipPanel = descriptionPanel = nullptr;
    skillIcons.fill(nullptr);
}

// Skips null sprites and buttons, so it may run before the widgets are built or after they are
// released.
void ScreenLobby::hideCustomizeWidgets() {
    for (AnimatedSprite* s : {classPortrait, classTitle, customizeBackdrop, tooltipPanel, descriptionPanel})
        show(s, false);
    for (AnimatedSprite* s : skillIcons) show(s, false);
    for (int row = 0; row < 4; ++row)
        for (Button* b : {skillRows[row].get(), minusButtons[row].get(), plusButtons[row].get()})
            if (b) ui::show(*b, false);
    // -1 means no row. Both must be reset, or the next drawing could look up a tooltip for a row
    // the pointer has left.
    hoveredRow = tooltipRow = -1;
}

// Does nothing outside a room or when already open, so peers hear of one opening once. The class
// is copied from the room, but the talents are not: the edited profile already equals the live one
// after prepareLobbyTalents, Accept or Cancel.
void ScreenLobby::openCustomizeView() {
    if (!inRoom || customizeOpen) return;
    sendCustomizing(true);
    customizeOpen = true;
    customizeBlinkTimer = 0.0f;
    editedClass = roomState().localHeroClass;
    if (preview) preview->open();
}

// Makes the edits live. The class change is announced last, once the room's class and the live
// profile hold the new values and the view is closed.
void ScreenLobby::acceptCustomizeView(float dt) {
    if (!customizeOpen) return;
    RoomState& room = roomState();
    room.localHeroClass = editedClass;
    talentState().liveTalentProfile = talentState().editedTalentProfile;
    sendCustomizing(false);
    closeCustomizeView(dt);
    announceClassChange();
}

// Rolls the edited talents back and rebuilds the tooltips, as after every other change to that
// profile. editedClass needs no undo, since opening the view reads it from the room again.
void ScreenLobby::cancelCustomizeView(float dt) {
    if (!customizeOpen) return;
    talentState().editedTalentProfile = talentState().liveTalentProfile;
    buildSkillTooltips();
    sendCustomizing(false);
    closeCustomizeView(dt);
}

// The shared end of Accept and Cancel; it neither keeps nor drops edits, so the caller must settle
// those first. Icons return to the scale they were built with.
void ScreenLobby::closeCustomizeView(float dt) {
    customizeOpen = false;
    if (preview) preview->closeSkillPreview(dt);
    hideCustomizeWidgets();
    for (AnimatedSprite* s : skillIcons)
        if (s) s->scaleX = s->scaleY = kIconHoverScale;
}

// The customise view borrows these four buttons and moves them every frame, so the room's own
// dialogs need them put back here.
void ScreenLobby::layoutRoomDialogs() {
    place(*okButton, -100, -96);
    place(*cancelButton, 100, -96);
    place(*levelLeftArrow, -174, 20);
    place(*levelRightArrow, 174, 20);
}

void ScreenLobby::layoutCustomizeView() {
    for (int k = 0; k < 16; ++k) {
        AnimatedSprite* icon = skillIcons[k];
        if (!icon) continue;
        // Integer division picks the class: for class 2 only icons 8 to 11 are active.
        icon->active = k / 4 == editedClass;
        icon->x = kIconX;
        icon->y = iconY(k % 4);
    }
    // Shows every button for now; updateTalentButtons runs next in the same frame and hides those
    // that cannot be used.
    for (int row = 0; row < 4; ++row) {
        ui::show(*minusButtons[row], true);
        ui::show(*plusButtons[row], true);
    }
}

// Works on the edited profile only, so nothing reaches the live one before Accept. Clicks from all
// four rows are gathered in `changed`, and the tooltips are rebuilt at most once a frame.
void ScreenLobby::updateTalentButtons() {
    TalentProfile& edited = talentState().editedTalentProfile;
    bool changed = false;
    for (int row = 0; row < 4; ++row) {
        // The rules address talents by their own key index, not by class * 4 + row, so the screen
        // position must be translated first.
        const int key = keyIndexOfTalent(editedClass * 4 + row);
        Button& minus = *minusButtons[row];
        Button& plus = *plusButtons[row];
        ui::show(minus, canLowerTalent(edited, key));
        ui::show(plus, canRaiseTalent(edited, key));
        // A hidden button's click is refused; the rules refuse the rest.
        if (shownAndClicked(minus)) changed |= lowerTalent(edited, key);
        if (shownAndClicked(plus)) changed |= raiseTalent(edited, key);
    }
    if (!changed) return;
    buildSkillTooltips();
    if (preview) preview->restartCycle();
}

// Runs each frame while the view is open. The arrows settle editedClass first, so the icons,
// talent buttons, highlights, preview and tooltip below all work on the same class.
void ScreenLobby::updateCustomizeView(float dt) {
    if (classTitle) classTitle->frame = editedClass;
    if (classPortrait) classPortrait->frame = editedClass;
    for (Button* b : {ownRowButton.get(), customizeButton.get(), startButton.get(), leaveButton.get()})
        ui::show(*b, false);
    ui::show(*okButton, true);
    ui::show(*cancelButton, true);
    place(*okButton, -100, -70);
    place(*cancelButton, 100, -70);
    place(*levelLeftArrow, -450, 100);
    place(*levelRightArrow, 88, 100);
    ui::show(*levelLeftArrow, editedClass > 0);
    ui::show(*levelRightArrow, editedClass < 3);
    // The limits keep editedClass within 0 to 3, and so every index editedClass * 4 + row below
    // within the sixteen icons.
    if (shownAndClicked(*levelLeftArrow) && editedClass > 0) --editedClass;
    if (shownAndClicked(*levelRightArrow) && editedClass < 3) ++editedClass;
    show(customizeBackdrop, true);
    show(classPortrait, true);
    show(classTitle, true);
    for (auto& row : skillRows) ui::show(*row, true);

    layoutCustomizeView();
    updateTalentButtons();

    // Rows under the pointer light up with their icon.
    for (AnimatedSprite* icon : skillIcons) {
        if (!icon) continue;
        // Every icon is dimmed first and the hovered one brightened afterwards, so no highlight
        // survives from the last frame or from another class.
        icon->scaleX = icon->scaleY = kIconIdleScale;
        icon->colour = kIconIdleColour;
        icon->alpha = kIconIdleAlpha;
    }
    // If several rows report the pointer, the last one, lowest on the screen, is kept.
    hoveredRow = -1;
    for (int row = 0; row < 4; ++row) {
        Button& r = *skillRows[row];
        if (r.sprite) r.sprite->alpha = r.hover ? 0.3f : 0.0f;
        if (!r.hover) continue;
        hoveredRow = row;
        if (AnimatedSprite* icon = skillIcons[editedClass * 4 + row]) {
            icon->scaleX = icon->scaleY = kIconHoverScale;
            icon->colour = 0xFFFFFFu;
            icon->alpha = 1.0f;
        }
    }
    if (preview) preview->updateSkillPreview(dt, editedClass, hoveredRow);

    const Vec2 mouse = inputState().mouseScreenPos;
    // Half of the portrait's 128 x 160: the description shows while the pointer is within x -306
    // to -178 and y 14 to 174.
    show(descriptionPanel,
         std::fabs(mouse.x - kPortraitX) < 64.0f && std::fabs(mouse.y - kPortraitY) < 80.0f);

    // The tooltip of the icon under the pointer; a talent without text shows none.
    tooltipRow = -1;
    for (int row = 0; row < 4; ++row) {
        const AnimatedSprite* icon = skillIcons[editedClass * 4 + row];
        if (!icon || !icon->active) continue;
        // Half of the 64-unit icon at its present scale: 28.8 when its row is lit, 25.6 when idle.
        // The scales must therefore be set before this test.
        const float half = 32.0f * icon->scaleX;
        if (std::fabs(mouse.x - icon->x) < half && std::fabs(mouse.y - icon->y) < half) tooltipRow = row;
    }
    // `tip` is null when no icon is hit, and is read further down only while tooltipRow is not
    // negative. An empty tip resets the row as well, so drawCustomizeTexts skips it too.
    const std::string* tip = tooltipRow >= 0 ? &skillTooltip(editedClass * 4 + tooltipRow) : nullptr;
    if (tip && tip->empty()) tooltipRow = -1;
    show(tooltipPanel, tooltipRow >= 0);
    if (tooltipPanel && tooltipRow >= 0) {
        tooltipPanel->y = iconY(tooltipRow);
        tooltipPanel->scaleX = kTooltipScaleX;
        tooltipPanel->scaleY = kTooltipScalePerBreak * static_cast<float>(lineBreaks(*tip));
    }
}

// Draws from what updateCustomizeView left behind: the panels' active flags, tooltipRow and the
// tooltip's height.
void ScreenLobby::drawCustomizeTexts() {
    const TalentProfile& edited = talentState().editedTalentProfile;
    // The numbers stand 128 pixels right of the first icon, in pixels.
    const int x = static_cast<int>(512.0f + kIconX + 128.0f);
    const bool panel = tooltipPanel && tooltipPanel->active && tooltipRow >= 0;
    const float panelHalf = panel ? 128.0f * tooltipPanel->scaleY : 0.0f;
    // Text is drawn after the sprites and would shine through the tooltip, so numbers behind it
    // are made faint. With 4 line breaks at row 1 the panel spans y 128 to 220: the number at 174
    // fades, those at 235 and 113 do not.
    auto covered = [&](float virtualY) {
        return panel && std::fabs(virtualY - tooltipPanel->y) <= panelHalf;
    };
    auto number = [&](int value, int pixelY) {
        char text[16];
        std::snprintf(text, sizeof text, "%d ", value);
        const float virtualY = 384.0f - static_cast<float>(pixelY);
        drawScreenText(1, text, x, pixelY, covered(virtualY) ? 0x22FFFFFFu : 0xFFFFFFFFu,
                       kTextCentreMiddle);
    };
    number(edited.points[editedClass], 394);
    for (int row = 0; row < 4; ++row)
        number(edited.levels[editedClass * 4 + row], static_cast<int>(384.0f - iconY(row)));

    if (descriptionPanel && descriptionPanel->active) {
        // Inside the panel's part on the screen, from its top edge down.
        const int left = 24;
        // The panel's right edge is pixel 577, less a margin of 24: text runs from 24 to 553 and
        // is wrapped at 529 pixels.
        const int right = static_cast<int>(512.0f + kDescriptionX + 256.0f * kDescriptionScaleX) - 24;
        int y = static_cast<int>(384.0f - kDescriptionY - 128.0f * kDescriptionScaleY) + 16;
        for (const std::string& line : wrapText(kDescriptionFont, classDescription(editedClass), right - left)) {
            drawScreenText(kDescriptionFont, line, left, y, 0xFFFFFFFFu, kTextLeftMiddle);
            y += kDescriptionLineStep;
        }
    }

    if (!panel) return;
    const std::string& tip = skillTooltip(editedClass * 4 + tooltipRow);
    // The first line is drawn apart from the rest. Without a newline, `cut` is npos and substr(0,
    // cut) is the whole tip, so the second call must be skipped.
    const size_t cut = tip.find('\n');
    const float left = kTooltipX - 256.0f * tooltipPanel->scaleX;
    // y grows upwards here, so the top is the centre plus half the height, and the second part
    // sits 20 units lower by subtraction.
    const float top = tooltipPanel->y + panelHalf;
    drawMarkupText(tip.substr(0, cut), 4, left, top, 4);
    if (cut != std::string::npos) drawMarkupText(tip.substr(cut + 1), 5, left, top - 20.0f, 5);
}
