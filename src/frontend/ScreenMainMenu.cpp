/*
 * Runs the main menu as a small state machine over one shared set of widgets. The constructor
 * builds every sprite and button for all pages; each frame, update moves the cursor and calls the
 * handler for menuState, which shows and hides widgets, reads clicks and keys, and may set the
 * next state. Because widgets are shared, each handler must put right what the page before it left
 * visible. Leaving the menu goes through requestScreen, while the options act on the settings at
 * once.
 */
#include "frontend/ScreenMainMenu.h"

#include <cstdio>
#include <initializer_list>

#include "combat/TalentAttributes.h"
#include "combat/TalentProfile.h"
#include "combat/TalentTooltips.h"
#include "engine/InputState.h"
#include "engine/MenuWidgets.h"
#include "engine/ScreenDraw.h"
#include "engine/ShellState.h"
#include "engine/SoundTable.h"
#include "engine/Sprite.h"
#include "frontend/FrontendHooks.h"
#include "frontend/ScreenSprite.h"
#include "game/Cursor.h"
#include "game/Hud.h"
#include "net/PlayerSlots.h"
#include "voice/VoiceChat.h"

namespace {

constexpr int kVkEscape = 0x1B;
constexpr int kVkReturn = 0x0D;

using frontend::takeSprite;

void show(AnimatedSprite* s, bool shown) {
    if (s) s->active = shown;
}

void setFrame(AnimatedSprite* s, int frame) {
    if (s) s->frame = frame;
}

template <typename B>
std::unique_ptr<B> makeButton(int texture, int n, int h, int p, float x, float y, float scale,
                              int w, int hgt, int layer) {
    auto b = std::make_unique<B>(texture, n, h, p, x, y, scale, w, hgt);
    if (b->sprite) b->sprite->layer = layer;
    return b;
}

// The small confirmation buttons are built at scale 1, then shrunk.
void shrink(UIButton& b) {
    // The hit area is set by hand to match the drawn size: 256 * 0.75 = 192 and 64 * 0.75 = 48.
    if (b.sprite) b.sprite->scaleX = b.sprite->scaleY = 0.75f;
    b.hitWidth = 192.0f;
    b.hitHeight = 48.0f;
}

void applyEffects(float v) { applyEffectsVolume(v); }
void applyMusic(float v) { applyMusicVolume(v); }

// The one-player set-up: every slot freed, slot 0, level 0, class 0.
void prepareTutorialSlots() {
    // All four slots are freed, so players left over from an earlier room do not enter the
    // tutorial.
    for (int slot = 0; slot < 4; ++slot) freeSlot(slot);
    RoomState& room = roomState();
    room.localSlot = 0;
    room.localHeroClass = 0;
    shellState().LevelByte = 0;
}

}  // namespace

ScreenMainMenu::ScreenMainMenu() {
    switchRequested = false;
    requestedScreen = ScreenIdNone;

    backgroundSprite = takeSprite(37, 1024, 768, 0, 0, 0, 1, 113);
    browserPicture = takeSprite(41, 512, 512, 0, 0, 0, 1, 118);
    sequencePicture = takeSprite(45, 512, 512, 0, 0, 0, 1, 119);
    sidePicture = takeSprite(48, 400, 512, 1, 160, -34, 0.94f, 114);
    if (browserPicture) browserPicture->offsetY = 50;
    if (sequencePicture) sequencePicture->offsetY = 50;

    playButton = makeButton<Button>(38, 0, 8, 16, -200, 175, 1, 256, 64, 116);
    tutorialButton = makeButton<Button>(38, 5, 13, 21, -200, 90, 1, 256, 64, 116);
    browserButton = makeButton<Button>(38, 1, 9, 17, -200, 5, 1, 256, 64, 116);
    optionsButton = makeButton<Button>(38, 2, 10, 18, -200, -80, 1, 256, 64, 116);
    sequenceButton = makeButton<Button>(38, 3, 11, 19, -200, -165, 1, 256, 64, 116);
    quitButton = makeButton<Button>(38, 4, 12, 20, -200, -250, 1, 256, 64, 116);

    fullscreenBox = makeButton<Box>(34, 0, 1, 2, 130, 150, 0.6f, 64, 64, 118);
    voiceBox = makeButton<Box>(34, 0, 1, 2, 130, -15, 0.6f, 64, 64, 118);
    quickCastBox = makeButton<Box>(34, 0, 1, 2, 130, -70, 0.6f, 64, 64, 118);
    // The boxes start from the settings in force. The voice setting is stored as "disabled", so
    // its box shows the opposite.
    fullscreenBox->checked = shellState().fullscreenMode;
    voiceBox->checked = !voiceState().voiceDisabled;
    quickCastBox->checked = quickCast();

    effectsDownButton = makeButton<Button>(22, 5, 6, 7, 65, 95, 0.5f, 64, 64, 118);
    effectsUpButton = makeButton<Button>(22, 9, 10, 11, 195, 95, 0.5f, 64, 64, 118);
    musicDownButton = makeButton<Button>(22, 5, 6, 7, 65, 40, 0.5f, 64, 64, 118);
    musicUpButton = makeButton<Button>(22, 9, 10, 11, 195, 40, 0.5f, 64, 64, 118);
    prevArrow = makeButton<Button>(22, 5, 6, 7, -150, -150, 1, 64, 64, 118);
    nextArrow = makeButton<Button>(22, 9, 10, 11, 150, -150, 1, 64, 64, 118);

    // These three share one spot in the middle; the quit page moves Cancel and OK apart while it
    // is open.
    cancelButton = makeButton<Button>(33, 1, 9, 17, 0, -150, 1, 256, 64, 118);
    okButton = makeButton<Button>(33, 3, 11, 19, 0, -150, 1, 256, 64, 118);
    nextButton = makeButton<Button>(38, 6, 14, 22, 0, -150, 1, 256, 64, 118);
    shrink(*cancelButton);
    shrink(*okButton);
    shrink(*nextButton);

    pagePanel = takeSprite(39, 512, 512, 0, 0, 50, 1, 117);

    createCursorSprite(cursorSprites);

    menuState = Main;
    pictureIndex = 0;

    // The music may still be playing from an earlier screen, and starting it again would restart
    // or double it.
    if (!isMenuMusicPlaying()) playSound(0, 1, 1.0f);

    // The attributes are loaded before the profile is validated. The other three calls keep the
    // order used by prepareLobbyTalents.
    loadTalentAttributes("data\\savedata\\TalentAttributes.txt");
    resetSlotTalentProfiles();
    validateTalentProfile();
    loadSkillTooltips("data\\levels\\SkillTooltips.txt");
}

// The raw sprite pointers are released by hand; buttons and boxes go with their unique_ptrs after
// this body.
ScreenMainMenu::~ScreenMainMenu() {
    for (AnimatedSprite* s :
         {backgroundSprite, pagePanel, sequencePicture, browserPicture, sidePicture})
        if (s) releaseSprite(s);
    deleteHudSprites(cursorSprites);
}

void ScreenMainMenu::clickSound() { playSound(2, 1, 1.0f); }

// One page handler runs per frame. A handler that changes menuState still finishes its own work,
// and the new page sets up its widgets on the next frame.
void ScreenMainMenu::update(float) {
    if (!cursorSprites.empty()) {
        cursorSprites[0]->x = inputState().mouseScreenPos.x + 12.0f;
        cursorSprites[0]->y = inputState().mouseScreenPos.y - 24.0f;
    }
    switch (menuState) {
    case Main: updateMain(); break;
    case PictureBrowser: updateBrowser(); break;
    case Options: updateOptions(); break;
    case PictureSequence: updateSequence(); break;
    case QuitConfirm: updateQuitConfirm(); break;
    // menuState is a plain int, so an unknown value falls back to the main page.
    default: menuState = Main; break;
    }
}

// Hides the widgets of all other pages, since those pages change only menuState when they close.
void ScreenMainMenu::updateMain() {
    UIButton* mains[] = {playButton.get(),    tutorialButton.get(), browserButton.get(),
                       optionsButton.get(), sequenceButton.get(), quitButton.get()};
    for (UIButton* b : mains) ui::show(*b, true);
    show(browserPicture, false);
    show(sequencePicture, false);
    show(pagePanel, false);
    // The element type is spelled out because the list mixes buttons and check boxes, from which
    // no common type could be deduced.
    for (UIButton* b : std::initializer_list<UIButton*>{cancelButton.get(), okButton.get(), nextButton.get(), prevArrow.get(),
                      nextArrow.get(), static_cast<UIButton*>(fullscreenBox.get()),
                      static_cast<UIButton*>(voiceBox.get()),
                      static_cast<UIButton*>(quickCastBox.get()), effectsDownButton.get(),
                      effectsUpButton.get(), musicDownButton.get(), musicUpButton.get()})
        ui::show(*b, false);

    // The array's order is also the side picture's frame order: hovering the browser button, index
    // 2, shows frame 2. With nothing hovered the last picture stays.
    for (int i = 0; i < 6; ++i) {
        mains[i]->update();
        if (mains[i]->hover) setFrame(sidePicture, i);
    }
    if (playButton->isClicked()) requestScreen(ScreenIdLobby);
    if (tutorialButton->isClicked()) {
            if (frontend::frontendHooks().startTutorial) frontend::frontendHooks().startTutorial();
        // The slots are set up after the hook has run, so its changes to room or level do not
        // override slot 0, class 0 and level 0.
        prepareTutorialSlots();
        requestScreen(ScreenIdMainGame);
    }
    if (browserButton->isClicked()) {
        menuState = PictureBrowser;
        pictureIndex = 0;
    }
    if (optionsButton->isClicked()) menuState = Options;
    if (sequenceButton->isClicked()) {
        menuState = PictureSequence;
        pictureIndex = 0;
    }
    // Read once and used twice: to open the page, and to play the click sound for the key alone,
    // as a mouse click gets none here.
    const bool escape = isKeyTriggered(kVkEscape);
    if (quitButton->isClicked() || escape) {
        menuState = QuitConfirm;
        // Both buttons sit at x 0 by default and would cover each other, so they are spread to 100
        // and -100.
        if (cancelButton->sprite) cancelButton->sprite->x = 100.0f;
        if (okButton->sprite) okButton->sprite->x = -100.0f;
        if (escape) clickSound();
    }
}

// OK, Escape and Enter all close the page. The picture index is stepped before the frame is set,
// so a new picture shows at once.
void ScreenMainMenu::updateBrowser() {
    show(browserPicture, true);
    ui::show(*okButton, true);
    ui::show(*cancelButton, false);
    show(pagePanel, true);
    setFrame(pagePanel, 0);

    okButton->update();
    if (okButton->isClicked()) menuState = Main;
    if (isKeyTriggered(kVkEscape) || isKeyTriggered(kVkReturn)) {
        menuState = Main;
        clickSound();
    }
    pictureIndex = ui::stepPictureArrows(*prevArrow, *nextArrow, pictureIndex, 3);
    setFrame(browserPicture, pictureIndex);
}

void ScreenMainMenu::updateOptions() {
    for (UIButton* b : std::initializer_list<UIButton*>{static_cast<UIButton*>(fullscreenBox.get()),
                      static_cast<UIButton*>(voiceBox.get()),
                      static_cast<UIButton*>(quickCastBox.get()), effectsDownButton.get(),
                      effectsUpButton.get(), musicDownButton.get(), musicUpButton.get(),
                      okButton.get()})
        ui::show(*b, true);
    // The OK button alone closes this page, so Cancel is hidden along with the browser's picture
    // and arrows.
    show(browserPicture, false);
    ui::show(*cancelButton, false);
    ui::show(*prevArrow, false);
    ui::show(*nextArrow, false);
    show(pagePanel, true);
    setFrame(pagePanel, 2);

    fullscreenBox->update();
    quickCastBox->update();
    voiceBox->update();
    okButton->update();
    if (okButton->isClicked()) menuState = Main;
    if (isKeyTriggered(kVkEscape) || isKeyTriggered(kVkReturn)) {
        menuState = Main;
        clickSound();
    }
    // Each click is applied to the setting itself straight away; closing the page saves or undoes
    // nothing.
    if (fullscreenBox->isClicked()) toggleFullscreen();
    if (quickCastBox->isClicked()) quickCast() = !quickCast();
    if (voiceBox->isClicked()) {
        // Peers are cleared whichever way the switch goes, and before it flips. Without a voice
        // chat object only the setting changes.
        if (voiceState().voiceChat) voiceState().voiceChat->clearPeers();
        voiceState().voiceDisabled = !voiceState().voiceDisabled;
    }
    // The test asks whether there is a new volume, not whether it is above zero, so a step down to
    // 0 is still applied.
    if (auto v = ui::stepVolumeRow(*effectsDownButton, *effectsUpButton,
                                         soundState().effectsVolume))
        applyEffects(*v);
    if (auto v = ui::stepVolumeRow(*musicDownButton, *musicUpButton,
                                         soundState().musicVolume))
        applyMusic(*v);
}

// The picture is set from the index before the step, so an advance shows on the next frame.
void ScreenMainMenu::updateSequence() {
    show(browserPicture, false);
    for (UIButton* b : std::initializer_list<UIButton*>{cancelButton.get(), okButton.get(), nextButton.get(), prevArrow.get(),
                      nextArrow.get()})
        ui::show(*b, false);
    show(sequencePicture, true);
    show(pagePanel, true);
    setFrame(pagePanel, 3);
    setFrame(sequencePicture, pictureIndex);

    const ui::SequenceResult r = ui::stepPictureSequence(
        *nextButton, *okButton, pictureIndex, 2, isKeyTriggered(kVkReturn));
    // A step made with the key needs the sound from here; one made by clicking does not.
    if (r.step != ui::SequenceStep::None && !r.clicked) clickSound();
    if (r.step == ui::SequenceStep::Advance) ++pictureIndex;
    if (r.step == ui::SequenceStep::Finish) menuState = Main;
    if (isKeyTriggered(kVkEscape)) {
        menuState = Main;
        clickSound();
    }
}

void ScreenMainMenu::updateQuitConfirm() {
    show(browserPicture, false);
    ui::show(*prevArrow, false);
    ui::show(*nextArrow, false);
    ui::show(*cancelButton, true);
    ui::show(*okButton, true);
    show(pagePanel, true);
    setFrame(pagePanel, 1);

    auto backToMain = [this] {
        menuState = Main;
        // OK must return to the middle, because the browser and options pages show it alone.
        // Cancel may stay at 100, as only this page shows it.
        if (okButton->sprite) okButton->sprite->x = 0.0f;
    };
    cancelButton->update();
    if (cancelButton->isClicked()) backToMain();
    if (isKeyTriggered(kVkEscape)) {
        backToMain();
        clickSound();
    }
    okButton->update();
    const bool enter = isKeyTriggered(kVkReturn);
    if (okButton->isClicked() || enter) {
        // Only asks for the quit screen; menuState is left alone, so this page goes on running
        // until the switch happens.
        requestScreen(ScreenIdQuit);
        if (enter) clickSound();
    }
}

void ScreenMainMenu::draw() {
    drawPoolSprites();
    if (menuState == Options) {
        char text[32];
        const float effects = soundState().effectsVolume;
        const float music = soundState().musicVolume;
        // Adding 0.5 before the cast rounds to the nearest percent: 0.7 may come out just under 70
        // and still prints as 70 %.
        std::snprintf(text, sizeof text, "%d %%", static_cast<int>(effects * 100.0f + 0.5f));
        // Pixel (647, 287) is (135, 97) in virtual coordinates, which lies between the effects
        // row's two buttons at x 65 and 195.
        drawScreenText(0, text, 647, 287, 0xFFAAAAAAu, kTextCentreMiddle);
        std::snprintf(text, sizeof text, "%d %%", static_cast<int>(music * 100.0f + 0.5f));
        drawScreenText(0, text, 647, 343, 0xFFAAAAAAu, kTextCentreMiddle);
    }
    // Drawn last so the cursor stays on top. The copy is needed because a vector of AnimatedSprite
    // pointers does not convert to one of Sprite pointers.
    drawScreenSprites(std::vector<Sprite*>(cursorSprites.begin(), cursorSprites.end()));
}
