#pragma once
// The lobby: the list of advertised rooms, hosting (room name, level,
// player name), joining, the room view with its four slots, leaving, the
// host's start countdown, and the lobby chat.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/MenuButton.h"
#include "engine/GameScreen.h"
#include "net/LobbyState.h"

class AnimatedSprite;
class SkillPreview;
struct QueuedPacket;

struct RoomEntry {
    std::string hostIp;
    std::array<std::string, 3> ip;    // slots 1..3
    std::array<std::string, 4> name;  // slots 0..3
    std::array<bool, 3> used{};       // slots 1..3
    std::array<uint8_t, 4> heroClass{};
    int32_t roomId = 0;
    std::string roomName;
    uint8_t LevelByte = 0;
    float ttl = 0.0f;
    std::array<uint32_t, 4> TalentCode{};

    RoomEntry();
    int playerCount() const { return 1 + used[0] + used[1] + used[2]; }
};


// "First Encounter", "The Forest Crystals", "The Chase" for 1..3; "" otherwise.
const char* levelName(int levelByte);
// "Warrior", "Healer", "Gunner", "Mage" for 0..3; "" otherwise.
const char* className(int heroClass);

class ScreenLobby : public GameScreen {
public:
    ScreenLobby();
    ~ScreenLobby() override;
    void update(float dt) override;
    void draw() override;

    // slot -1 joins rooms[index]; a slot 0..3 announces the local class again.
    void joinRoom(int index, int slot);
    // Accepting a new class or talents (the customisation view's Accept).
    void announceClassChange();
    static void resetSlots();

    // The customisation view (Customize or the own-row button in a room).
    void openCustomizeView();
    // Accept: the edited class and talents become live and are announced.
    void acceptCustomizeView(float dt);
    // Cancel: the edits are thrown away (also on losing the host or leaving).
    void cancelCustomizeView(float dt);
    // Minus and plus of the edited class's four rows, through the talent rules.
    void updateTalentButtons();
    // The edited class's icons and talent buttons in place, the others hidden.
    void layoutCustomizeView();
    // OK, Cancel and the arrows back where the room-list dialogs want them.
    void layoutRoomDialogs();

    bool namingRoom = false;
    bool namingHost = false;
    bool namingJoin = false;
    bool inRoom = false;
    int32_t selectedRoomId = 0;
    bool customizeOpen = false;
    std::array<bool, 4> customizingFlags{};
    uint8_t editedClass = 0;
    bool countdownRunning = false;
    float countdownTimer = 0.0f;
    float nextCountdownMark = 0.0f;
    float customizeBlinkTimer = 999.0f;
    float advertTimer = 0.0f;
    std::vector<RoomEntry> rooms;
    // Room ids of the rows shown this frame, top to bottom.
    std::vector<int32_t> listedRoomIds;
    // The joined room as last advertised, so that a re-announce never
    // depends on the list.
    std::optional<RoomEntry> joinedRoom;

    using Button = ui::MenuButton;
    AnimatedSprite* roomListBackground = nullptr;
    AnimatedSprite* roomViewBackground = nullptr;
    AnimatedSprite* dialogPanel = nullptr;
    AnimatedSprite* levelPicture = nullptr;
    std::unique_ptr<Button> hostButton, backButton, okButton, cancelButton, levelLeftArrow,
        levelRightArrow, leaveButton, startButton, customizeButton, ownRowButton;
    std::array<std::unique_ptr<Button>, 7> roomRows;
    AnimatedSprite* cursorSprite = nullptr;

    // Customisation view widgets.
    AnimatedSprite* classPortrait = nullptr;
    AnimatedSprite* classTitle = nullptr;
    AnimatedSprite* customizeBackdrop = nullptr;
    AnimatedSprite* tooltipPanel = nullptr;
    AnimatedSprite* descriptionPanel = nullptr;  // the class's text, while the portrait is hovered
    std::array<AnimatedSprite*, 16> skillIcons{};  // class * 4 + row
    std::array<std::unique_ptr<Button>, 4> skillRows, minusButtons, plusButtons;
    int hoveredRow = -1;  // the edited class's row under the pointer, -1 none
    int tooltipRow = -1;  // the row whose icon is under the pointer, -1 none
    std::unique_ptr<SkillPreview> preview;  // the lobby's own small world

private:
    bool dialogRunning() const { return namingRoom || namingHost || namingJoin; }
    void receiveMessages();
    void applyAdvert(const QueuedPacket& q);
    void applyPlayerInfo(const QueuedPacket& q);
    void applyGameStart(const QueuedPacket& q);
    void applyCustomizing(const QueuedPacket& q);
    void updateVisibility(float dt);
    void updateRoom(float dt);
    void runActions(float dt);
    void leaveRoom();
    void endSteps();
    int findRoom(int32_t roomId) const;
    void drawRoomList();
    void drawRoomView();
    void buildCustomizeWidgets();
    void releaseCustomizeWidgets();
    void updateCustomizeView(float dt);
    void hideCustomizeWidgets();
    void closeCustomizeView(float dt);
    void drawCustomizeTexts();
};
