/*
 * Runs the in-game menu as a set of pages whose sprites and buttons are all built at once and then
 * shown or hidden. buildInGameMenu must run first; showInGameMenuPage then switches pages, and
 * updateInGameMenu hands each frame to the current page's function before looking at Escape. The
 * page number lives in the shell state, the buttons in gMenu and their sprites in the HUD's menu
 * list, so destroyInGameMenu has to clear all three. A present okButton is the sign that the menu
 * is built.
 */
#include "game/InGameMenu.h"

#include <array>
#include <initializer_list>

#include "engine/InputState.h"
#include "engine/ShellState.h"
#include "engine/SoundTable.h"
#include "engine/Sprite.h"
#include "engine/UIButton.h"
#include "game/GameHooks.h"
#include "game/GameWorld.h"
#include "game/Hud.h"
#include "game/ScreenMainGame.h"
#include "game/MenuSettings.h"
#include "engine/MenuButton.h"
#include "engine/MenuWidgets.h"

namespace {

constexpr int kVkEscape = 27;
constexpr int kVkEnter = 13;
constexpr int kMenuClick = 2;
constexpr int kLastBrowserPicture = 3;
constexpr int kLastSequencePicture = 2;
constexpr float kBottomY = -150.0f;

// Owns the buttons, but its sprite pointers only refer to sprites the HUD owns, so they are valid
// no longer than the HUD's menu list keeps them.
InGameMenu gMenu;

void show(AnimatedSprite* s, bool shown) {
    if (s) s->active = shown;
}
void show(UIButton* b, bool shown) {
    if (b) ui::show(*b, shown);
}
void setFrame(AnimatedSprite* s, int frame) {
    if (s) s->frame = frame;
}
void setX(UIButton* b, float x) {
    if (b && b->sprite) b->sprite->x = x;
}

// Using the menu list rather than the default one lets drawHud paint these above the HUD and lets
// one deleteHudSprites call remove them.
AnimatedSprite* menuSprite(int texture, int w, int h, int frame, float x, float y, float scale, int layer) {
    return createHudSprite(texture, w, h, frame, x, y, scale, layer, &hudState().menuSprites);
}

// A button over a menu sprite that it does not own; the hit box is the
// frame size times the scale.
template <typename B>
std::unique_ptr<B> menuButton(int texture, int w, int h, int normal, int hover, int pressed, float x, float y,
                              float scale, int layer) {
    auto b = std::make_unique<B>(texture, normal, hover, pressed, x, y, scale, w, h, false);
    b->sprite = menuSprite(texture, w, h, normal, x, y, scale, layer);
    return b;
}

void clickSound() { playSound(kMenuClick, 1, 1.0f); }

// The order must match the pages array in updateMainPage, which is indexed by the same position.
std::array<UIButton*, 5> mainButtons() {
    InGameMenu& m = gMenu;
    return {m.resumeButton.get(), m.browserButton.get(), m.optionsButton.get(), m.sequenceButton.get(),
            m.quitButton.get()};
}

void leaveGame() {
    ScreenMainGame* screen = gameWorld().currentGameScreen;
    if (!screen) return;
    // Only requests the change: the tutorial leads back to the main menu, other games to the
    // lobby. The quit page stays open meanwhile.
    screen->requestScreen(hookTutorialActive() ? ScreenIdMainMenu : ScreenIdLobby);
}

// Each part returns true when it switched the page, which ends the frame's update.
bool updateMainPage() {
    const std::array<UIButton*, 5> buttons = mainButtons();
    constexpr int pages[] = {MenuClosed, MenuBrowser, MenuOptions, MenuSequence, MenuQuit};
    // All buttons take this frame's input before any click is tested, since the first click found
    // ends the function.
    for (UIButton* b : buttons)
        if (b) b->update();
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] && buttons[i]->isClicked()) {
            // Index 0, resume, maps to MenuClosed; the other four open their own page.
            showInGameMenuPage(pages[i]);
            return true;
        }
    }
    return false;
}

bool updateBrowserPage() {
    InGameMenu& m = gMenu;
    m.okButton->update();
    const bool enter = isKeyTriggered(kVkEnter);
    if (m.okButton->isClicked() || enter) {
        // Enter stands in for the button, so its click sound has to be played here.
        if (enter) clickSound();
        showInGameMenuPage(MenuMain);
        return true;
    }
    // The helper gets the current index and returns the new one, with 3 as the last picture; the
    // index doubles as the sprite's frame.
    m.pictureIndex = ui::stepPictureArrows(*m.prevArrow, *m.nextArrow, m.pictureIndex, kLastBrowserPicture);
    setFrame(m.browserPicture, m.pictureIndex);
    return false;
}

bool updateOptionsPage() {
    InGameMenu& m = gMenu;
    m.fullscreenBox->update();
    m.quickCastBox->update();
    m.okButton->update();
    if (m.fullscreenBox->isClicked()) toggleFullscreen();
    // quickCast returns a reference, so the assignment changes the setting itself.
    if (m.quickCastBox->isClicked()) quickCast() = !quickCast();
    const SoundState& sound = soundState();
    // The result is empty when neither arrow changed the volume, and then nothing is applied.
    if (auto v = ui::stepVolumeRow(*m.effectsDownButton, *m.effectsUpButton, sound.effectsVolume))
        applyEffectsVolume(*v);
    if (auto v = ui::stepVolumeRow(*m.musicDownButton, *m.musicUpButton, sound.musicVolume))
        applyMusicVolume(*v);  // also marks the volume as edited
    const bool enter = isKeyTriggered(kVkEnter);
    if (m.okButton->isClicked() || enter) {
        if (enter) clickSound();
        showInGameMenuPage(MenuMain);
        return true;
    }
    return false;
}

bool updateSequencePage() {
    InGameMenu& m = gMenu;
    setFrame(m.sequencePicture, m.pictureIndex);
    // Pictures 0, 1 and 2 take two advances; the step after the last one returns to the main page.
    // Enter is passed in, so it works like a click.
    const ui::SequenceResult r = ui::stepPictureSequence(
        *m.nextButton, *m.okButton, m.pictureIndex, kLastSequencePicture, isKeyTriggered(kVkEnter));
    if (r.step == ui::SequenceStep::None) return false;
    // A step without a click came from Enter, which needs its sound played here.
    if (!r.clicked) clickSound();
    if (r.step == ui::SequenceStep::Advance) {
        ++m.pictureIndex;  // shows from the next frame
        return false;
    }
    showInGameMenuPage(MenuMain);
    return true;
}

bool updateQuitPage() {
    InGameMenu& m = gMenu;
    m.okButton->update();
    m.cancelButton->update();
    const bool enter = isKeyTriggered(kVkEnter);
    // Confirming is tested before cancelling, so it wins if both happen in one frame.
    if (m.okButton->isClicked() || enter) {
        if (enter) clickSound();
        leaveGame();
        return false;
    }
    if (m.cancelButton->isClicked()) {
        showInGameMenuPage(MenuMain);
        return true;
    }
    return false;
}

}  // namespace

InGameMenu::InGameMenu() = default;
InGameMenu::~InGameMenu() = default;

// Deletes the buttons but merely forgets the sprites, which the HUD must delete through its menu
// list. Clearing okButton also turns updateInGameMenu into a no-op.
void InGameMenu::reset() {
    nextButton.reset();
    resumeButton.reset();
    browserButton.reset();
    optionsButton.reset();
    sequenceButton.reset();
    quitButton.reset();
    prevArrow.reset();
    nextArrow.reset();
    cancelButton.reset();
    okButton.reset();
    fullscreenBox.reset();
    quickCastBox.reset();
    effectsDownButton.reset();
    effectsUpButton.reset();
    musicDownButton.reset();
    musicUpButton.reset();
    waitingOverlay = menuBackground = browserPicture = pagePanel = sequencePicture = nullptr;
    pictureIndex = 0;
}

InGameMenu& inGameMenu() { return gMenu; }

int menuPage() { return shellState().menuPage; }

bool menuBackgroundShown() { return gMenu.menuBackground && gMenu.menuBackground->active; }

void buildInGameMenu() {
    InGameMenu& m = gMenu;
    HudSpriteList& list = hudState().menuSprites;
    // Clearing the old sprites and buttons first makes a second build start afresh instead of
    // adding duplicates.
    deleteHudSprites(list);
    m.reset();
    // The 21 sprites made below fit without the list growing.
    list.reserve(24);

    // Has to stay the first sprite created, because the waiting notice finds it as the front of
    // the list. Page switches never touch it.
    m.waitingOverlay = menuSprite(36, 256, 256, 0, 0, 0, 1, 103);
    if (m.waitingOverlay) m.waitingOverlay->active = false;

    m.menuBackground = menuSprite(35, 512, 512, 3, 0, 50, 1, 113);
    m.browserPicture = menuSprite(41, 512, 512, 0, 0, 50, 1, 118);
    m.pagePanel = menuSprite(39, 512, 512, 0, 0, 50, 1, 117);
    m.sequencePicture = menuSprite(45, 512, 512, 0, 0, 50, 1, 119);
    show(m.sequencePicture, false);

    // Each button's normal, hover and pressed frames lie 8 apart in its texture, here 6, 14 and
    // 22.
    m.nextButton = menuButton<UIButton>(38, 256, 64, 6, 14, 22, 0, kBottomY, 0.75f, 118);
    m.resumeButton = menuButton<UIButton>(33, 256, 64, 6, 14, 22, 0, 192, 0.9f, 116);
    m.browserButton = menuButton<UIButton>(38, 256, 64, 1, 9, 17, 0, 107, 0.9f, 116);
    m.optionsButton = menuButton<UIButton>(38, 256, 64, 2, 10, 18, 0, 22, 0.9f, 116);
    m.sequenceButton = menuButton<UIButton>(38, 256, 64, 3, 11, 19, 0, -63, 0.9f, 116);
    m.quitButton = menuButton<UIButton>(33, 256, 64, 7, 15, 23, 0, -148, 0.9f, 116);
    m.prevArrow = menuButton<UIButton>(22, 64, 64, 5, 6, 7, -150, kBottomY, 0.8f, 118);
    // Starts at the same x as the other arrow; opening the browser page moves it to 150.
    m.nextArrow = menuButton<UIButton>(22, 64, 64, 9, 10, 11, -150, kBottomY, 0.8f, 118);
    // The arrows keep a full-size hit box under their smaller pictures.
    for (UIButton* arrow : {m.prevArrow.get(), m.nextArrow.get()}) arrow->hitWidth = arrow->hitHeight = 64.0f;
    m.cancelButton = menuButton<UIButton>(33, 256, 64, 1, 9, 17, 0, kBottomY, 0.75f, 118);
    m.okButton = menuButton<UIButton>(33, 256, 64, 3, 11, 19, 0, kBottomY, 0.75f, 118);
    m.fullscreenBox = menuButton<Checkbox>(34, 64, 64, 0, 1, 2, 130, 150, 0.6f, 118);
    // The boxes copy the live settings, so they show the right mark from the start.
    m.fullscreenBox->checked = shellState().fullscreenMode;
    m.quickCastBox = menuButton<Checkbox>(34, 64, 64, 0, 1, 2, 130, -15, 0.6f, 118);
    m.quickCastBox->checked = quickCast();
    m.effectsDownButton = menuButton<UIButton>(22, 64, 64, 5, 6, 7, 65, 95, 0.5f, 118);
    m.effectsUpButton = menuButton<UIButton>(22, 64, 64, 9, 10, 11, 195, 95, 0.5f, 118);
    m.musicDownButton = menuButton<UIButton>(22, 64, 64, 5, 6, 7, 65, 40, 0.5f, 118);
    m.musicUpButton = menuButton<UIButton>(22, 64, 64, 9, 10, 11, 195, 40, 0.5f, 118);

    // Comes last because it hides pieces that must already exist.
    showInGameMenuPage(MenuClosed);
}

// Pages outside the range are ignored. The comparisons need closed and main to be numbered below
// the sub-pages, with quit last. Some pieces are touched only on closed, main and their own page,
// so a sub-page must be entered from main: jumping from the sequence straight to the options would
// leave the sequence picture showing.
void showInGameMenuPage(int page) {
    InGameMenu& m = gMenu;
    if (page < MenuClosed || page > MenuQuit) return;
    if (!m.okButton) {  // no menu built: only the page changes
        shellState().menuPage = page;
        return;
    }
    const bool open = page != MenuClosed;
    show(m.menuBackground, open);
    show(m.pagePanel, page >= MenuBrowser);
    constexpr int panelFrames[] = {0, 0, 0, 4, 3, 1};
    // Indexed by page number, so a new page needs its own entry; those below MenuBrowser are not
    // read.
    if (page >= MenuBrowser) setFrame(m.pagePanel, panelFrames[page]);
    show(m.browserPicture, page == MenuBrowser);
    if (page == MenuBrowser) setFrame(m.browserPicture, 0);
    if (page <= MenuMain || page == MenuSequence) show(m.sequencePicture, page == MenuSequence);
    // The main buttons stay shown on sub-pages too, but react only on the main page, the one place
    // that updates them.
    for (UIButton* b : mainButtons()) show(b, open);

    show(m.okButton.get(), page >= MenuBrowser);
    // Centred when alone, moved left on the quit page to make room for cancel at 100.
    if (page >= MenuBrowser) setX(m.okButton.get(), page == MenuQuit ? -100.0f : 0.0f);
    if (page != MenuOptions) show(m.cancelButton.get(), page == MenuQuit);
    if (page == MenuQuit) setX(m.cancelButton.get(), 100.0f);
    if (page <= MenuMain || page == MenuSequence) show(m.nextButton.get(), page == MenuSequence);
    // The browser opens on picture 0, which has no previous one.
    show(m.prevArrow.get(), false);
    if (page == MenuBrowser) setX(m.prevArrow.get(), -150.0f);
    show(m.nextArrow.get(), page == MenuBrowser);
    if (page == MenuBrowser) setX(m.nextArrow.get(), 150.0f);
    if (page <= MenuMain || page == MenuOptions) {
        show(m.fullscreenBox.get(), page == MenuOptions);
        show(m.quickCastBox.get(), page == MenuOptions);
    }
    // Hidden even when the options page opens; from then on stepVolumeRow handles the arrows.
    if (page <= MenuMain || page == MenuOptions)
        for (UIButton* b : {m.effectsDownButton.get(), m.effectsUpButton.get(), m.musicDownButton.get(),
                            m.musicUpButton.get()})
            show(b, false);
    // Browser and sequence share this index. Resetting it on main keeps one page from opening at
    // the picture where the other stopped.
    if (page == MenuMain || page == MenuSequence) m.pictureIndex = 0;
    if (page == MenuSequence) setFrame(m.sequencePicture, m.pictureIndex);
    // "\TS fullscreen" may have switched the display behind the menu.
    if (page == MenuOptions) m.fullscreenBox->checked = shellState().fullscreenMode;
    shellState().menuPage = page;
}

void updateInGameMenu(float) {
    InGameMenu& m = gMenu;
    if (!m.okButton) return;
    bool switched = false;
    switch (menuPage()) {
        case MenuMain: switched = updateMainPage(); break;
        case MenuBrowser: switched = updateBrowserPage(); break;
        case MenuOptions: switched = updateOptionsPage(); break;
        case MenuSequence: switched = updateSequencePage(); break;
        case MenuQuit: switched = updateQuitPage(); break;
        // A closed menu has nothing to update, but still goes on to the Escape test that opens it.
        default: break;
    }
    // Skipping Escape after a switch prevents two page changes in one frame.
    if (switched) return;
    if (!isEndPanelShown() && isKeyTriggered(kVkEscape)) {
        // Escape closes the main page, returns to it from a sub-page and opens it when the menu is
        // closed.
        showInGameMenuPage(menuPage() == MenuMain ? MenuClosed : MenuMain);
        clickSound();
    }
}

// The buttons hold pointers to the sprites deleted first, so the reset must follow before anything
// uses them.
void destroyInGameMenu() {
    deleteHudSprites(hudState().menuSprites);
    gMenu.reset();
    // The music's ducking reads the page while the next game fades in.
    shellState().menuPage = MenuClosed;
}
