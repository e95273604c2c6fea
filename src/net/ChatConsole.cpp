/*
 * Keeps one process-wide text input and its list of chat lines. openTextInput takes the box sprite
 * and sets the mode; updateConsole then edits the typed text and, when Enter is pressed in a chat
 * mode, adds the text as a line here and sends it to the peers. Lines from peers are drained from
 * the packet queue into the same list. drawConsole reads that shared state without changing it,
 * and closeTextInput gives the sprite back.
 */
#include "net/ChatConsole.h"

#include <array>
#include <cmath>
#include <optional>

#include "engine/Helpers.h"
#include "engine/InputState.h"
#include "engine/ScreenDraw.h"
#include "engine/ShellState.h"
#include "engine/Sprite.h"
#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"

namespace {

ChatConsoleState gConsole;

// Windows virtual-key codes; in that numbering letters and digits equal their ASCII codes, which
// is why the table can use 'A' or '0' as a key.
constexpr int kVkBack = 0x08;
constexpr int kVkReturn = 0x0D;
constexpr int kVkShift = 0x10;
constexpr int kVkSpace = 0x20;

constexpr int kLobbyWidth = 560;
constexpr int kGameWidth = 450;

// Backspace has 0 for both characters because typeKey handles it before a character is chosen.
struct KeyEntry {
    int vk;
    char plain;
    char shifted;  // 0: same as plain; letters are handled apart
};

// The 64 keys in the order they are tried.
constexpr std::array<KeyEntry, 64> kKeyTable = {{
    {'A', 'a', 'A'}, {'B', 'b', 'B'}, {'C', 'c', 'C'}, {'D', 'd', 'D'}, {'E', 'e', 'E'},
    {'F', 'f', 'F'}, {'G', 'g', 'G'}, {'H', 'h', 'H'}, {'I', 'i', 'I'}, {'J', 'j', 'J'},
    {'K', 'k', 'K'}, {'L', 'l', 'L'}, {'M', 'm', 'M'}, {'N', 'n', 'N'}, {'O', 'o', 'O'},
    {'P', 'p', 'P'}, {'Q', 'q', 'Q'}, {'R', 'r', 'R'}, {'S', 's', 'S'}, {'T', 't', 'T'},
    {'U', 'u', 'U'}, {'V', 'v', 'V'}, {'W', 'w', 'W'}, {'X', 'x', 'X'}, {'Y', 'y', 'Y'},
    {'Z', 'z', 'Z'},
    {'0', '0', ')'}, {'1', '1', '!'}, {'2', '2', '@'}, {'3', '3', '#'}, {'4', '4', '$'},
    {'5', '5', '%'}, {'6', '6', '^'}, {'7', '7', '&'}, {'8', '8', '*'}, {'9', '9', '('},
    {0x60, '0', 0}, {0x61, '1', 0}, {0x62, '2', 0}, {0x63, '3', 0}, {0x64, '4', 0},
    {0x65, '5', 0}, {0x66, '6', 0}, {0x67, '7', 0}, {0x68, '8', 0}, {0x69, '9', 0},
    {kVkSpace, ' ', 0}, {kVkBack, 0, 0},
    {186, ';', ':'}, {187, '=', '+'}, {188, ',', '<'}, {189, '-', '_'}, {190, '.', '>'},
    {191, '/', '?'}, {192, '`', '~'}, {219, '[', '{'}, {220, '\\', '|'}, {221, ']', '}'},
    {222, '\'', '"'},
    {0x6A, '*', 0}, {0x6B, '+', 0}, {0x6D, '-', 0}, {0x6E, '.', 0}, {0x6F, '/', 0},
}};

// Field and closed mode fall under the in-game width too, so lines arriving while the console is
// closed still wrap at 450.
int widthLimit() { return gConsole.mode == TextInputLobbyChat ? kLobbyWidth : kGameWidth; }

bool isBreakChar(char c) { return c == ' ' || c == ',' || c == '.' || c == '?' || c == '!'; }

// Tells whether another character may be typed. The key itself is not known here, so an "i" stands
// in for it when the width is measured. The sender's name is not counted; addChatLine wraps the
// line if the name makes it too wide.
bool roomForOneMore() {
    const std::string& text = gConsole.inputText;
    switch (gConsole.mode) {
    case TextInputLobbyChat:
    case TextInputGameChat:
        // The line must also fit the Chat message it is sent in.
        return static_cast<int>(text.size()) < kChatTextChars &&
               measureScreenText(kChatFont, text + "i") < widthLimit();
    case TextInputField:
        return static_cast<int>(text.size()) < gConsole.maxInputLength;
    default:
        return false;
    }
}

void showChatBox(bool shown) {
    gConsole.chatBoxShown = shown;
    if (gConsole.chatBoxSprite) gConsole.chatBoxSprite->active = shown;
}

// New lines go to the front, so index 0 is the newest and the back is the first to expire or be
// dropped.
void pushLine(const std::string& text, int32_t sender, uint32_t colour) {
    ChatLine line;
    line.colour = colour;
    line.sender = sender;
    line.text = text;
    gConsole.lines.push_front(std::move(line));
}

// Virtual coordinates have their origin at the centre of a 1024 by 768 screen with y pointing up;
// pixels start at the top left with y pointing down. Virtual (40, -153.6) becomes pixel (552,
// 537), fractions being cut off.
int px(float virtualX) { return static_cast<int>(512.0f + virtualX); }
int py(float virtualY) { return static_cast<int>(384.0f - virtualY); }

// Draws four black copies, each one pixel off, and then the coloured text. The coloured copy must
// come last or the black ones would cover it.
void drawOutlined(int font, const std::string& text, int x, int y, uint32_t colour) {
    static constexpr int kOffsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& o : kOffsets)
        drawScreenText(font, text, x + o[0], y + o[1], 0xFF000000u,
                           kTextLeftMiddle);
    drawScreenText(font, text, x, y, colour, kTextLeftMiddle);
}

// A player's line shows its name piece in the player's colour, the rest
// `gap` pixels after it in the line's colour.
void drawLine(const ChatLine& line, int x, int y, int gap, bool outline) {
    auto draw = [&](const std::string& t, int at, uint32_t colour) {
        if (outline)
            drawOutlined(kChatFont, t, at, y, colour);
        else
            drawScreenText(kChatFont, t, at, y, colour, kTextLeftMiddle);
    };
    if (line.sender >= 0 && line.sender <= 3) {
        const std::string name = getSlotName(line.sender);
        // The name is looked up again at each draw. If the slot's name has changed since the line
        // was added, the match fails and the whole line is drawn in its own colour.
        if (line.text.compare(0, name.size(), name) == 0) {
            // The two extra characters are the colon and the first of the two spaces after it:
            // "Bob:  hi" splits into "Bob: " and " hi".
            const std::string head = line.text.substr(0, name.size() + 2);
            const std::string rest = line.text.size() > head.size() ? line.text.substr(head.size())
                                                                    : std::string{};
            draw(head, x, playerColour(line.sender));
            draw(rest, x + measureScreenText(kChatFont, head) + gap, line.colour);
            return;
        }
    }
    draw(line.text, x, line.colour);
}

}  // namespace

ChatConsoleState& chatConsole() { return gConsole; }
void resetChatConsole() { gConsole.reset(); }

// Takes the box sprite in any mode but leaves it hidden; in the game chat the first Enter shows
// it. The sprite may be null, and the console then works without a box picture.
void openTextInput(TextInputMode mode) {
    // A screen that opens the console again must not leak the previous box.
    if (gConsole.chatBoxSprite) releaseSprite(gConsole.chatBoxSprite);
    gConsole.chatBoxSprite = acquireSprite(21, 512, 58, 0, 40.0f, -153.6f, 1.0f);
    if (gConsole.chatBoxSprite) {
        gConsole.chatBoxSprite->layer = 128;
        gConsole.chatBoxSprite->cameraFlags = CameraScreen;
    }
    showChatBox(false);
    setTextInputMode(mode, "", 0.0f, 0.0f);
}

void closeTextInput() {
    if (gConsole.chatBoxSprite) releaseSprite(gConsole.chatBoxSprite);
    gConsole.chatBoxSprite = nullptr;
    gConsole.chatBoxShown = false;
    setTextInputMode(TextInputClosed, "", 0.0f, 0.0f);
}

// Switching mode drops all chat lines and replaces the typed text, but leaves the box sprite as it
// is.
void setTextInputMode(TextInputMode mode, const std::string& text, float x, float y) {
    gConsole.mode = mode;
    gConsole.lines.clear();
    gConsole.inputText = text;
    if (mode == TextInputField) {
        // Entering field mode restores the limit of 16, so setMaxInputLength has to be called
        // after this, not before.
        gConsole.maxInputLength = 16;
        gConsole.fieldX = x;
        gConsole.fieldY = y;
    }
}

void setMaxInputLength(int length) { gConsole.maxInputLength = length; }
// Refers to the live text, which changes as keys are typed; copy it to keep a value.
const std::string& getInputText() { return gConsole.inputText; }

// Handles at most one key per call, the first in table order that is due. A held key that is not
// yet due is passed over, so a newly pressed key further down still gets its turn.
void typeKey() {
    const bool shift = isKeyHeld(kVkShift);
    const bool caps = inputState().capsLock;
    for (const KeyEntry& key : kKeyTable) {
        if (!isKeyDown(key.vk)) continue;
        const bool fresh = !wasKeyDown(key.vk);
        if (!fresh && gConsole.keyRepeatClock <= 1.0f) continue;
        // A new press leaves the clock at 0.75 - 0.05 = 0.70, so a held key first repeats once
        // more than 0.30 has been added. Each repeat takes off 0.05, which makes that the interval
        // between later repeats. The clock is shared by all keys.
        if (fresh) gConsole.keyRepeatClock = 0.75f;
        gConsole.keyRepeatClock -= 0.05f;

        // Comes before the room check so that a full line can still be shortened.
        if (key.vk == kVkBack) {
            if (!gConsole.inputText.empty()) gConsole.inputText.pop_back();
            return;
        }
        char c = key.plain;
        // Shift and caps lock cancel each other for letters: both or neither give the small
        // letter. Other keys ignore caps lock.
        if (key.vk >= 'A' && key.vk <= 'Z')
            c = (shift == caps) ? key.plain : key.shifted;
        else if (shift && key.shifted)
            c = key.shifted;
        if (roomForOneMore()) gConsole.inputText.push_back(c);
        return;
    }
}

void updateConsole(float dt) {
    // Field mode leaves before ageing and receiving, so Chat packets wait in their queue until
    // another mode is set.
    if (gConsole.mode == TextInputField) {
        gConsole.keyRepeatClock += dt;
        typeKey();
        return;
    }
    const bool enter = isKeyTriggered(kVkReturn);
    // The Enter that opens the box ends here; in the branch below the same press would close the
    // box again at once.
    if (gConsole.mode == TextInputGameChat && enter && !gConsole.chatBoxShown) {
        showChatBox(true);
    } else if (gConsole.mode == TextInputClosed ||
               (gConsole.mode != TextInputLobbyChat && !gConsole.chatBoxShown)) {
        // nothing is typed
    } else {
        gConsole.keyRepeatClock += dt;
        typeKey();
        if (enter) {
            const std::string text = gConsole.inputText;
            if (!text.empty()) {
                const uint32_t colour =
                    gConsole.mode == TextInputLobbyChat ? 0xFFCCCCCCu : 0xFFEEEEEEu;
                addChatLine(text, roomState().localSlot, colour);
                sendChatLine(text, roomState().localSlot, colour);
            }
            // Enter on an empty line sends nothing but still closes the box. A command is shown
            // and sent like other text before it runs, and commands work in the game chat alone.
            if (gConsole.mode == TextInputGameChat) {
                runChatCommand(text);
                showChatBox(false);
            }
            gConsole.inputText.clear();
        }
    }
    ageChatLines(dt);
    receiveChat();
}

void addChatLine(const std::string& text, int32_t sender, uint32_t colour) {
    std::string line;
    if (sender >= 0 && sender <= 3) line = getSlotName(sender) + ":  ";
    line += text;
    if (line.empty()) return;

    const int limit = widthLimit();
    if (measureScreenText(kChatFont, line) <= limit) {
        pushLine(line, sender, colour);
    } else {
        // Break once: at the last break character whose text before it fits,
        // or, with none left, one character further left per step.
        int cut = static_cast<int>(line.size());
        bool breakLeft = true;
        // With 10-pixel characters, a limit of 450 and 50 characters with spaces at 46 and 40, the
        // text before 46 is 460 wide and fails, the text before 40 is 400 and fits. The first line
        // takes characters 0 to 40, the space included, and the second the last nine.
        do {
            int found = -1;
            if (breakLeft) {
                for (int i = cut - 1; i >= 0; --i)
                    if (isBreakChar(line[i])) {
                        found = i;
                        break;
                    }
                if (found < 0) breakLeft = false;
            }
            cut = found >= 0 ? found : cut - 1;
        } while (cut > 0 && measureScreenText(kChatFont, line.substr(0, cut)) > limit);
        if (cut < 0) cut = 0;
        pushLine(line.substr(0, cut + 1), sender, colour);
        // The remainder carries no name, so it goes in as a system line. Pushed second, it counts
        // as newer and is drawn below the first half.
        if (static_cast<size_t>(cut + 1) < line.size()) pushLine(line.substr(cut + 1), 4, colour);
    }
    while (gConsole.lines.size() > static_cast<size_t>(kMaxChatLines)) gConsole.lines.pop_back();
}

// Sends the text without the name, which each receiver adds from its own slot names. Text given to
// sayChat can be longer than typed text, so it is cut here to fit the message.
void sendChatLine(const std::string& text, int32_t sender, uint32_t colour) {
    const RoomState& room = roomState();
    sendToPeers(makeGamePacket(room.roomId, ChatMsg{sender, colour, text.substr(0, kChatTextChars)}));
}

void sayChat(const std::string& text, uint32_t colour, int32_t sender) {
    addChatLine(text, sender, colour);
    sendChatLine(text, sender, colour);
}

void receiveChat() {
    const int type = static_cast<int>(PacketType::Chat);
    while (packetQueueSize(type) > 0) {
        const QueuedPacket q = popPacket(type);
        std::optional<ChatMsg> msg = decodeChat(q.packet);
        // Messages that do not decode or belong to another room are dropped, and the loop goes on
        // to the next.
        if (!msg || q.packet.roomId != roomState().roomId.load()) continue;
        std::string text = msg->text.substr(0, msg->text.find('\0'));
        if (text.size() > static_cast<size_t>(kChatTextChars)) text.resize(kChatTextChars);
        addChatLine(text, msg->sender, msg->colour);
    }
}

// Lobby lines do not age; there they leave when newer ones push them past the maximum.
void ageChatLines(float dt) {
    if (gConsole.mode != TextInputLobbyChat)
        for (ChatLine& line : gConsole.lines) line.life -= dt;
    // Removes at most one line per call, so the two halves of a wrapped line vanish in successive
    // calls.
    if (!gConsole.lines.empty() && gConsole.lines.back().life < 0.0f) gConsole.lines.pop_back();
}

// Needs an exact match, capitals included, after a single backslash. The replies are added locally
// and not sent to the peers.
void runChatCommand(const std::string& text) {
    if (text == "\\TS fullscreen") {
        toggleFullscreen();
    } else if (text == "\\TS quirk") {
        gConsole.debugMode = !gConsole.debugMode;
        addChatLine(gConsole.debugMode ? "Quirks Enabled" : "Quirks Disabled", 4, 0xFFAAAAAAu);
    } else if (text == "\\TS normal") {
        gConsole.difficultyScaling = !gConsole.difficultyScaling;
        addChatLine(gConsole.difficultyScaling ? "Difficulty Enabled" : "Difficulty Disabled", 4,
                    0xFFAAAAAAu);
    }
}

void drawConsole() {
    const float clock = gConsole.keyRepeatClock;
    // The cursor shows in the upper half of each clock unit. A key press leaves the clock at 0.70,
    // so the cursor is visible right after typing.
    const bool cursor = clock - std::floor(clock) > 0.5f;
    const std::string typed = gConsole.inputText + (cursor ? "|" : "");

    switch (gConsole.mode) {
    case TextInputField:
        drawScreenText(kFieldFont, typed, px(gConsole.fieldX), py(gConsole.fieldY),
                           0xFFCCCCCCu, kTextLeftMiddle);
        break;
    case TextInputLobbyChat:
        drawScreenText(kChatFont, typed, 67, 704, 0xFFCCCCCCu, kTextLeftMiddle);
        for (size_t i = 0; i < gConsole.lines.size(); ++i)
            drawLine(gConsole.lines[i], 62, 659 - 25 * static_cast<int>(i), 2, false);
        break;
    case TextInputGameChat: {
        const Sprite* box = gConsole.chatBoxSprite;
        const float bx = box ? box->x : 40.0f;
        const float by = box ? box->y : -153.6f;
        // Text starts 45% of the box width left of its centre, leaving a 5% margin. With the
        // fallback values that is 230.4 left of 40, or pixel 321.
        const float halfSpan = 0.45f * (box ? box->frameWidth * box->scaleX : 512.0f);
        if (gConsole.chatBoxShown)
            drawScreenText(kChatFont, typed, px(bx - halfSpan), py(by), 0xFF000000u,
                               kTextLeftMiddle);
        // Each older line sits 25 pixels higher; with the box at -153.6 the newest is at pixel 482
        // and the next at 457.
        for (size_t i = 0; i < gConsole.lines.size(); ++i)
            drawLine(gConsole.lines[i], 15, py(by + 55.0f + 25.0f * static_cast<float>(i)), 1,
                     true);
        break;
    }
    default:
        break;
    }
}
