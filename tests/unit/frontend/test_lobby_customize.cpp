/*
 * Exercises the lobby's customize view, where a player picks a class and spends talent points,
 * from both the host's and a guest's side. The view works on an edited copy of the talent profile:
 * Accept makes it live and announces it, by a player info packet from a guest or a host update
 * advert from the host, while Cancel or losing the host puts the live levels back. Opening and
 * closing are told to the peers as well. Other tests cover what arrives from peers, the skill
 * preview with its tooltips, and the wrapping of the class descriptions. Talent state is global
 * and must be reset around each test of the view.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "combat/TalentProfile.h"
#include "combat/TalentState.h"
#include "combat/TalentTooltips.h"
#include "engine/Sprite.h"
#include "frontend/ClassDescription.h"
#include "frontend/FrontendWiring.h"
#include "frontend/ScreenLobby.h"
#include "frontend/ScreenLobbyTalents.h"
#include "frontend/SkillPreview.h"
#include "net/ChatConsole.h"
#include "LobbyFixture.h"

namespace {

constexpr const char* kHostIp = "192.0.2.20";
constexpr const char* kPeerIp = "192.0.2.31";
constexpr int32_t kRoomId = 77;
// The numbers are the values for levels 1 to 3, and the built tooltip depends on which of them is
// current.
constexpr const char* kRawTip = "Title\nDamage:<custom> 80 / 110 / 150";

// Uses the same builder as the code under test, so the checks tell which level a tooltip was built
// for, not how it is formatted.
std::string tipAt(int level) { return buildSkillTooltip(kRawTip, level); }

// Marks no guest slot as used, so a joiner gets slot 1 and with it class 1, the Healer.
RoomAdvertMsg advert(bool hostUpdate = false) {
    RoomAdvertMsg m;
    m.roomName = "Room";
    m.ip = {"0.0.0.0", "0.0.0.0", "0.0.0.0"};
    m.LevelByte = 1;
    m.name = {"Hosty", "", "", ""};
    m.heroClass = {0, 1, 2, 3};
    m.talentCode = {0x249, 0x249, 0x249, 0x249};
    m.hostUpdate = hostUpdate;
    return m;
}

class CustomizeTest : public LobbyFixture {
protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        lobby.reset();  // a lobby of a fresh talent state
        resetTalentState();
        lobby = std::make_unique<ScreenLobby>();
        // Tooltip blocks that colour their level, so a rebuild shows.
        talentState().rawSkillTooltips.assign(16, kRawTip);
        // The raw texts were replaced after the lobby was built, so the finished tooltips have to
        // be built again from them.
        buildSkillTooltips();
        // If levels 1 and 3 gave the same text, the tooltip checks in the tests would pass without
        // any rebuild.
        ASSERT_NE(tipAt(1), tipAt(3));
    }
    // The lobby goes first and the talent state after it, so the next test starts from default
    // talents.
    void TearDown() override {
        LobbyFixture::TearDown();
        resetTalentState();
    }
    // A click, then one frame more so that the buttons show its result.
    void tap(UIButton& b) {
        click(b);
        frame();
    }
    // The first OK accepts the room name field as it stands, the second takes the player's name. A
    // failed ASSERT leaves this helper only; the calling test carries on.
    void hostRoom() {
        tap(*lobby->hostButton);
        tap(*lobby->okButton);
        chatConsole().inputText = "Hosty";
        tap(*lobby->okButton);
        ASSERT_TRUE(lobby->inRoom);
    }
    // Ends in slot 1 of room kRoomId as the Healer, which the tests of the guest's side build on.
    void joinRoom() {
        deliver(makeGamePacket(kRoomId, advert()), kHostIp);
        frame();
        tap(*lobby->roomRows[0]);
        chatConsole().inputText = "Zed";
        tap(*lobby->okButton);
        ASSERT_TRUE(lobby->inRoom);
        ASSERT_EQ(roomState().localSlot, 1);
    }
    // edited() is the copy the view changes and live() the profile in force; they differ only
    // between a change in the view and its Accept or Cancel.
    TalentProfile& edited() { return talentState().editedTalentProfile; }
    TalentProfile& live() { return talentState().liveTalentProfile; }
    std::vector<CustomizingMsg> customizingSent() {
        std::vector<CustomizingMsg> out;
        // Collects the messages in the order sent, so back() is the latest. Packets that don't
        // decode are left out, and the tests' size checks would notice them.
        for (auto& [p, to] : sentPackets(static_cast<int>(PacketType::Customizing)))
            if (auto m = decodeCustomizing(p)) out.push_back(*m);
        return out;
    }
    bool shown(const UIButton& b) const { return b.sprite && b.sprite->active; }
};

TEST_F(CustomizeTest, OpeningTellsThePeersAndShowsTheEditedClass) {
    joinRoom();
    EXPECT_TRUE(shown(*lobby->customizeButton));
    tap(*lobby->customizeButton);
    ASSERT_TRUE(lobby->customizeOpen);
    EXPECT_EQ(lobby->editedClass, 1);  // the joiner of slot 1 plays the Healer
    EXPECT_EQ(lobby->customizeBlinkTimer, 0.0f);
    auto sent = customizingSent();
    ASSERT_EQ(sent.size(), 1u);
    // The second value is the sender's slot, not its class, although both are 1 here.
    EXPECT_EQ(sent[0], (CustomizingMsg{true, 1}));
    EXPECT_EQ(sentPackets(static_cast<int>(PacketType::Customizing)).back().first.roomId, kRoomId);

    for (const UIButton* b : {lobby->customizeButton.get(), lobby->ownRowButton.get(),
                              lobby->startButton.get(), lobby->leaveButton.get()})
        EXPECT_FALSE(shown(*b));
    EXPECT_TRUE(shown(*lobby->okButton));
    EXPECT_EQ(lobby->okButton->sprite->y, -70.0f);
    // The view borrows the level arrows to walk through the classes, and the OK button to accept,
    // so they are moved while it is open.
    EXPECT_EQ(lobby->levelLeftArrow->sprite->x, -450.0f);
    EXPECT_EQ(lobby->classTitle->frame, 1);
    // Icons are numbered class * 4 + row, so the Healer's are 4 to 7.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(lobby->skillIcons[k]->active, k / 4 == 1) << k;

    // The arrows walk the classes within 0..3.
    tap(*lobby->levelLeftArrow);
    EXPECT_EQ(lobby->editedClass, 0);
    EXPECT_FALSE(shown(*lobby->levelLeftArrow));
    // From class 0 three steps reach 3, the last class, where the right arrow disappears.
    for (int i = 0; i < 3; ++i) tap(*lobby->levelRightArrow);
    EXPECT_EQ(lobby->editedClass, 3);
    EXPECT_FALSE(shown(*lobby->levelRightArrow));
    EXPECT_EQ(lobby->classPortrait->frame, 3);
    EXPECT_TRUE(lobby->skillIcons[15]->active);
    EXPECT_FALSE(lobby->skillIcons[4]->active);
}

TEST_F(CustomizeTest, PlusAndMinusSpendAndRefundByTheRules) {
    hostRoom();
    tap(*lobby->ownRowButton);
    ASSERT_TRUE(lobby->customizeOpen);
    ASSERT_EQ(lobby->editedClass, 0);
    EXPECT_FALSE(shown(*lobby->minusButtons[0]));  // level 1
    tap(*lobby->plusButtons[0]);
    tap(*lobby->plusButtons[0]);
    EXPECT_EQ(edited().levels[TalentHook], 3);
    // A class starts with 6 points. Level 2 costs 1 and level 3 another 2, so raising Hook to 3
    // leaves 6 - 3 = 3.
    EXPECT_EQ(edited().points[0], 3);
    EXPECT_FALSE(shown(*lobby->plusButtons[0]));  // level 3
    // Hook sits in the lowest three bits: 0x249 with level 3 in place of 1 is 0x24B.
    EXPECT_EQ(packTalentCode(0, edited(), 0), 0x24Bu);
    EXPECT_EQ(skillTooltip(TalentHook), tipAt(3));
    EXPECT_EQ(live().levels[TalentHook], 1);  // the view edits its copy only

    // Stomp to 2 (1 point), then Rush to 2 (1 point): 1 left, below Stomp's level 2.
    tap(*lobby->plusButtons[1]);
    tap(*lobby->plusButtons[2]);
    // Going from level 2 to 3 would cost 2 points with 1 left, so Stomp's plus is hidden while the
    // untouched fourth talent still has its own.
    EXPECT_EQ(edited().points[0], 1);
    EXPECT_FALSE(shown(*lobby->plusButtons[1]));
    EXPECT_TRUE(shown(*lobby->plusButtons[3]));  // level 1 costs 1

    // Minus returns what the step had cost: 2 for level 3 to 2 and 1 for level 2 to 1, so 1 point
    // becomes 4.
    tap(*lobby->minusButtons[0]);
    tap(*lobby->minusButtons[0]);
    EXPECT_EQ(edited().levels[TalentHook], 1);
    EXPECT_EQ(edited().points[0], 4);
    EXPECT_FALSE(shown(*lobby->minusButtons[0]));
}

TEST_F(CustomizeTest, EveryRowRaisesItsOwnTalent) {
    hostRoom();
    tap(*lobby->customizeButton);
    for (int heroClass = 0; heroClass < 4; ++heroClass) {
        for (int row = 0; row < 4; ++row) {
            // The whole profile is compared with a copy that has one level and one point changed,
            // so a button wired to another row or class shows up. Four raises at 1 point each stay
            // within a class's 6.
            const TalentProfile before = edited();
            tap(*lobby->plusButtons[row]);
            TalentProfile expected = before;
            expected.levels[heroClass * 4 + row] = 2;
            expected.points[heroClass] -= 1;
            EXPECT_EQ(edited(), expected) << "class " << heroClass << " row " << row;
        }
        // The right arrow is hidden at class 3, so there is nothing to click after the last class.
        if (heroClass < 3) tap(*lobby->levelRightArrow);
    }
}

TEST_F(CustomizeTest, CancelRestoresTheLiveLevelsAndTooltips) {
    joinRoom();
    tap(*lobby->customizeButton);
    tap(*lobby->levelRightArrow);  // Gunner
    tap(*lobby->plusButtons[0]);
    tap(*lobby->plusButtons[0]);
    ASSERT_EQ(skillTooltip(TalentPierce), tipAt(3));
    tap(*lobby->cancelButton);
    EXPECT_FALSE(lobby->customizeOpen);
    EXPECT_TRUE(lobby->inRoom);  // Cancel in the view does not leave the room
    EXPECT_EQ(edited(), live());
    EXPECT_EQ(skillTooltip(TalentPierce), tipAt(1));
    // Walking to the Gunner changed only what the view shows; the player's class is not touched
    // without Accept.
    EXPECT_EQ(roomState().localHeroClass, 1);
    ASSERT_EQ(customizingSent().size(), 2u);
    EXPECT_EQ(customizingSent().back(), (CustomizingMsg{false, 1}));
    for (const AnimatedSprite* s : lobby->skillIcons) EXPECT_FALSE(s->active);
}

TEST_F(CustomizeTest, AClientsAcceptSendsItsPlayerInfoAgain) {
    joinRoom();
    const size_t before = sentPackets(static_cast<int>(PacketType::PlayerInfo)).size();
    tap(*lobby->customizeButton);
    tap(*lobby->levelRightArrow);  // Gunner
    tap(*lobby->plusButtons[1]);   // Blast 2
    tap(*lobby->okButton);
    EXPECT_FALSE(lobby->customizeOpen);
    EXPECT_EQ(roomState().localHeroClass, 2);
    EXPECT_EQ(live().levels[TalentBlast], 2);
    ASSERT_FALSE(customizingSent().empty());
    // Still 1 although the class is now 2, because the message names the slot.
    EXPECT_EQ(customizingSent().back(), (CustomizingMsg{false, 1}));
    auto infos = sentPackets(static_cast<int>(PacketType::PlayerInfo));
    // Accepting must announce exactly once more, on top of the packet sent when joining.
    ASSERT_EQ(infos.size(), before + 1);
    auto info = decodePlayerInfo(infos.back().first);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->slot, 1);
    EXPECT_EQ(info->heroClass, 2);
    // Level 2 in place of 1 adds 8 to the default: 0x249 + 8 = 0x251. The mask limits the
    // comparison to the talent bits.
    EXPECT_EQ(info->talentCode & kTalentCodeMask, 0x251u);  // Blast in bits 3-5
    EXPECT_EQ(infos.back().first.roomId, kRoomId);
}

TEST_F(CustomizeTest, TheHostsAcceptSendsOneHostUpdateAdvert) {
    hostRoom();
    tap(*lobby->customizeButton);
    for (int i = 0; i < 3; ++i) tap(*lobby->levelRightArrow);  // Mage
    // Ordinary adverts keep going out while the host is in the room, so only those marked as host
    // updates are counted.
    auto hostUpdates = [&] {
        int n = 0;
        for (auto& [p, to] : sentPackets(static_cast<int>(PacketType::RoomAdvert)))
            if (auto m = decodeRoomAdvert(p); m && m->hostUpdate) ++n;
        return n;
    };
    ASSERT_EQ(hostUpdates(), 0);
    tap(*lobby->okButton);
    EXPECT_FALSE(lobby->customizeOpen);
    EXPECT_EQ(hostUpdates(), 1);
    auto adverts = sentPackets(static_cast<int>(PacketType::RoomAdvert));
    // Whether this is the host update or an ordinary advert sent after it, it must carry the new
    // class.
    auto last = decodeRoomAdvert(adverts.back().first);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->heroClass[0], 3);
    EXPECT_EQ(getSlotClass(0), 3);
}

TEST_F(CustomizeTest, LosingTheHostClosesTheViewAsCancel) {
    joinRoom();
    tap(*lobby->customizeButton);
    tap(*lobby->plusButtons[0]);
    // Makes sure there is an edit to undo, as the equality checked after the loss would hold
    // anyway without one.
    ASSERT_NE(edited(), live());
    freeSlot(0);  // the host's heartbeats stopped
    frame();
    EXPECT_FALSE(lobby->inRoom);
    EXPECT_FALSE(lobby->customizeOpen);
    EXPECT_EQ(edited(), live());
    EXPECT_EQ(skillTooltip(TalentChainHeal), tipAt(1));
    EXPECT_EQ(lobbyState().lobbyStatusText, "Disconnected from host");
}

TEST_F(CustomizeTest, ReceivedCustomizingMarksOnlyItsOwnSlotUntilItIsFreed) {
    hostRoom();
    PlayerInfoMsg info{};
    info.slot = 2;
    info.name = "Pat";
    info.heroClass = 2;
    info.talentCode = kDefaultTalentCode;
    deliver(makeGamePacket(roomState().roomId, info), kPeerIp);
    frame();
    ASSERT_TRUE(isSlotUsed(2));
    // Clears the recorded texts and draws once, so the count covers a single picture. The check
    // for "Gunner" at the end reads what the last call drew.
    auto rowText = [&] {
        fake.drawn.clear();
        lobby->draw();
        return fake.texts("Customizing");
    };
    deliver(makeGamePacket(roomState().roomId, CustomizingMsg{true, 2}), "192.0.2.99");
    frame();
    EXPECT_EQ(rowText(), 0);  // another address cannot speak for slot 2
    deliver(makeGamePacket(roomState().roomId, CustomizingMsg{true, 2}), kPeerIp);
    frame();
    EXPECT_EQ(rowText(), 1);
    freeSlot(2);
    // Gives the lobby a frame with the slot empty, in which the old player's mark has to go before
    // someone else moves in.
    frame();
    deliver(makeGamePacket(roomState().roomId, info), "192.0.2.32");  // a new player takes it
    frame();
    ASSERT_TRUE(isSlotUsed(2));
    EXPECT_EQ(rowText(), 0);
    EXPECT_EQ(fake.texts("Gunner"), 1);
}

TEST_F(CustomizeTest, ReceivedCodesReachTheSlotProfilesOnly) {
    const struct {
        int slot;
        uint32_t code;
        int heroClass;
        // Rows and bit fields don't run in the same order for each class. 0x4C9 holds 1, 1, 3, 2
        // from the lowest field up, yet the Healer's rows read 3, 2, 1, 1.
        std::array<int, 4> levels;  // the class's levels by row afterwards
    } cases[] = {
        {2, 0x24B, 0, {3, 1, 1, 1}},  // legal: Hook 3
        {2, 0x2DB, 0, {1, 1, 1, 1}},  // Hook, Rush and Stomp 3: 9 points, so the default
        {1, 0x4C9, 1, {3, 2, 1, 1}},  // legal Healer: Chain Heal 3, Reverse 2
        {3, 0x25B, 3, {1, 1, 3, 3}},  // Shield and Chain Nova 3: exactly 6 points
        {3, 0x6DB, 3, {1, 1, 1, 1}},  // four level-3 Mage talents
    };
    for (const auto& c : cases) {
        resetTalentState();
        // Even a code for the player's own slot may change only the slot's profile. The live one
        // must stay at its defaults, or a peer could alter the local talents.
        roomState().localSlot = c.slot;  // a code naming the local slot too
        unpackSlotTalents(c.slot, c.code, c.heroClass);
        const TalentProfile& slot = talentState().slotTalentProfiles[c.slot];
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(slot.levels[c.heroClass * 4 + row], c.levels[row]) << std::hex << c.code << " row " << row;
        EXPECT_EQ(live(), TalentProfile{}) << std::hex << c.code;
    }
}

TEST_F(CustomizeTest, TheHoveredRowIsDemonstratedWithItsTooltipAndNothingStaysBehind) {
    joinRoom();
    auto inUse = [] {
        int n = 0;
        for (const auto& sp : spritePool()) n += sp.inUse;
        return n;
    };
    // Counted in the room before the view opens; the preview's heroes take sprites from the same
    // pool and must have returned them by the time Cancel is done.
    const int before = inUse();
    tap(*lobby->customizeButton);
    tap(*lobby->levelRightArrow);  // Gunner
    const AnimatedSprite* row = lobby->skillRows[1]->sprite;
    // Read from the sprite after the frames that lay out the view. Row 1 of the Gunner is Blast,
    // so the preview must pick that skill and control hero 2.
    fake.mx = row->x;
    fake.my = row->y;
    for (int i = 0; i < 3; ++i) frame();
    ASSERT_NE(lobby->preview, nullptr);
    EXPECT_EQ(lobby->preview->previewSkill, TalentBlast);
    EXPECT_EQ(lobby->preview->controlledHero(), lobby->preview->previewHeroes[2].get());
    EXPECT_FLOAT_EQ(row->alpha, 0.3f);
    EXPECT_FLOAT_EQ(lobby->skillIcons[TalentBlast]->scaleX, 0.9f);
    EXPECT_FLOAT_EQ(lobby->skillIcons[TalentPierce]->scaleX, 0.8f);
    EXPECT_FALSE(lobby->tooltipPanel->active);  // the row, not its icon

    // Over the icon: the panel at its height, one line break tall; the number it covers fades.
    const AnimatedSprite* icon = lobby->skillIcons[TalentBlast];
    fake.mx = icon->x;
    fake.my = icon->y;
    frame();
    ASSERT_TRUE(lobby->tooltipPanel->active);
    EXPECT_EQ(lobby->tooltipPanel->y, icon->y);
    EXPECT_FLOAT_EQ(lobby->tooltipPanel->scaleY, 0.09f);
    fake.drawn.clear();
    lobby->draw();
    std::vector<uint32_t> levelColours;
    for (const DrawnText& d : fake.drawn)
        if (d.text == "1 " && d.x == 914) levelColours.push_back(d.colour);
    // Four rows at level 1, in drawing order. The tooltip covers the second number, whose alpha
    // drops from FF to 22.
    EXPECT_EQ(levelColours, (std::vector<uint32_t>{0xFFFFFFFFu, 0x22FFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}));
    EXPECT_EQ(fake.texts("6 "), 1);  // the Gunner's points

    tap(*lobby->cancelButton);
    EXPECT_EQ(inUse(), before);
    // The preview plays skills on its own, and nothing it does may reach the peers in the room.
    for (int type : {static_cast<int>(PacketType::SkillCast), static_cast<int>(PacketType::EnemySync),
                     static_cast<int>(PacketType::EnemySpawn), static_cast<int>(PacketType::BalanceSync)})
        EXPECT_TRUE(sentPackets(type).empty()) << type;
}

TEST_F(CustomizeTest, TheHoveredPortraitShowsTheClassDescriptionInsideItsPanel) {
    hostRoom();
    tap(*lobby->customizeButton);
    tap(*lobby->levelRightArrow);  // Healer
    ASSERT_NE(lobby->descriptionPanel, nullptr);
    EXPECT_FALSE(lobby->descriptionPanel->active);
    // Well inside the portrait, near its right edge: 60 to the side still hits, while the 70 tried
    // further down misses.
    fake.mx = lobby->classPortrait->x + 60;
    fake.my = lobby->classPortrait->y - 75;
    frame();
    ASSERT_TRUE(lobby->descriptionPanel->active);
    EXPECT_EQ(lobby->descriptionPanel->layer, 121);
    EXPECT_FLOAT_EQ(lobby->descriptionPanel->scaleX, 1.2f);

    // Every word of the Healer's text, in order, in lines that fit the panel on the screen.
    fake.drawn.clear();
    lobby->draw();
    std::string words, want;
    int lines = 0, lastY = -1;
    for (const DrawnText& d : fake.drawn) {
        // Font 5 marks the description's lines here; the last check relies on it to find that none
        // are drawn any more.
        if (d.font != 5) continue;
        ++lines;
        EXPECT_GT(d.y, lastY);
        // The width is worked out from the fake's fixed pixels per character, so the line's right
        // end can be compared with the panel's.
        EXPECT_LE(d.x + static_cast<int>(d.text.size()) * fake.pixelsPerChar, 553) << d.text;
        EXPECT_GE(d.y, 164);
        EXPECT_LE(d.y, 394);
        lastY = d.y;
        if (!d.text.empty()) words += (words.empty() ? "" : " ") + d.text;
    }
    // Line breaks become spaces and runs of spaces shrink to one, since the drawn words were
    // joined by single spaces and blank lines skipped.
    for (char c : std::string(classDescription(1))) want += c == '\n' ? ' ' : c;
    while (want.find("  ") != std::string::npos) want.erase(want.find("  "), 1);
    EXPECT_EQ(words, want);
    EXPECT_GT(lines, 6);  // the long ones wrap

    fake.mx = lobby->classPortrait->x + 70;  // just right of the portrait
    frame();
    EXPECT_FALSE(lobby->descriptionPanel->active);
    fake.drawn.clear();
    lobby->draw();
    for (const DrawnText& d : fake.drawn) EXPECT_NE(d.font, 5) << d.text;
}

// Needs no lobby or network, only the fake's text measuring.
TEST(WrapText, BreaksAtSpacesAndLineBreaksWithinTheWidth) {
    FakeFrontend fake;  // ten pixels a character
    fake.install();
    struct Case {
        std::string text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"aa bb cc", 50, {"aa bb", "cc"}},
        {"aa bb cc", 80, {"aa bb cc"}},
        {"aa\n\nbb", 100, {"aa", "", "bb"}},
        {"longword x", 30, {"longword", "x"}},
        {"", 30, {""}},
    };
    // At ten pixels a character "aa bb" is exactly 50 wide and still fits. "longword" needs 80 of
    // 30 but is kept whole on its own line, an empty line between breaks survives, and an empty
    // text gives one empty line.
    for (const Case& c : cases) EXPECT_EQ(wrapText(5, c.text, c.width), c.lines) << c.text;
    for (int k = 0; k < 4; ++k) EXPECT_NE(std::string(classDescription(k)), "") << k;
    EXPECT_EQ(std::string(classDescription(4)), "");
}

}  // namespace
