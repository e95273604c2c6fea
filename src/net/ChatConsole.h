#pragma once
// The game's one text input and its chat: the lobby chat, the lobby's name
// fields and the in-game chat box, the short list of chat lines and the
// three chat commands.

#include <cstdint>
#include <deque>
#include <string>

class AnimatedSprite;

enum TextInputMode : int {
    TextInputLobbyChat = 0,  // always typing; lines up to 560 pixels
    TextInputField = 1,      // positioned one-line field with a length limit
    TextInputGameChat = 2,   // typing while the chat box is open; 450 pixels
    TextInputClosed = 3,     // no typing, nothing drawn
};

struct ChatLine {
    float life = 20.0f;
    uint32_t colour = 0;
    int32_t sender = 4;  // slot 0..3, or 4 for a system line
    std::string text;
};

constexpr int kMaxChatLines = 7;
constexpr int kChatTextChars = 131;  // the Chat message's text field, less its NUL
constexpr int kChatFont = 2;
constexpr int kFieldFont = 1;

struct ChatConsoleState {
    TextInputMode mode = TextInputClosed;
    std::string inputText;
    int maxInputLength = 16;
    float fieldX = 0.0f, fieldY = 0.0f;  // fieldPosition, virtual screen
    float keyRepeatClock = 0.0f;
    AnimatedSprite* chatBoxSprite = nullptr;
    bool chatBoxShown = false;
    std::deque<ChatLine> lines;  // newest first
    bool debugMode = false;
    bool difficultyScaling = true;

    // Forgets the chat box sprite without releasing it (the pool is reset too).
    void reset() { *this = ChatConsoleState{}; }
};

ChatConsoleState& chatConsole();
void resetChatConsole();

// Takes the chat box sprite, then setTextInputMode(mode, "", 0, 0).
void openTextInput(TextInputMode mode);
// Gives the chat box sprite back and closes the console.
void closeTextInput();
void setTextInputMode(TextInputMode mode, const std::string& text, float x, float y);
void setMaxInputLength(int length);
const std::string& getInputText();

void updateConsole(float dt);
void typeKey();
void addChatLine(const std::string& text, int32_t sender, uint32_t colour);
void sendChatLine(const std::string& text, int32_t sender, uint32_t colour);
void sayChat(const std::string& text, uint32_t colour, int32_t sender);
void receiveChat();
void ageChatLines(float dt);
void runChatCommand(const std::string& text);
void drawConsole();

// Process-wide switches the chat commands flip.
inline bool& debugMode() { return chatConsole().debugMode; }
inline bool& difficultyScaling() { return chatConsole().difficultyScaling; }
