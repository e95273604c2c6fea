/*
 * Drives the in-game menu through simulated keys and mouse clicks and checks which page, sprites
 * and sounds result. The fixture builds the menu on a silent sound table that records the ids
 * played, and its helpers run the menu update frame by frame, copying the current keys to the
 * previous ones afterwards so that a press is fresh for one frame. The visible elements are
 * condensed into a string of letters, which lets a whole page layout be compared at once. Menu,
 * HUD, shell and input are global state, so they are reset around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/InputState.h"
#include "engine/ShellState.h"
#include "engine/SoundTable.h"
#include "engine/Sprite.h"
#include "engine/UIButton.h"
#include "game/Hud.h"
#include "game/InGameMenu.h"
#include "frontend/ScreenMainMenu.h"
#include "unit/engine/NullSoundTable.h"

namespace {

// Windows virtual key codes for Escape, Enter and the left mouse button.
constexpr int kEscape = 27, kEnter = 13, kLeft = 1;
// A mouse position away from the menu's buttons, so that none is hovered by accident.
const Vec2 kAway{1000.0f, 1000.0f};

class InGameMenuTest : public ::testing::Test {
protected:
    std::unique_ptr<NullSoundTable> table;
    int fullscreenToggles = 0;

    void SetUp() override {
        table = std::make_unique<NullSoundTable>();
        inputState().reset();
        inputState().mouseScreenPos = kAway;
        shellState().reset();
        // Set after the shell state is reset, and cleared by the reset in TearDown, because it
        // captures the fixture.
        shellState().fullscreenToggle = [this] { ++fullscreenToggles; };
        mainMenuSettings().reset();
        hudState().reset();
        buildInGameMenu();
        // Throws away the sounds noted during setup, so a test sees just its own.
        sounds();
    }
    void TearDown() override {
        // The menu is taken down while the HUD state that owns its sprites still exists.
        destroyInGameMenu();
        hudState().reset();
        shellState().reset();
        inputState().reset();
        table.reset();
    }
    InGameMenu& m() { return inGameMenu(); }

    void frame() {
        updateInGameMenu(1.0f / 60.0f);
        // Without this copy a key held over several frames would count as a new press in each of
        // them.
        inputState().previousKeys = inputState().currentKeys;
    }
    // Takes two frames, one with the key down and one with it up, so the same key can be pressed
    // again right away.
    void press(int vk) {
        inputState().currentKeys[static_cast<size_t>(vk)] = 1;
        frame();
        inputState().currentKeys[static_cast<size_t>(vk)] = 0;
        frame();
    }
    // Plays a whole click: hover, press, hold, release, move away. The extra held frame would
    // reveal a button that fires again while the mouse stays down. A failed assertion leaves this
    // helper but not the test that called it.
    void click(UIButton& b) {
        ASSERT_NE(b.sprite, nullptr);
        inputState().mouseScreenPos = {b.sprite->x, b.sprite->y};
        frame();
        inputState().currentKeys[kLeft] = 1;
        frame();
        frame();  // held
        inputState().currentKeys[kLeft] = 0;
        frame();
        inputState().mouseScreenPos = kAway;
        frame();
    }
    // Sound ids played since the last call.
    std::vector<int> sounds() { return table->takePlayed(); }
    static bool shown(const UIButton* b) { return b && b->sprite && b->sprite->active; }
    static bool shown(const AnimatedSprite* s) { return s && s->active; }
    // The menu's visible elements, one letter each, in a fixed order.
    std::string visible() {
        const InGameMenu& g = m();
        std::string v;
        auto mark = [&v](bool on, char c) { v += on ? c : '.'; };
        mark(shown(g.menuBackground), 'B');
        mark(shown(g.pagePanel), 'P');
        mark(shown(g.browserPicture), 'b');
        mark(shown(g.sequencePicture), 's');
        // Resume and Quit stand for the main buttons, and both must show for the letter to appear.
        mark(shown(g.resumeButton.get()) && shown(g.quitButton.get()), 'M');
        mark(shown(g.okButton.get()), 'o');
        mark(shown(g.cancelButton.get()), 'c');
        mark(shown(g.nextButton.get()), 'n');
        mark(shown(g.prevArrow.get()), '<');
        mark(shown(g.nextArrow.get()), '>');
        mark(shown(g.fullscreenBox.get()) && shown(g.quickCastBox.get()), 'x');
        // One arrow is enough here, since an arrow disappears when its volume reaches the end.
        mark(shown(g.effectsUpButton.get()) || shown(g.musicDownButton.get()), 'v');
        return v;
    }
};

TEST_F(InGameMenuTest, BuildsItsSpritesInOrderAndStartsClosed) {
    const HudSpriteList& list = hudState().menuSprites;
    // The order of creation is fixed: index 0 is the overlay, 1 to 4 are the pictures and 5 to 20
    // the buttons.
    ASSERT_EQ(list.size(), 21u);  // overlay, four pictures, sixteen buttons
    EXPECT_EQ(list[0], m().waitingOverlay);
    EXPECT_EQ(list[0]->texture, 36);
    EXPECT_EQ(list[0]->layer, 103);
    EXPECT_EQ(list[1], m().menuBackground);
    EXPECT_EQ(list[5], m().nextButton->sprite);
    EXPECT_EQ(list[20], m().musicUpButton->sprite);
    for (const AnimatedSprite* s : list) {
        EXPECT_FALSE(s->active);
        EXPECT_EQ(s->cameraFlags, CameraScreen);
        EXPECT_TRUE(isHudSprite(s));
    }
    EXPECT_EQ(menuPage(), MenuClosed);

    struct Row {
        const UIButton* b;
        float x, y, scale, w, h;
        int layer, frame;
    };
    // The hit box is the unscaled size times the scale: 256 by 64 at 0.75 gives 192 by 48, and 64
    // at 0.6 gives 38.4. Both browser arrows are built at x = -150; the next arrow reaches 150
    // when the browser page opens.
    const Row rows[] = {
        {m().nextButton.get(), 0, -150, 0.75f, 192, 48, 118, 6},
        {m().resumeButton.get(), 0, 192, 0.9f, 230.4f, 57.6f, 116, 6},
        {m().quitButton.get(), 0, -148, 0.9f, 230.4f, 57.6f, 116, 7},
        {m().prevArrow.get(), -150, -150, 0.8f, 64, 64, 118, 5},
        {m().nextArrow.get(), -150, -150, 0.8f, 64, 64, 118, 9},
        {m().okButton.get(), 0, -150, 0.75f, 192, 48, 118, 3},
        {m().fullscreenBox.get(), 130, 150, 0.6f, 38.4f, 38.4f, 118, 0},
        {m().quickCastBox.get(), 130, -15, 0.6f, 38.4f, 38.4f, 118, 0},
        {m().musicUpButton.get(), 195, 40, 0.5f, 32, 32, 118, 9},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frame);
        // The HUD owns the sprites, so a button must not delete its own.
        EXPECT_FALSE(r.b->ownsSprite);
        EXPECT_FLOAT_EQ(r.b->sprite->x, r.x);
        EXPECT_FLOAT_EQ(r.b->sprite->y, r.y);
        EXPECT_FLOAT_EQ(r.b->sprite->scaleX, r.scale);
        EXPECT_FLOAT_EQ(r.b->hitWidth, r.w);
        EXPECT_FLOAT_EQ(r.b->hitHeight, r.h);
        EXPECT_EQ(r.b->sprite->layer, r.layer);
        EXPECT_EQ(r.b->sprite->frame, r.frame);
    }
}

TEST_F(InGameMenuTest, PagesShowTheirLayoutAsReachedFromTheMainPage) {
    struct Row {
        int page;
        const char* visible;
        int panelFrame;
    };
    // B background, P panel, b browser, s sequence, M main buttons, o OK,
    // c Cancel, n Next, < > arrows, x check boxes, v volume arrows.
    const Row rows[] = {
        {MenuMain, "B...M.......", -1},   {MenuBrowser, "BPb.Mo...>..", 0},
        {MenuOptions, "BP..Mo....x.", 4}, {MenuSequence, "BP.sMo.n....", 3},
        {MenuQuit, "BP..Moc.....", 1},    {MenuClosed, "............", -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.page);
        // Pages are laid over the main page, which is why the main buttons stay visible on them.
        // Starting from the main page also clears what the previous row left.
        showInGameMenuPage(MenuMain);
        showInGameMenuPage(r.page);
        // No frame runs between showing a page and reading it, so this is the layout before the
        // first update. The volume arrows are still off at that point on the options page.
        EXPECT_EQ(menuPage(), r.page);
        EXPECT_EQ(visible(), r.visible);
        if (r.panelFrame >= 0) {
            EXPECT_EQ(m().pagePanel->frame, r.panelFrame);
        }
    }
    // The quit page moves OK to the left to make room for Cancel. Opening another page afterwards
    // has to bring OK back to the middle.
    showInGameMenuPage(MenuQuit);
    EXPECT_FLOAT_EQ(m().okButton->sprite->x, -100.0f);
    EXPECT_FLOAT_EQ(m().cancelButton->sprite->x, 100.0f);
    showInGameMenuPage(MenuMain);
    showInGameMenuPage(MenuBrowser);
    EXPECT_FLOAT_EQ(m().okButton->sprite->x, 0.0f);
    EXPECT_FLOAT_EQ(m().nextArrow->sprite->x, 150.0f);
}

TEST_F(InGameMenuTest, EscapeOpensAndClosesAndStepsBackFromSubPages) {
    press(kEscape);
    EXPECT_EQ(menuPage(), MenuMain);
    EXPECT_EQ(sounds(), std::vector<int>{2});
    click(*m().optionsButton);
    ASSERT_EQ(menuPage(), MenuOptions);
    // Escape goes back one level at a time, from the sub-page to the main page and from there to
    // closed.
    press(kEscape);
    EXPECT_EQ(menuPage(), MenuMain);
    press(kEscape);
    EXPECT_EQ(menuPage(), MenuClosed);
    EXPECT_EQ(visible(), "............");

    // Nothing while the end panel shows.
    hudState().endPanel = createHudSprite(36, 512, 256, 2, 0, 50, 1.5f, 118);
    sounds();
    press(kEscape);
    EXPECT_EQ(menuPage(), MenuClosed);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(InGameMenuTest, MainButtonsOpenTheirPages) {
    // Pointers to members let the loop pick each button from the menu object at the moment it is
    // clicked.
    const std::pair<std::unique_ptr<UIButton> InGameMenu::*, int> buttons[] = {
        {&InGameMenu::resumeButton, MenuClosed}, {&InGameMenu::browserButton, MenuBrowser},
        {&InGameMenu::optionsButton, MenuOptions}, {&InGameMenu::sequenceButton, MenuSequence},
        {&InGameMenu::quitButton, MenuQuit},
    };
    for (const auto& [button, page] : buttons) {
        SCOPED_TRACE(page);
        showInGameMenuPage(MenuMain);
        click(*(m().*button));
        EXPECT_EQ(menuPage(), page);
    }
}

TEST_F(InGameMenuTest, BrowserArrowsStopAtBothEndsAndReopenAtTheFirstPicture) {
    showInGameMenuPage(MenuMain);
    click(*m().browserButton);
    ASSERT_EQ(menuPage(), MenuBrowser);
    EXPECT_FALSE(shown(m().prevArrow.get()));
    // There are four pictures, 0 to 3. The previous arrow appears after the first step and the
    // next arrow goes at picture 3, so the index cannot leave the range by clicking.
    for (int i = 1; i <= 3; ++i) {
        click(*m().nextArrow);
        EXPECT_EQ(m().pictureIndex, i);
        EXPECT_EQ(m().browserPicture->frame, i);
        EXPECT_TRUE(shown(m().prevArrow.get()));
    }
    EXPECT_FALSE(shown(m().nextArrow.get()));
    click(*m().prevArrow);
    EXPECT_EQ(m().pictureIndex, 2);

    sounds();
    // Enter acts as OK on this page. It plays one sound and must take the arrows away with the
    // page.
    press(kEnter);
    EXPECT_EQ(menuPage(), MenuMain);
    EXPECT_EQ(sounds(), std::vector<int>{2});
    EXPECT_FALSE(shown(m().prevArrow.get()));
    EXPECT_FALSE(shown(m().nextArrow.get()));
    // The page was left at picture 2, so this shows that opening it starts again at 0.
    click(*m().browserButton);
    EXPECT_EQ(m().pictureIndex, 0);
    EXPECT_EQ(m().browserPicture->frame, 0);
}

TEST_F(InGameMenuTest, SequenceStepsByEnterThenReturns) {
    showInGameMenuPage(MenuMain);
    click(*m().sequenceButton);
    ASSERT_EQ(menuPage(), MenuSequence);
    sounds();
    // Enter stands for Next as long as there is a further picture. At picture 2, the last one,
    // Next is gone and the third Enter acts as OK.
    for (int i = 1; i <= 2; ++i) {
        press(kEnter);
        EXPECT_EQ(m().pictureIndex, i);
        EXPECT_EQ(menuPage(), MenuSequence);
    }
    EXPECT_EQ(m().sequencePicture->frame, 2);
    EXPECT_FALSE(shown(m().nextButton.get()));
    EXPECT_TRUE(shown(m().okButton.get()));
    press(kEnter);
    EXPECT_EQ(menuPage(), MenuMain);
    // One sound for each of the three presses, with none doubled by the held or released frame.
    EXPECT_EQ(sounds(), (std::vector<int>{2, 2, 2}));
    EXPECT_FALSE(shown(m().sequencePicture));
}

TEST_F(InGameMenuTest, VolumeArrowsStepByATenthAndStopAtTheEnds) {
    soundState().effectsVolume = 0.5f;
    soundState().volumeEdited = false;  // loading the sounds sets it
    showInGameMenuPage(MenuOptions);
    // One update brings the arrows in line with the current volume before they are clicked.
    frame();
    // Five steps of 0.1 take the volume from 0.5 to 1.0, where the arrow that raises it
    // disappears. The new value must reach the audio group as well.
    for (int i = 0; i < 5; ++i) click(*m().effectsUpButton);
    EXPECT_FLOAT_EQ(soundState().effectsVolume, 1.0f);
    EXPECT_FLOAT_EQ(groupVolume(plat::AudioGroup::Effects), 1.0f);
    EXPECT_FALSE(shown(m().effectsUpButton.get()));
    // Changing the effects volume leaves this flag alone; the music volume below sets it.
    EXPECT_FALSE(soundState().volumeEdited);

    soundState().musicVolume = 0.1f;
    frame();
    click(*m().musicDownButton);
    // Compared exactly: the last step must land on zero and leave no small remainder from the
    // subtraction.
    EXPECT_EQ(soundState().musicVolume, 0.0f);
    EXPECT_FALSE(shown(m().musicDownButton.get()));
    EXPECT_TRUE(shown(m().musicUpButton.get()));
    EXPECT_TRUE(soundState().volumeEdited);
    EXPECT_EQ(groupVolume(plat::AudioGroup::Music), 0.0f);
}

TEST_F(InGameMenuTest, CheckBoxesToggleQuickCastAndTheDisplay) {
    shellState().fullscreenMode = true;  // switched behind the menu
    showInGameMenuPage(MenuOptions);
    // The box takes its mark from the shell state when the page opens, so a switch made elsewhere
    // is shown correctly.
    EXPECT_TRUE(m().fullscreenBox->checked);
    click(*m().quickCastBox);
    EXPECT_TRUE(quickCast());
    EXPECT_TRUE(m().quickCastBox->checked);
    click(*m().fullscreenBox);
    // The click holds the button for two frames, yet the display must be switched once.
    EXPECT_EQ(fullscreenToggles, 1);
    click(*m().okButton);
    EXPECT_EQ(menuPage(), MenuMain);
}

TEST_F(InGameMenuTest, TeardownLeavesNoSpriteButtonOrOpenPage) {
    showInGameMenuPage(MenuOptions);
    // TearDown calls this again, so taking down a menu that is already gone has to work.
    destroyInGameMenu();
    EXPECT_EQ(menuPage(), MenuClosed);
    EXPECT_TRUE(hudState().menuSprites.empty());
    EXPECT_EQ(m().okButton, nullptr);
    EXPECT_EQ(m().waitingOverlay, nullptr);
    EXPECT_FALSE(menuBackgroundShown());
    updateInGameMenu(0.016f);  // nothing to update, no crash
    // The page number can still be set without a built menu, which means showing a page must cope
    // with null buttons and pictures.
    showInGameMenuPage(MenuMain);
    EXPECT_EQ(menuPage(), MenuMain);
    shellState().menuPage = 0;
}

}  // namespace
