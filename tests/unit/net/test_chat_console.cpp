/*
 * Drives the chat console frame by frame and checks typing, key repeat, line breaking, commands,
 * sending, receiving and drawing. Tests write key states into FakeFrontend; frame() runs
 * updateConsole() and then turns the current keys into the previous ones. Results are read from
 * chatConsole(), from the datagrams on the in-memory network and from the recorded draw calls. The
 * console, the room and the sprite pool are global state, so the fixture sets them up afresh for a
 * test. Text width is the character count times pixelsPerChar, which turns pixel limits into exact
 * character counts.
 */
#include <gtest/gtest.h>

#include "engine/Sprite.h"
#include "engine/Helpers.h"
#include "net/ChatConsole.h"
#include "NetFixture.h"
#include "test_chat_fakes.h"

namespace {

// Windows virtual-key codes, used directly as indices into the 256-entry key arrays.
constexpr int kEnter = 0x0D, kShift = 0x10, kBack = 0x08;

// The lengths matter to the wrapping and drawing tests: a line's prefix is the name, a colon and
// two spaces, so "Cy" adds 5 characters and "Bob" adds 6.
const char* const kNames[4] = {"Ann", "Bob", "Cy", "Di"};

struct SentChat {
    int32_t sender;
    uint32_t colour;
    std::string text;
};

// The console on a running transport with one peer, which sees every send.
struct ChatTest : NetTest {
    FakeFrontend fake;
    // Index of the first Chat packet that sent() reports. The network's list of datagrams keeps
    // growing during a test, so clearSent() moves this mark instead of emptying the list.
    size_t sentMark = 0;
    // The base class goes first because it installs the socket factory and starts the transport.
    // The sprite pool must exist before a test opens the chat box, which takes a sprite from it.
    void SetUp() override {
        NetTest::SetUp();
        initSpritePool();
        resetChatConsole();
        fake.install();
        for (int slot = 0; slot < 4; ++slot) setSlotName(slot, kNames[slot]);
        // The address is the one deliver() uses by default. With this single peer, one sent line
        // shows up as one datagram.
        activatePeerSlot(1, ip("192.0.2.11"));
    }
    // Undoes SetUp in reverse: the console is reset while the pool that its chat box sprite comes
    // from still exists.
    void TearDown() override {
        resetChatConsole();
        destroySpritePool();
        NetTest::TearDown();
    }
    std::vector<SentChat> sent() {
        std::vector<SentChat> out;
        const auto packets = sentPackets(static_cast<int>(PacketType::Chat));
        for (size_t i = sentMark; i < packets.size(); ++i)
            if (auto m = decodeChat(packets[i].first)) out.push_back({m->sender, m->colour, m->text});
        return out;
    }
    void clearSent() { sentMark = sentPackets(static_cast<int>(PacketType::Chat)).size(); }
    // deliver() returns once the receive thread is idle, so the following frame() already finds
    // the packet.
    void receiveFromPeer(int32_t room, int32_t sender, uint32_t colour, const std::string& text) {
        deliver(makeGamePacket(room, ChatMsg{sender, colour, text}));
    }
    // The update must run before roll(): a new press is a key that is down now but was not before,
    // and copying first would hide that difference.
    void frame(float dt = 0.016f) {
        updateConsole(dt);
        fake.roll();
    }
    // Presses and releases one key over two frames.
    void tap(int vk) {
        fake.down[vk] = true;
        frame();
        // The release needs a frame of its own. Without it a second tap of the same key would look
        // like one long hold and type nothing until the repeat delay had passed.
        fake.down[vk] = false;
        frame();
    }
    // The characters are key codes, not text: type("HI") enters "hi" because Shift is up.
    // Lower-case letters would hit other keys, as 'a' is 0x61, a number pad code.
    void type(const std::string& keys) {
        for (char c : keys) tap(c == ' ' ? 0x20 : c);
    }
    // Newest line first, the order in which the console keeps them.
    std::vector<std::string> lineTexts() const {
        std::vector<std::string> out;
        for (const auto& l : chatConsole().lines) out.push_back(l.text);
        return out;
    }
};

TEST_F(ChatTest, HeldKeyTypesAtOnceThenAfterThreeTenthsThenEveryTwentieth) {
    setTextInputMode(TextInputField, "", 0, 0);
    // Well above what half a second can type, so the length limit does not cut the repeats short.
    setMaxInputLength(100);
    fake.down['A'] = true;
    std::vector<int> typedAtFrame;
    for (int f = 0; f < 50; ++f) {  // 0.5 s in 10 ms frames
        const size_t before = getInputText().size();
        frame(0.01f);
        if (getInputText().size() > before) typedAtFrame.push_back(f);
    }
    // Expected frames are about 0, 31, 36, 41 and 46. The assert also guards the four index reads
    // below, and the tolerance of one frame absorbs float rounding of the summed 0.01 steps.
    ASSERT_GE(typedAtFrame.size(), 4u);
    EXPECT_EQ(typedAtFrame[0], 0);
    EXPECT_NEAR(typedAtFrame[1], 31, 1);  // the clock must pass 1.0, from 0.7
    EXPECT_NEAR(typedAtFrame[2] - typedAtFrame[1], 5, 1);
    EXPECT_NEAR(typedAtFrame[3] - typedAtFrame[2], 5, 1);
    EXPECT_EQ(getInputText().find_first_not_of('a'), std::string::npos);
}

TEST_F(ChatTest, CharacterOfEachKeyByShiftAndCapsLock) {
    // Shift and Caps Lock cancel out on letters, while Caps Lock leaves digits alone ('6' with
    // both gives '^'). The number pad key 0x65 stays '5' under Shift.
    const struct {
        int vk;
        bool shift, caps;
        char expected;
    } cases[] = {
        {'Q', false, false, 'q'}, {'Q', true, false, 'Q'},  {'Q', false, true, 'Q'},
        {'Q', true, true, 'q'},   {'1', false, false, '1'}, {'1', true, false, '!'},
        {'0', true, false, ')'},  {'6', true, true, '^'},   {0x65, true, false, '5'},
        {186, false, false, ';'}, {186, true, false, ':'},  {192, true, false, '~'},
        {220, false, false, '\\'}, {222, true, false, '"'}, {0x6A, true, false, '*'},
        {0x6F, false, false, '/'}, {0x20, true, false, ' '},
    };
    for (const auto& c : cases) {
        setTextInputMode(TextInputField, "", 0, 0);
        fake.caps = c.caps;
        // Both arrays are cleared so that the key of this case counts as a new press, even when
        // the case before used the same key.
        fake.down.fill(0);
        fake.was.fill(0);
        // Shift counts only once it was already down in the previous frame.
        fake.down[kShift] = fake.was[kShift] = c.shift;
        fake.down[c.vk] = true;
        updateConsole(0.016f);
        EXPECT_EQ(getInputText(), std::string(1, c.expected))
            << "vk " << c.vk << " shift " << c.shift << " caps " << c.caps;
    }
}

TEST_F(ChatTest, ShiftPressedInTheSameFrameDoesNotCountAndBackspaceStopsAtEmpty) {
    setTextInputMode(TextInputField, "x", 0, 0);
    fake.down[kShift] = true;
    fake.down['K'] = true;
    frame();
    EXPECT_EQ(getInputText(), "xk");
    // Lets go of both keys for one frame, so neither leaks into the backspace taps. Four taps on
    // two characters then leave two that hit an empty text.
    fake.down.fill(0);
    frame();
    for (int i = 0; i < 4; ++i) tap(kBack);
    EXPECT_EQ(getInputText(), "");
}

TEST_F(ChatTest, TypingStopsAtTheLimitOfEachMode) {
    // 10 pixels a character: the lobby takes 55 (55 + "i" = 560 is not below
    // 560), the game chat 44; the field its length.
    const struct {
        TextInputMode mode;
        int maxLength;
        size_t expected;
    } cases[] = {{TextInputLobbyChat, 0, 55}, {TextInputGameChat, 0, 44}, {TextInputField, 13, 13}};
    for (const auto& c : cases) {
        setTextInputMode(c.mode, "", 0, 0);
        if (c.mode == TextInputField) setMaxInputLength(c.maxLength);
        // Game chat ignores typing while its box is closed, so the box is forced open here. The 70
        // taps exceed the largest limit, 55.
        chatConsole().chatBoxShown = true;
        for (int i = 0; i < 70; ++i) tap('W');
        EXPECT_EQ(getInputText().size(), c.expected) << c.mode;
    }
    setTextInputMode(TextInputClosed, "", 0, 0);
    tap('W');
    EXPECT_EQ(getInputText(), "");
}

TEST_F(ChatTest, TypedLineNeverOutgrowsTheChatMessage) {
    fake.pixelsPerChar = 1;  // narrow glyphs: the width limit alone would allow 559
    setTextInputMode(TextInputLobbyChat, "", 0, 0);
    for (int i = 0; i < 200; ++i) tap('I');
    EXPECT_EQ(getInputText().size(), 131u);
    tap(kEnter);
    // The 131 characters are the 132-byte text field of a ChatMsg less its NUL, so the typed line
    // arrives at the peer uncut.
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].text.size(), 131u);
}

TEST_F(ChatTest, LongLinesBreakOnceAtTheLastFittingBreak) {
    setTextInputMode(TextInputLobbyChat, "", 0, 0);
    // 56 characters measure exactly 560 pixels and stay whole.
    const std::string exact(56, 'a');
    addChatLine(exact, 4, 1);
    EXPECT_EQ(lineTexts(), std::vector<std::string>{exact});

    // Sender 2's line: "Cy:  " + text, 57 characters is one pixel too wide.
    setTextInputMode(TextInputLobbyChat, "", 0, 0);
    const std::string words = std::string(30, 'b') + " " + std::string(10, 'c') + "," +
                              std::string(10, 'd');  // 52 + 5 = 57
    addChatLine(words, 2, 0xFF123456u);
    // Two lines, not three: setting the mode again has emptied the list, so the line added before
    // is gone. The later piece is at index 0 because the newest line comes first.
    ASSERT_EQ(chatConsole().lines.size(), 2u);
    const ChatLine& first = chatConsole().lines[1];
    const ChatLine& rest = chatConsole().lines[0];
    // The cut falls after the comma, the last break that fits: 5 + 30 + 1 + 10 + 1 = 47
    // characters. The comma stays with the first piece.
    EXPECT_EQ(first.text, "Cy:  " + std::string(30, 'b') + " " + std::string(10, 'c') + ",");
    EXPECT_EQ(first.sender, 2);
    EXPECT_EQ(rest.text, std::string(10, 'd'));
    EXPECT_EQ(rest.sender, 4);  // the rest carries no name colouring
    EXPECT_EQ(rest.colour, 0xFF123456u);

    // No break character: the cut walks left until the first piece fits.
    setTextInputMode(TextInputGameChat, "", 0, 0);
    addChatLine(std::string(50, 'z'), 4, 1);
    ASSERT_EQ(chatConsole().lines.size(), 2u);
    EXPECT_LE(chatConsole().lines[1].text.size(), 46u);
    // The sum shows that the cut loses no character, wherever it falls.
    EXPECT_EQ(chatConsole().lines[1].text.size() + chatConsole().lines[0].text.size(), 50u);
}

TEST_F(ChatTest, KeepsSevenLinesAndAgesOnlyOutsideTheLobby) {
    setTextInputMode(TextInputLobbyChat, "", 0, 0);
    for (int i = 0; i < 8; ++i) addChatLine("line " + std::to_string(i), 4, 1);
    ASSERT_EQ(chatConsole().lines.size(), 7u);
    EXPECT_EQ(chatConsole().lines.front().text, "line 7");
    EXPECT_EQ(chatConsole().lines.back().text, "line 1");
    for (int i = 0; i < 30; ++i) frame(1.0f);
    EXPECT_EQ(chatConsole().lines.size(), 7u);

    setTextInputMode(TextInputGameChat, "", 0, 0);
    addChatLine("old", 4, 1);
    // Ages "old" to 10 s before "new" exists. After the next 9.99 s they stand at 19.99 and 9.99,
    // and the last 0.02 s takes "old" to 20.01.
    frame(10.0f);
    addChatLine("new", 4, 1);
    frame(9.99f);
    EXPECT_EQ(lineTexts(), (std::vector<std::string>{"new", "old"}));
    frame(0.02f);  // "old" passes 20 s
    EXPECT_EQ(lineTexts(), std::vector<std::string>{"new"});
}

TEST_F(ChatTest, GameChatOpensOnEnterSendsOnEnterAndRunsCommands) {
    openTextInput(TextInputGameChat);
    // Sender 1 gives the sent packets their slot and the local line its "Bob" prefix.
    roomState().localSlot = 1;
    tap('H');
    EXPECT_EQ(getInputText(), "");  // box closed: nothing typed
    tap(kEnter);
    EXPECT_TRUE(chatConsole().chatBoxShown);
    EXPECT_TRUE(chatConsole().chatBoxSprite->active);
    type("HI");
    tap(kEnter);
    EXPECT_FALSE(chatConsole().chatBoxShown);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].text, "hi");
    EXPECT_EQ(sent()[0].sender, 1);
    EXPECT_EQ(sent()[0].colour, 0xFFEEEEEEu);
    EXPECT_EQ(lineTexts(), std::vector<std::string>{"Bob:  hi"});

    // Both switches with a reply run twice, so the flags checked after the loop are back at their
    // starting values. A command must match exactly: another letter case or a trailing space makes
    // it plain chat.
    const struct {
        std::string command;
        std::string reply;  // empty: plain chat or no reply
    } cases[] = {
        {"\\TS quirk", "Quirks Enabled"},      {"\\TS quirk", "Quirks Disabled"},
        {"\\TS normal", "Difficulty Disabled"}, {"\\TS normal", "Difficulty Enabled"},
        {"\\TS Normal", ""},                    {"\\TS normal ", ""},
        {"\\TS fullscreen", ""},
    };
    for (const auto& c : cases) {
        tap(kEnter);
        // Written straight into the console after the first Enter has opened the box; the second
        // Enter then submits it.
        chatConsole().inputText = c.command;
        clearSent();
        tap(kEnter);
        ASSERT_EQ(sent().size(), 1u) << c.command;  // peers see the command text
        EXPECT_EQ(sent()[0].text, c.command);
        // A reply is added after the command's own line and so stands in front of it. It stays
        // local, since just one packet was sent.
        const ChatLine& newest = chatConsole().lines.front();
        if (c.reply.empty()) {
            EXPECT_EQ(newest.text, "Bob:  " + c.command);
        } else {
            EXPECT_EQ(newest.text, c.reply);
            EXPECT_EQ(newest.sender, 4);
            EXPECT_EQ(newest.colour, 0xFFAAAAAAu);
        }
    }
    EXPECT_FALSE(debugMode());
    EXPECT_TRUE(difficultyScaling());
    EXPECT_EQ(fake.fullscreenToggles, 1);
}

TEST_F(ChatTest, CommandsAreOrdinaryChatInTheLobby) {
    setTextInputMode(TextInputLobbyChat, "\\TS normal", 0, 0);
    tap(kEnter);
    EXPECT_TRUE(difficultyScaling());
    EXPECT_EQ(lineTexts(), std::vector<std::string>{"Ann:  \\TS normal"});
    EXPECT_EQ(sent().at(0).colour, 0xFFCCCCCCu);
    tap(kEnter);  // an empty line is neither added nor sent
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(chatConsole().lines.size(), 1u);
}

TEST_F(ChatTest, ReceivedLinesOfTheRoomOnlyCutAtTheirNulAndField) {
    setTextInputMode(TextInputLobbyChat, "", 0, 0);
    // Narrow glyphs keep the 131-character line at 131 pixels, so it is not broken in two.
    fake.pixelsPerChar = 1;
    // The explicit length 12 keeps the embedded NUL and the text behind it; a plain literal would
    // end at "hello".
    receiveFromPeer(42, 3, 7, std::string("hello\0hidden", 12));
    receiveFromPeer(41, 1, 7, "other room");
    receiveFromPeer(42, 4, 7, std::string(200, 'x'));
    frame();
    ASSERT_EQ(chatConsole().lines.size(), 2u);
    EXPECT_EQ(chatConsole().lines[1].text, "Di:  hello");
    EXPECT_EQ(chatConsole().lines[0].text, std::string(131, 'x'));
    // One frame empties the queue, and the packet of room 41 does not linger in it.
    EXPECT_EQ(packetQueueSize(static_cast<int>(PacketType::Chat)), 0u);
}

TEST_F(ChatTest, LobbyDrawsTheNamePieceInThePlayerColourThenTheRest) {
    setTextInputMode(TextInputLobbyChat, "", 0, 0);
    addChatLine("gg", 1, 0xFF111111u);
    addChatLine("notice", 4, 0xFF222222u);
    drawConsole();
    // One draw for the input line, one for the notice and two for the player's line, which is
    // split by colour. Lines go from newest to oldest, 25 pixels higher each time.
    ASSERT_EQ(fake.drawn.size(), 4u);
    EXPECT_EQ(fake.drawn[0].text, "");  // the empty input line
    EXPECT_EQ(fake.drawn[1].text, "notice");
    EXPECT_EQ(fake.drawn[1].y, 659);
    EXPECT_EQ(fake.drawn[2].text, "Bob: ");  // name length + 2 characters
    EXPECT_EQ(fake.drawn[2].colour, playerColour(1));
    EXPECT_EQ(fake.drawn[2].y, 634);
    EXPECT_EQ(fake.drawn[3].text, " gg");
    // The rest starts after the name piece: 5 characters at 10 pixels make 50, plus a gap of 2
    // from the left edge at 62.
    EXPECT_EQ(fake.drawn[3].x, 62 + 50 + 2);
    EXPECT_EQ(fake.drawn[3].colour, 0xFF111111u);
}

TEST_F(ChatTest, ReopeningAndClosingGiveTheChatBoxBack) {
    auto inUse = [] {
        int n = 0;
        for (const auto& s : spritePool()) n += s.inUse;
        return n;
    };
    // Measured before the first open, so the test sees just the chat box: opening twice must hold
    // one sprite, and closing must return it.
    const int base = inUse();
    openTextInput(TextInputGameChat);
    openTextInput(TextInputGameChat);
    EXPECT_EQ(inUse(), base + 1);
    closeTextInput();
    EXPECT_EQ(inUse(), base);
    EXPECT_EQ(chatConsole().mode, TextInputClosed);
}

}  // namespace
