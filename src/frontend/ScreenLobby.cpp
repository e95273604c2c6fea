/*
 * Runs the lobby as a small state machine: the room list, three naming dialogs, a status message
 * and the room view, told apart by inRoom, the naming flags and the status text. Each frame
 * update() takes in connections and clicks, applies queued packets, sets what is visible, and lets
 * runActions() react last, so clicks are judged against the visibility just set. Slots, room id
 * and local player live in the shared room state, while the list of advertised rooms belongs to
 * the screen. Rooms are remembered by id across frames because list positions shift as entries
 * expire.
 */
#include "frontend/ScreenLobby.h"

#include <initializer_list>

#include "combat/Casting.h"
#include "engine/Camera.h"
#include "engine/InputState.h"
#include "engine/SoundTable.h"
#include "game/TessarandelBar.h"
#include "engine/Random.h"
#include "engine/ShellState.h"
#include "engine/Sprite.h"
#include "net/ChatConsole.h"
#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "frontend/ScreenLobbyTalents.h"
#include "frontend/SkillPreview.h"
#include "frontend/ScreenSprite.h"

namespace {

constexpr int kVkReturn = 0x0D;
constexpr int kVkEscape = 0x1B;
// Against an advert every 0.25 s this rides out two lost in a row (a gap of 0.75 s); a third makes
// the gap 1.0 s and the room drops off the list.
constexpr float kAdvertLife = 0.8f;
constexpr float kAdvertInterval = 0.25f;
constexpr uint32_t kNoticeColour = 0xFFCCCCCCu;

using frontend::takeSprite;

std::unique_ptr<ui::MenuButton> makeButton(int texture, int n, int h, int p, float x, float y,
                                                 float scale, int w = 256, int hgt = 64) {
    return std::make_unique<ui::MenuButton>(texture, n, h, p, x, y, scale, w, hgt);
}

// Accepts null, so callers need not check whether a sprite was obtained.
void show(AnimatedSprite* s, bool shown) {
    if (s) s->active = shown;
}
bool shown(const UIButton& b) { return b.sprite && b.sprite->active; }
// Buttons are updated even while hidden, so a click counts only together with visibility.
bool shownAndClicked(const UIButton& b) { return shown(b) && b.isClicked(); }

std::string orDefault(const std::string& text, const char* fallback) {
    return text.empty() ? std::string(fallback) : text;
}

}  // namespace

const char* levelName(int levelByte) {
    switch (levelByte) {
    case 1: return "First Encounter";
    case 2: return "The Forest Crystals";
    case 3: return "The Chase";
    default: return "";
    }
}

const char* className(int heroClass) {
    static constexpr const char* kNames[] = {"Warrior", "Healer", "Gunner", "Mage"};
    // The range test comes before the lookup, so a negative or too large class never indexes the
    // table.
    return heroClass >= 0 && heroClass <= 3 ? kNames[heroClass] : "";
}

// Gives all four slots the default talent code in place of the zeros from the member initialiser.
RoomEntry::RoomEntry() { TalentCode.fill(kDefaultTalentCode); }

// Clears slots, peers and queued packets before building any widget, so that nothing left from an
// earlier room is applied to this one.
ScreenLobby::ScreenLobby() {
    switchRequested = false;
    requestedScreen = ScreenIdNone;

    initPlayerSlots();
    clearPacketQueues();
    resetPeerSlots();
    resetSlots();
    prepareLobbyTalents();
    // The skill previews run only here: no cast goes out, the bar stays put.
    resetCasting();
    castingState().castBroadcastEnabled = false;
    barState().barEnabled = false;
    preview = std::make_unique<SkillPreview>();

    roomListBackground = takeSprite(31, 1024, 768, 0, 0, 0, 1, 15);
    roomViewBackground = takeSprite(32, 1024, 768, 0, 0, 0, 1, 15);
    dialogPanel = takeSprite(35, 512, 512, 0, 0, 100, 1, 16);
    levelPicture = takeSprite(42, 256, 256, 0, 320, 100, 0.9f, 15);
    hostButton = makeButton(33, 0, 8, 16, -150, -250, 1);
    backButton = makeButton(33, 2, 10, 18, 150, -250, 1);
    okButton = makeButton(33, 3, 11, 19, -100, -96, 0.75f);
    cancelButton = makeButton(33, 1, 9, 17, 100, -96, 0.75f);
    levelLeftArrow = makeButton(22, 5, 6, 7, -174, 20, 1, 64, 64);
    levelRightArrow = makeButton(22, 9, 10, 11, 174, 20, 1, 64, 64);
    leaveButton = makeButton(33, 4, 12, 20, 320, -308, 0.8f);
    startButton = makeButton(33, 5, 13, 21, 320, -248, 0.8f);
    customizeButton = makeButton(33, 32, 40, 48, 320, -168, 0.8f);
    ownRowButton = makeButton(59, 0, 0, 0, -164, 218, 1, 574, 64);
    // Seven rows 64 pixels apart run from y 224 down to -160. The sprite is stretched 1.52 times
    // in x only, so the hit width is widened to match, to about 778 pixels.
    for (int k = 0; k < 7; ++k) {
        roomRows[k] = makeButton(33, 14, 12, 12, 0, 224.0f - 64.0f * k, 1, 512, 64);
        if (AnimatedSprite* s = roomRows[k]->sprite) {
            s->scaleX = 1.52f;
            s->alpha = 0.2f;
        }
        roomRows[k]->hitWidth = 512.0f * 1.52f;
    }
    buildCustomizeWidgets();
    // This sprite is allocated directly instead of through takeSprite, so the destructor deletes
    // it and does not call releaseSprite on it.
    cursorSprite = new AnimatedSprite(0.0f, 0.0f, 1.0f, 127);
    cursorSprite->texture = 22;
    cursorSprite->frameWidth = cursorSprite->frameHeight = 64;
    cursorSprite->frame = 12;
    cursorSprite->cameraFlags = CameraScreen;
    cursorSprite->active = cursorSprite->inUse = true;

    openTextInput(TextInputClosed);
    // Music already playing when the lobby opens is left to run on instead of being started a
    // second time.
    if (!isMenuMusicPlaying()) playSound(0, 1, 1.0f);
}

// The preview is destroyed by hand so that it goes before the sprites are released; left to the
// member destructors it would outlive this whole body.
ScreenLobby::~ScreenLobby() {
    restoreEditedTalents();
    preview.reset();
    for (AnimatedSprite* s : {roomListBackground, roomViewBackground, dialogPanel, levelPicture})
        if (s) releaseSprite(s);
    releaseCustomizeWidgets();
    delete cursorSprite;
    closeTextInput();
    // The next screen's pointer must not inherit a moved camera.
    resetCamera();
}

// Works on the shared slot table, not on this screen, which is why it can be static. The
// customizing marks are not touched here; update() clears them once it sees the slots unused.
void ScreenLobby::resetSlots() {
    for (int slot = 0; slot < 4; ++slot) setSlotName(slot, "");
    for (int slot = 0; slot < 4; ++slot) freeSlot(slot);
}

// Returns -1 when the id is not listed, and the last match if there were several. The index holds
// only until the list next changes, so callers look it up again instead of keeping it.
int ScreenLobby::findRoom(int32_t id) const {
    int found = -1;
    for (size_t i = 0; i < rooms.size(); ++i)
        if (rooms[i].roomId == id) found = static_cast<int>(i);
    return found;
}

// Drops whichever naming step is running; the text input mode is left for the caller to set.
void ScreenLobby::endSteps() { namingRoom = namingHost = namingJoin = false; }

// The order matters: rows are laid out before entries age, packets are applied before visibility
// is decided, and actions come last.
void ScreenLobby::update(float dt) {
    cursorSprite->x = inputState().mouseScreenPos.x + 12.0f;
    cursorSprite->y = inputState().mouseScreenPos.y - 24.0f;

    updateConnections(dt);

    for (UIButton* b : std::initializer_list<UIButton*>{hostButton.get(), backButton.get(), okButton.get(), cancelButton.get(),
                      levelLeftArrow.get(), levelRightArrow.get(), leaveButton.get(),
                      startButton.get(), customizeButton.get(), ownRowButton.get()})
        b->update();
    for (int row = 0; row < 4; ++row)
        for (Button* b : {skillRows[row].get(), minusButtons[row].get(), plusButtons[row].get()}) b->update();

    // The list takes clicks only while nothing covers it: no dialog, no room and no status
    // message.
    const bool listShown = !dialogRunning() && !inRoom && lobbyState().lobbyStatusText.empty();
    for (int k = 0; k < 7; ++k) {
        ui::show(*roomRows[k], false);
        // Only rows in use are updated below, so a click left on an unused row has to be cleared
        // here.
        roomRows[k]->clicked = false;
    }
    // The rows as the last frame drew them; a click means the room of its
    // row even when entries expire below.
    listedRoomIds.clear();
    if (listShown)
        for (size_t i = 0; i < rooms.size() && listedRoomIds.size() < 7; ++i) {
            if (rooms[i].ttl <= 0.0f) continue;
            // The number of ids listed so far is also the next free row, so row k belongs to
            // listedRoomIds[k] and skipped rooms leave no gap.
            UIButton& row = *roomRows[listedRoomIds.size()];
            ui::show(row, true);
            row.update();
            listedRoomIds.push_back(rooms[i].roomId);
        }

    // A room whose host stopped advertising leaves the list alone.
    for (RoomEntry& r : rooms) r.ttl -= dt;
    // Ageing runs before packets are read, so an advert arriving this frame gives its room the
    // full lifetime again.
    std::erase_if(rooms, [](const RoomEntry& r) { return r.ttl <= 0.0f; });

    receiveMessages();
    // A freed slot's mark must not greet the next joiner.
    for (int slot = 0; slot < 4; ++slot)
        if (!isSlotUsed(slot)) customizingFlags[slot] = false;
    updateVisibility(dt);
    updateConsole(dt);
    if (inRoom) updateRoom(dt);
    // inRoom is tested a second time because updateRoom() may just have left the room after losing
    // the host.
    if (inRoom && customizeOpen) updateCustomizeView(dt);
    runActions(dt);
}

void ScreenLobby::receiveMessages() {
    // Pops until the queue of that type is empty; a packet its handler rejects is gone as well and
    // is not tried again.
    auto drain = [](PacketType type, auto&& apply) {
        const int t = static_cast<int>(type);
        while (packetQueueSize(t) > 0) apply(popPacket(t));
    };
    // Packets are handled by type in this order, not by arrival, so player changes received in the
    // same frame are in place before a game start is acted on.
    drain(PacketType::RoomAdvert, [this](const QueuedPacket& q) { applyAdvert(q); });
    drain(PacketType::PlayerInfo, [this](const QueuedPacket& q) { applyPlayerInfo(q); });
    drain(PacketType::GameStart, [this](const QueuedPacket& q) { applyGameStart(q); });
    drain(PacketType::Customizing, [this](const QueuedPacket& q) { applyCustomizing(q); });
}

// One advert can do three things: update the host's slot in the joined room, add or refresh a list
// entry, and refresh the kept copy of the joined room. Undecodable packets are dropped first.
void ScreenLobby::applyAdvert(const QueuedPacket& q) {
    std::optional<RoomAdvertMsg> m = decodeRoomAdvert(q.packet);
    if (!m) return;
    const int32_t id = q.packet.roomId;
    RoomState& room = roomState();

    // Only the host itself may change what the room shows for slot 0.
    if (m->hostUpdate && inRoom && id == room.roomId && room.localSlot != 0 &&
        q.address == getSlotAddress(0)) {
        setSlotClass(0, m->heroClass[0]);
        setSlotName(0, m->name[0]);
        unpackSlotTalents(0, m->talentCode[0], m->heroClass[0]);
    }

    // Copies what may change between adverts. Room name, id and host address are left out, so they
    // stay as the first advert set them.
    auto refresh = [&](RoomEntry& e) {
        e.ttl = kAdvertLife;
        e.used = m->used;
        e.ip = m->ip;
        e.name = m->name;
        e.LevelByte = m->LevelByte;
        e.heroClass = m->heroClass;
        e.TalentCode = m->talentCode;
    };
    // A room's entry speaks for its host alone: anyone else advertising the
    // same id would steer joiners to another level or other addresses.
    const int index = findRoom(id);
    if (index >= 0) {
        // An advert from another address does not extend the lifetime either, so it cannot keep a
        // dead room listed.
        if (rooms[index].hostIp == q.address) refresh(rooms[index]);
    } else {
        RoomEntry e;
        refresh(e);
        e.roomName = m->roomName;
        e.roomId = id;
        e.hostIp = q.address;
        rooms.push_back(std::move(e));
    }
    // The kept copy is refreshed under the same id and address test. Its lifetime is not counted
    // down, so the copy stays even if the list entry expires.
    if (joinedRoom && joinedRoom->roomId == id && joinedRoom->hostIp == q.address) refresh(*joinedRoom);
}

// Takes a player into a slot or updates one already there. It is ignored outside a room and for
// any other room id.
void ScreenLobby::applyPlayerInfo(const QueuedPacket& q) {
    std::optional<PlayerInfoMsg> m = decodePlayerInfo(q.packet);
    if (!m || !inRoom || q.packet.roomId != roomState().roomId) return;
    if (!acceptsPlayerInfoSlot(m->slot)) return;
    // Has to be read before occupySlot(), after which a newcomer could no longer be told from a
    // player announcing again.
    const bool wasUsed = isSlotUsed(m->slot);
    // A used slot stays with its player's address; only that player may
    // announce itself again.
    if (wasUsed && getSlotAddress(m->slot) != q.address) return;
    if (!occupySlot(m->slot, q.address)) return;
    // A newcomer starts without the customizing mark; a returning player keeps theirs, since
    // changing class sends the same packet.
    if (!wasUsed) customizingFlags[m->slot] = false;
    // The name is cut to the 12 characters that the name field allows, whatever length arrived.
    setSlotName(m->slot, m->name.substr(0, 12));
    setSlotClass(m->slot, m->heroClass);
    unpackSlotTalents(m->slot, m->talentCode, m->heroClass);
    // Only the host reports the arrival, and only on the first packet, so repeated announcements
    // add no further chat lines.
    if (roomState().localSlot == 0 && !wasUsed)
        sayChat(getSlotName(m->slot) + " has connected!", kNoticeColour, 4);
}

void ScreenLobby::applyGameStart(const QueuedPacket& q) {
    // Only the host of the joined room starts it.
    if (!inRoom || roomState().localSlot == 0 || q.packet.roomId != roomState().roomId) return;
    if (!isSlotUsed(0) || q.address != getSlotAddress(0)) return;
    // Joiners pass false where the host's countdown passes true; in both cases the rule is applied
    // before the screen change is requested.
    applyGameStartRule(false);
    requestScreen(ScreenIdMainGame);
}

void ScreenLobby::applyCustomizing(const QueuedPacket& q) {
    std::optional<CustomizingMsg> m = decodeCustomizing(q.packet);
    if (!m || q.packet.roomId != roomState().roomId) return;
    // Guards the index into the four customizing flags.
    if (m->slot < 0 || m->slot > 3) return;
    // Only the slot's own player speaks for it.
    if (!isSlotUsed(m->slot) || q.address != getSlotAddress(m->slot)) return;
    customizingFlags[m->slot] = m->customizing;
}

// Recomputes everything from the current state each frame, so a step change only has to set flags
// or text. Outside a room it returns early; below that is the room view.
void ScreenLobby::updateVisibility(float dt) {
    const bool hasStatus = !lobbyState().lobbyStatusText.empty();
    if (!inRoom) {
        show(roomViewBackground, false);
        show(levelPicture, false);
        for (UIButton* b : std::initializer_list<UIButton*>{leaveButton.get(), startButton.get(), customizeButton.get(),
                          ownRowButton.get()})
            ui::show(*b, false);
        show(roomListBackground, true);
        // With neither a dialog nor a status message the plain list is shown; otherwise the panel
        // and its buttons replace Host and Back.
        const bool plain = !dialogRunning() && !hasStatus;
        ui::show(*hostButton, plain);
        ui::show(*backButton, plain);
        show(dialogPanel, !plain);
        ui::show(*okButton, !plain);
        ui::show(*cancelButton, !plain);
        ui::show(*levelLeftArrow, !plain);
        ui::show(*levelRightArrow, !plain);
        // Must run before the status branch moves OK to the middle, and it puts OK back for the
        // next dialog.
        layoutRoomDialogs();
        if (plain) return;
        if (namingRoom) {
            if (dialogPanel) dialogPanel->frame = 0;
            // An arrow vanishes at its end of the range: level 1 shows only the right one, level 3
            // only the left, level 2 both.
            ui::show(*levelLeftArrow, shellState().LevelByte > 1);
            ui::show(*levelRightArrow, shellState().LevelByte < 3);
        } else if (namingHost || namingJoin) {
            ui::show(*levelLeftArrow, false);
            ui::show(*levelRightArrow, false);
            if (dialogPanel) dialogPanel->frame = 1;
        } else {
            // A status message has nothing to cancel, so OK stands alone in the centre.
            if (okButton->sprite) okButton->sprite->x = 0.0f;
            ui::show(*cancelButton, false);
            ui::show(*levelLeftArrow, false);
            ui::show(*levelRightArrow, false);
            if (dialogPanel) dialogPanel->frame = 2;
        }
        return;
    }
    show(roomListBackground, false);
    show(dialogPanel, false);
    // These are hidden before updateCustomizeView() runs later in the frame; the customize view
    // uses the same OK button for Accept.
    for (UIButton* b : std::initializer_list<UIButton*>{hostButton.get(), backButton.get(), okButton.get(), cancelButton.get(),
                      levelLeftArrow.get(), levelRightArrow.get()})
        ui::show(*b, false);
    show(roomViewBackground, true);
    ui::show(*leaveButton, true);
    ui::show(*ownRowButton, true);
    show(levelPicture, true);
    const int level = shellState().LevelByte;
    // Levels 1 to 3 map to frames 0 to 2; any other value falls back to frame 0.
    if (levelPicture) levelPicture->frame = (level >= 1 && level <= 3) ? level - 1 : 0;
    ui::show(*startButton, roomState().localSlot == 0);
    ui::show(*customizeButton, true);
    // Blinks until the timer runs out and pauses while hovered. The frame flips every quarter
    // second: at 998.9 the product 3995.6 is cut to 3995, odd, so the pressed frame; at 998.7 it
    // is 3994, even, so the hover frame.
    if (customizeBlinkTimer > 0.0f && !customizeButton->hover) {
        customizeBlinkTimer -= dt;
        if (customizeButton->sprite)
            customizeButton->sprite->frame =
                (static_cast<int>(customizeBlinkTimer * 4.0f) % 2) ? customizeButton->pressedFrame
                                                                    : customizeButton->hoverFrame;
    }
}

// The host keeps its room advertised; a joiner watches slot 0 and falls back to the list when it
// is freed.
void ScreenLobby::updateRoom(float dt) {
    RoomState& room = roomState();
    if (room.localSlot == 0) {
        advertTimer -= dt;
        if (advertTimer <= 0.0f) {
            // The timer restarts from the full interval, so one long frame sends a single advert
            // and not a burst.
            advertTimer = kAdvertInterval;
            sendRoomAdvert(false, lobbyState().hostedRoomName);
        }
    } else if (!isSlotUsed(0)) {
        resetSlots();
        // Visibility was already set this frame, so the message appears on the next one, over the
        // room list.
        lobbyState().lobbyStatusText = "Disconnected from host";
        inRoom = false;
        joinedRoom.reset();
        endSteps();
        cancelCustomizeView(dt);  // unaccepted edits never reach the next room
        countdownRunning = false;
        setTextInputMode(TextInputClosed, "", 0, 0);
    }
}

// Used by host and joiner alike. The list is emptied and fills again from fresh adverts, and
// queued packets are dropped so none meant for the old room are applied later.
void ScreenLobby::leaveRoom() {
    countdownRunning = false;
    inRoom = false;
    joinedRoom.reset();
    resetSlots();
    rooms.clear();
    cancelCustomizeView(0.0f);
    clearPacketQueues();
    resetPeerSlots();
    // 0 is also the host's slot, so inRoom has to be checked along with it.
    roomState().localSlot = 0;
    setTextInputMode(TextInputClosed, "", 0, 0);
}

void ScreenLobby::joinRoom(int index, int slot) {
    if (index < 0 || index >= static_cast<int>(rooms.size())) return;
    // A copy, not a reference: it is used to the end of the join and then kept as joinedRoom,
    // independent of the list.
    const RoomEntry entry = rooms[index];
    RoomState& room = roomState();
    // Announcing again touches only the slot's name and class and sends the packet; no room state
    // is changed.
    if (slot >= 0) {
        if (slot > 3) return;
        setSlotName(slot, room.localPlayerName);
        setSlotClass(slot, room.localHeroClass);
        sendPlayerInfo(entry.roomId, slot);
        return;
    }
    // The first free slot of 1..3 as the advert shows them.
    int mine = -1;
    // used[] leaves out the host, so slot s sits at s - 1. With used = {true, false, true} the
    // result is slot 2.
    for (int s = 1; s <= 3 && mine < 0; ++s)
        if (!entry.used[s - 1]) mine = s;
    if (mine < 0) {
        lobbyState().lobbyStatusText = "Room is Full";
        return;
    }
    inRoom = true;
    endSteps();
    setTextInputMode(TextInputLobbyChat, "", 0, 0);
    resetSlots();
    // The host's address is the one its advert came from.
    occupySlot(0, entry.hostIp);
    setSlotName(0, entry.name[0]);
    setSlotClass(0, entry.heroClass[0]);
    unpackSlotTalents(0, entry.TalentCode[0], entry.heroClass[0]);
    for (int s = 1; s <= 3; ++s) {
        if (!entry.used[s - 1]) continue;
        // Addresses are indexed from slot 1 like used[], but names, classes and talent codes from
        // slot 0, hence s - 1 here and s below.
        occupySlot(s, entry.ip[s - 1]);
        setSlotName(s, entry.name[s]);
        setSlotClass(s, entry.heroClass[s]);
        unpackSlotTalents(s, entry.TalentCode[s], entry.heroClass[s]);
    }
    room.localSlot = mine;
    setSlotName(mine, room.localPlayerName);
    // The joiner's first class follows the slot number: slot 2 starts as class 2, the Gunner. Any
    // class chosen earlier is overwritten.
    room.localHeroClass = static_cast<uint8_t>(mine);
    setSlotClass(mine, room.localHeroClass);
    // The room id is passed from the entry because the shared room state still holds the previous
    // one at this point.
    sendPlayerInfo(entry.roomId, mine);
    room.roomId = entry.roomId;
    shellState().LevelByte = entry.LevelByte;
    joinedRoom = entry;
}

// The host sends an advert at once instead of waiting for the timer, while a joiner sends its
// player info again. Outside a room nothing happens.
void ScreenLobby::announceClassChange() {
    RoomState& room = roomState();
    if (!inRoom) return;
    if (room.localSlot == 0) {
        setSlotClass(0, room.localHeroClass);
        setSlotName(0, room.localPlayerName);
        sendRoomAdvert(true, lobbyState().hostedRoomName);
        return;
    }
    if (!joinedRoom) return;
    setSlotName(room.localSlot, room.localPlayerName);
    setSlotClass(room.localSlot, room.localHeroClass);
    sendPlayerInfo(joinedRoom->roomId, room.localSlot);
}

// Turns clicks and keys into state changes. Most branches return once they have acted, so that one
// click or key press cannot drive two steps in a single frame.
void ScreenLobby::runActions(float dt) {
    RoomState& room = roomState();
    const bool enter = isKeyTriggered(kVkReturn);
    const bool escape = isKeyTriggered(kVkEscape);
    const bool okShown = shown(*okButton);
    // Enter stands in for OK only while OK is visible, so Enter in the plain list confirms
    // nothing.
    const bool okAct = shownAndClicked(*okButton) || (enter && okShown);

    // OK dismisses a status message.
    if (shownAndClicked(*okButton) && !lobbyState().lobbyStatusText.empty() && !dialogRunning()) {
        lobbyState().lobbyStatusText.clear();
        return;
    }

    // Hosting.
    if (!inRoom && !namingRoom && shownAndClicked(*hostButton)) {
        namingRoom = true;
        setTextInputMode(TextInputField, "", -180.0f, 170.0f);
        setMaxInputLength(13);
        return;
    }
    if (namingRoom) {
        // A reference, so the arrows change the shared level directly and the limits keep it from
        // leaving 1 to 3 by a click.
        uint8_t& level = shellState().LevelByte;
        if (shownAndClicked(*levelRightArrow) && level < 3) ++level;
        if (shownAndClicked(*levelLeftArrow) && level > 1) --level;
    }
    if (namingRoom && okAct) {
        lobbyState().hostedRoomName = orDefault(getInputText().substr(0, 13), "My Room");
        namingRoom = false;
        namingHost = true;
        if (room.localPlayerName == "Player") room.localPlayerName.clear();
        setTextInputMode(TextInputField, room.localPlayerName, -160.0f, 100.0f);
        setMaxInputLength(12);
        // Without this return the same OK would still hold in the next block and host the room
        // before a player name could be typed.
        return;
    }
    if (namingHost && okAct) {
        resetSlots();
        endSteps();
        inRoom = true;
        joinedRoom.reset();
        room.localSlot = 0;
        // The remainder plus one lies in 1 to 9999: a draw of 20000 leaves 2 and gives room 3.
        // Zero stays free as the value for no selected room.
        room.roomId = rand15() % 9999 + 1;
        room.localPlayerName = orDefault(getInputText().substr(0, 12), "Player");
        setSlotName(0, room.localPlayerName);
        setSlotClass(0, room.localHeroClass);
        advertTimer = 0.0f;  // the first advert leaves on the first frame in the room
        setTextInputMode(TextInputLobbyChat, "", 0, 0);
        return;
    }

    // Joining.
    if (!inRoom && !dialogRunning()) {
        for (size_t row = 0; row < listedRoomIds.size(); ++row) {
            if (!shownAndClicked(*roomRows[row])) continue;
            // The id is looked up again because the entry may have expired since the rows were
            // laid out; a click on a vanished or full room does nothing.
            const int index = findRoom(listedRoomIds[row]);
            if (index < 0 || rooms[index].ttl <= 0.0f || rooms[index].playerCount() >= 4) break;
            // The id is kept, not the index, since the list can shrink while the player types a
            // name.
            selectedRoomId = rooms[index].roomId;
            namingJoin = true;
            if (room.localPlayerName == "Player") room.localPlayerName.clear();
            setTextInputMode(TextInputField, room.localPlayerName, -160.0f, 100.0f);
            setMaxInputLength(12);
            return;
        }
    }
    if (namingJoin && okAct) {
        endSteps();
        room.localPlayerName = orDefault(getInputText().substr(0, 12), "Player");
        setTextInputMode(TextInputClosed, "", 0, 0);
        const int index = findRoom(selectedRoomId);
        // The room may have closed or filled during typing, so both are checked again before
        // joining.
        if (index < 0 || rooms[index].ttl <= 0.0f) {
            lobbyState().lobbyStatusText = "Room was Closed";
        } else if (rooms[index].playerCount() >= 4) {
            lobbyState().lobbyStatusText = "Room is Full";
        } else {
            lobbyState().lobbyStatusText.clear();
            joinRoom(index, -1);
        }
        return;
    }

    if (inRoom && shownAndClicked(*leaveButton)) {
        leaveRoom();
        return;
    }

    // The host's countdown.
    if (inRoom && room.localSlot == 0 && shownAndClicked(*startButton) && !countdownRunning) {
        countdownRunning = true;
        countdownTimer = 5.0f;
        nextCountdownMark = 5.0f;
    }
    if (countdownRunning) {
        countdownTimer -= dt;
        // Marks run 5, 4, 3, 2, 1, 0, with at most one line a frame. The first is said in the
        // frame of the click, and "0..." in the frame that starts the game.
        if (countdownTimer <= nextCountdownMark) {
            sayChat("Game Starting in " + std::to_string(static_cast<int>(nextCountdownMark)) +
                        "...",
                    0xFFCC3333u, 4);
            nextCountdownMark -= 1.0f;
        }
        if (countdownTimer <= 0.0f) {
            countdownRunning = false;
            applyGameStartRule(true);
            requestScreen(ScreenIdMainGame);
        }
    }

    // Back to the main menu.
    if (!inRoom && shown(*backButton) && (backButton->isClicked() || escape)) {
        countdownRunning = false;
        endSteps();
        requestScreen(ScreenIdMainMenu);
        return;
    }

    // Customize or the own row opens the view; Accept closes it.
    if (inRoom && !customizeOpen && (shownAndClicked(*customizeButton) || shownAndClicked(*ownRowButton))) {
        openCustomizeView();
        return;
    }
    // Accept takes a click only; Enter is not tested here, unlike in the naming steps.
    if (inRoom && customizeOpen && shownAndClicked(*okButton)) {
        acceptCustomizeView(dt);
        return;
    }

    // Escape or Cancel.
    if (escape || shownAndClicked(*cancelButton)) {
        if (inRoom && customizeOpen) {
            cancelCustomizeView(dt);
        } else if (inRoom) {
            leaveRoom();
        } else {
            endSteps();
            lobbyState().lobbyStatusText.clear();
            selectedRoomId = 0;
            setTextInputMode(TextInputClosed, "", 0, 0);
        }
    }
}
