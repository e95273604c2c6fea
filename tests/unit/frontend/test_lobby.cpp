/*
 * Runs a real ScreenLobby through hosting, listing, joining, waiting in a room and leaving, with
 * packets delivered over in-memory sockets and simulated clicks, keys and text. A test delivers or
 * clicks, lets frames pass, then reads the lobby's fields, the global room, slot and chat state,
 * the drawn texts or the packets sent. The lobby's time advances by the dt given to frame(), so
 * timeouts are crossed by counting frames. The room and chat state lives outside the lobby object,
 * and sent packets pile up during a test, which is why some checks use back() or a difference of
 * counts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/Camera.h"
#include "engine/ShellState.h"
#include "engine/Sprite.h"
#include "combat/TalentProfile.h"
#include "net/ChatConsole.h"
#include "frontend/ScreenLobby.h"
#include "frontend/FrontendWiring.h"
#include "LobbyFixture.h"

namespace {

// Default sender of the adverts. The message has address fields for slots 1 to 3 but none for the
// host, so the lobby has to take the host's address from where the packet came from.
constexpr const char* kHostIp = "192.0.2.20";

RoomAdvertMsg advert(const std::string& name, std::array<bool, 3> used = {},
                     uint8_t level = 2) {
    RoomAdvertMsg m;
    m.roomName = name;
    m.ip = {"0.0.0.0", "0.0.0.0", "0.0.0.0"};
    for (int i = 0; i < 3; ++i)
        if (used[i]) m.ip[i] = "192.0.2." + std::to_string(31 + i);
    m.used = used;
    m.LevelByte = level;
    m.name = {"Hosty", used[0] ? "One" : "", used[1] ? "Two" : "", used[2] ? "Three" : ""};
    // Class equals slot number here, so a joiner that takes over the class of its slot can be
    // checked against the slot alone.
    m.heroClass = {0, 1, 2, 3};
    // Four fields of three bits, each holding level 1: 1 + 8 + 64 + 512 = 0x249.
    m.talentCode = {0x249, 0x249, 0x249, 0x249};
    return m;
}

class LobbyTest : public LobbyFixture {
protected:
    // Takes two frames, one with the key down and one with it up again, so a second press() of the
    // same key counts as a new one.
    void press(int vk) {
        fake.down[vk] = true;
        frame();
        fake.down[vk] = false;
        frame();
    }
    // The room id travels in the packet around the message, not in the message itself, so a test
    // can vary id, content and sender independently. The lobby sees the packet in a later frame().
    void advertise(const RoomAdvertMsg& m, int32_t room, const char* from = kHostIp) {
        deliver(makeGamePacket(room, m), from);
    }
    // Each text is written after the click that opens its dialog and before the OK that reads it.
    // The first OK names the room, the second names the player and enters the room.
    void hostRoom(const std::string& roomName, const std::string& playerName) {
        click(*lobby->hostButton);
        chatConsole().inputText = roomName;
        click(*lobby->okButton);
        chatConsole().inputText = playerName;
        click(*lobby->okButton);
    }
    // Newest line first, the order in which the console keeps them.
    std::vector<std::string> chatTexts() const {
        std::vector<std::string> out;
        for (const auto& l : chatConsole().lines) out.push_back(l.text);
        return out;
    }
};

TEST_F(LobbyTest, HostingNamesTheRoomAndPlayerAndAdvertisesAtOnce) {
    EXPECT_EQ(chatConsole().mode, TextInputClosed);
    click(*lobby->hostButton);
    ASSERT_TRUE(lobby->namingRoom);
    EXPECT_EQ(chatConsole().mode, TextInputField);
    EXPECT_FALSE(lobby->levelLeftArrow->sprite->active);  // level 1
    click(*lobby->levelRightArrow);
    click(*lobby->levelRightArrow);
    click(*lobby->levelRightArrow);
    // Three clicks from level 1 give 2, 3 and 3 again: the right arrow stops at level 3.
    EXPECT_EQ(shellState().LevelByte, 3);
    click(*lobby->okButton);  // empty room name
    EXPECT_EQ(lobbyState().hostedRoomName, "My Room");
    ASSERT_TRUE(lobby->namingHost);
    EXPECT_EQ(getInputText(), "");  // "Player" is offered as an empty field
    press(0x0D);                     // Enter works like OK
    ASSERT_TRUE(lobby->inRoom);
    EXPECT_EQ(roomState().localPlayerName, "Player");
    EXPECT_EQ(getSlotName(0), "Player");
    EXPECT_GE(roomState().roomId, 1);
    EXPECT_LE(roomState().roomId, 9999);
    EXPECT_EQ(chatConsole().mode, TextInputLobbyChat);
    EXPECT_TRUE(lobby->startButton->sprite->active);

    auto adverts = sentPackets(static_cast<int>(PacketType::RoomAdvert));
    ASSERT_FALSE(adverts.empty());
    auto m = decodeRoomAdvert(adverts.front().first);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->roomName, "My Room");
    EXPECT_EQ(m->LevelByte, 3);
    // Sent to the broadcast address because the host can't yet know who is looking for rooms.
    EXPECT_EQ(adverts.front().second.ip, plat::kIpv4Broadcast);
    // The packets already sent stay in the list, so the rate is measured as growth from here. One
    // advert per quarter second makes four, and the tolerance of one allows for where in the
    // interval the count starts.
    const size_t before = adverts.size();
    for (int i = 0; i < 60; ++i) frame(1.0f / 60);  // one second: four more adverts
    EXPECT_NEAR(static_cast<double>(sentPackets(7).size() - before), 4.0, 1.0);
}

TEST_F(LobbyTest, RoomListKeepsOneEntryPerIdAndDropsOnlyTheSilentRoom) {
    advertise(advert("Alpha"), 11);
    advertise(advert("Beta"), 22, "192.0.2.21");
    advertise(advert("Alpha again"), 11);
    frame();
    frame();  // rows follow the list of the frame before
    // Three adverts with two different ids make two entries; the id identifies a room, not its
    // name.
    ASSERT_EQ(lobby->rooms.size(), 2u);
    EXPECT_EQ(lobby->rooms[0].roomName, "Alpha");  // kept as first seen
    EXPECT_EQ(lobby->rooms[1].hostIp, "192.0.2.21");
    EXPECT_TRUE(lobby->roomRows[1]->sprite->active);
    EXPECT_FALSE(lobby->roomRows[2]->sprite->active);

    // Only Beta keeps advertising.
    for (int i = 0; i < 6; ++i) {
        // Alpha stays silent for 6 * 0.25 = 1.5 s and runs out, while Beta is renewed before each
        // step and never gets older than one of them.
        advertise(advert("Beta"), 22, "192.0.2.21");
        frame(0.25f);
    }
    ASSERT_EQ(lobby->rooms.size(), 1u);
    EXPECT_EQ(lobby->rooms[0].roomId, 22);

    fake.drawn.clear();
    // draw() follows with no frame in between, so the key is read while drawing. Held down, it
    // swaps the map's name for the host's address and the level number.
    fake.down[0x10] = true;
    lobby->draw();
    EXPECT_EQ(fake.texts("[192.0.2.21 | Map: 2]    Beta   (1/4)"), 1);
    fake.down[0x10] = false;
    fake.drawn.clear();
    lobby->draw();
    EXPECT_EQ(fake.texts("[The Forest Crystals]    Beta   (1/4)"), 1);
}

TEST_F(LobbyTest, JoinerTakesTheFirstFreeSlotAndItsClass) {
    const struct {
        std::array<bool, 3> used;
        int slot;
        const char* className;
    } cases[] = {{{true, false, false}, 2, "Gunner"},
                 {{false, true, false}, 1, "Healer"},
                 {{true, true, false}, 3, "Mage"}};
    for (const auto& c : cases) {
        // The old lobby must be gone before the new one is built. Assigning alone would construct
        // the new one first and then run the old destructor over the sprites and chat state they
        // share.
        lobby.reset();
        lobby = std::make_unique<ScreenLobby>();
        advertise(advert("Room", c.used), 77);
        frame();
        click(*lobby->roomRows[0]);
        ASSERT_TRUE(lobby->namingJoin);
        chatConsole().inputText = "Zed";
        click(*lobby->okButton);
        ASSERT_TRUE(lobby->inRoom) << c.slot;
        EXPECT_EQ(roomState().localSlot, c.slot);
        EXPECT_EQ(roomState().localHeroClass, c.slot);
        EXPECT_EQ(roomState().roomId, 77);
        EXPECT_EQ(shellState().LevelByte, 2);
        EXPECT_EQ(getSlotAddress(0), kHostIp);
        EXPECT_TRUE(isSlotUsed(0));

        auto infos = sentPackets(static_cast<int>(PacketType::PlayerInfo));
        // Packets from the earlier cases are still in the list, so this case's announcement is the
        // last one.
        ASSERT_FALSE(infos.empty());
        auto info = decodePlayerInfo(infos.back().first);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->slot, c.slot);
        EXPECT_EQ(info->name, "Zed");
        EXPECT_EQ(infos.back().first.roomId, 77);

        fake.drawn.clear();
        lobby->draw();
        EXPECT_EQ(fake.texts("Zed "), 1);
        EXPECT_EQ(fake.texts(c.className), 1);
        EXPECT_EQ(fake.texts("Hosty "), 1);
        // Three guest slots less the joiner leave two, less those already used: one used slot
        // gives 1 open slot, two give 0.
        EXPECT_EQ(fake.texts("Open Slot"), 2 - (c.used[0] + c.used[1] + c.used[2]));
    }
}

TEST_F(LobbyTest, FullOrVanishedRoomsGiveAStatusThatOkDismisses) {
    advertise(advert("Full", {true, true, true}), 5);
    frame();
    click(*lobby->roomRows[0]);
    EXPECT_FALSE(lobby->namingJoin);  // a full row does not open the dialog

    advertise(advert("Open"), 6, "192.0.2.22");
    frame();
    click(*lobby->roomRows[0]);  // rows are in discovery order: "Full" first
    // A click lasts four frames of 0.016 s, so both rooms are still listed when their rows are
    // clicked.
    click(*lobby->roomRows[1]);
    ASSERT_TRUE(lobby->namingJoin);
    for (int i = 0; i < 60; ++i) frame();  // the room stops advertising
    // OK looks the chosen room up again, since it can expire while the player is typing a name.
    click(*lobby->okButton);
    EXPECT_FALSE(lobby->inRoom);
    EXPECT_EQ(lobbyState().lobbyStatusText, "Room was Closed");
    // The buttons are placed during a frame, and click() aims at the sprite's position, so OK has
    // to be moved before it can be clicked.
    frame();
    EXPECT_EQ(lobby->okButton->sprite->x, 0.0f);
    click(*lobby->okButton);
    EXPECT_EQ(lobbyState().lobbyStatusText, "");
    frame();
    EXPECT_TRUE(lobby->hostButton->sprite->active);
}

TEST_F(LobbyTest, HostFillsJoinedSlotsAndAnnouncesArrivalsAndDepartures) {
    hostRoom("Den", "Ann");
    const int32_t room = roomState().roomId;
    PlayerInfoMsg info{2, "Bea", 2, 0x249};
    deliver(makeGamePacket(room, info), "192.0.2.40");
    deliver(makeGamePacket(room, info), "192.0.2.40");  // an Accept again: no second notice
    // Slot 0 is the host's own, so a guest's packet for it must not rename Ann. The next packet
    // has the wrong room id and must not fill slot 3.
    deliver(makeGamePacket(room, PlayerInfoMsg{0, "Fake", 1, 0x249}), "192.0.2.41");
    deliver(makeGamePacket(room + 1, PlayerInfoMsg{3, "Other", 3, 0x249}), "192.0.2.42");
    frame();
    EXPECT_TRUE(isSlotUsed(2));
    EXPECT_EQ(getSlotName(2), "Bea");
    EXPECT_EQ(getSlotClass(2), 2);
    EXPECT_EQ(getSlotName(0), "Ann");
    EXPECT_FALSE(isSlotUsed(3));
    EXPECT_EQ(chatTexts(), std::vector<std::string>{"Bea has connected!"});
    auto chats = sentPackets(static_cast<int>(PacketType::Chat));
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(decodeChat(chats[0].first)->text, "Bea has connected!");

    // Bea goes quiet: freed after 4 s and named in the chat.
    for (int i = 0; i < 270; ++i) frame(1.0f / 60);
    EXPECT_FALSE(isSlotUsed(2));
    EXPECT_EQ(chatConsole().lines.front().text, "Bea has disconnected!");
}

TEST_F(LobbyTest, AUsedSlotKeepsItsAddressButItsPlayerMayAnnounceAgain) {
    hostRoom("Den", "Ann");
    const int32_t room = roomState().roomId;
    deliver(makeGamePacket(room, PlayerInfoMsg{2, "Bea", 2, 0x249}), "192.0.2.40");
    // Names Bea's slot from another address. The packet must be dropped as a whole: neither
    // address, name, class nor notice may change.
    deliver(makeGamePacket(room, PlayerInfoMsg{2, "Mal", 0, 0x24B}), "192.0.2.41");
    frame();
    EXPECT_EQ(getSlotAddress(2), "192.0.2.40");
    EXPECT_EQ(peerSlot(2).address.ip, ip("192.0.2.40"));
    EXPECT_EQ(getSlotName(2), "Bea");
    EXPECT_EQ(getSlotClass(2), 2);
    EXPECT_EQ(chatTexts(), std::vector<std::string>{"Bea has connected!"});

    // Bea accepts a new class and talents: same address, so it counts.
    deliver(makeGamePacket(room, PlayerInfoMsg{2, "Bea2", 3, 0x24A}), "192.0.2.40");
    frame();
    EXPECT_EQ(getSlotName(2), "Bea2");
    EXPECT_EQ(getSlotClass(2), 3);
    // Packs the stored profile back into a code to compare the talents. 0x24A is 0x249 with the
    // lowest field raised from level 1 to 2.
    EXPECT_EQ(packTalentCode(kDefaultTalentCode, *talentProfileOf(2, false, 0), 3), 0x24Au);
    EXPECT_EQ(getSlotAddress(2), "192.0.2.40");
    EXPECT_EQ(chatTexts().size(), 1u);  // no second notice
}

TEST_F(LobbyTest, AKnownRoomChangesOnlyByItsHostsAdverts) {
    advertise(advert("Room", {false, false, false}, 2), 55);
    frame(0.1f);
    // Someone else claims the room: another level, taken slots at addresses
    // of this machine, another host name.
    RoomAdvertMsg forged = advert("Room", {true, true, false}, 3);
    forged.ip = {"127.0.0.1", "192.0.2.1", "0.0.0.0"};
    forged.name[0] = "Forger";
    advertise(forged, 55, "192.0.2.66");
    frame(0.1f);
    ASSERT_EQ(lobby->rooms.size(), 1u);
    const RoomEntry& e = lobby->rooms[0];
    EXPECT_EQ(e.hostIp, kHostIp);
    EXPECT_EQ(e.LevelByte, 2);
    EXPECT_EQ(e.name[0], "Hosty");
    EXPECT_EQ(e.used, (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(e.ip[0], "0.0.0.0");
    // The forged advert would have set the time to live back up; the lower value shows that it ran
    // on through both frames.
    EXPECT_NEAR(e.ttl, 0.7f, 1e-4f);  // not kept alive either

    click(*lobby->roomRows[0]);
    click(*lobby->okButton);
    ASSERT_TRUE(lobby->inRoom);
    EXPECT_EQ(shellState().LevelByte, 2);
    // Had the forged slots counted, 1 and 2 would be taken and the joiner would land in slot 3.
    EXPECT_EQ(roomState().localSlot, 1);
    EXPECT_EQ(getSlotName(0), "Hosty");
    EXPECT_EQ(getSlotAddress(0), kHostIp);
    EXPECT_FALSE(isSlotUsed(2));
}

TEST_F(LobbyTest, SlotAddressesOfThisMachineAreNeverSentTo) {
    RoomAdvertMsg m = advert("Room", {true, true, false}, 2);
    m.ip = {"127.0.0.1", "192.0.2.1", "0.0.0.0"};  // loopback, and this machine's own
    advertise(m, 56);
    frame();
    click(*lobby->roomRows[0]);
    click(*lobby->okButton);
    ASSERT_TRUE(lobby->inRoom);
    // Slots 1 and 2 count as taken when the joiner picks its slot, yet they are not entered as
    // peers, because packets to them would come back to this machine.
    EXPECT_EQ(roomState().localSlot, 3);
    EXPECT_FALSE(isSlotUsed(1));
    EXPECT_FALSE(isSlotUsed(2));
    // 1.5 s is long enough for heartbeats and short enough that the silent host is not yet given
    // up after 4 s.
    for (int i = 0; i < 90; ++i) frame(1.0f / 60);  // a heartbeat or two
    ASSERT_FALSE(sentPackets(static_cast<int>(PacketType::Heartbeat)).empty());
    for (const auto& [packet, to] : sentPackets())
        EXPECT_TRUE(to.ip == ip(kHostIp) || to.ip == plat::kIpv4Broadcast)
            << plat::formatIpv4(to.ip) << " type " << packet.type;
}

TEST_F(LobbyTest, AClickMeansTheRowAsDrawnWhileAnEntryExpires) {
    // Row 0 is Alpha, row 1 Beta; Alpha runs out in the frame that sees the click.
    const struct {
        int row;
        int32_t selected;  // 0: no join dialog
    } cases[] = {{0, 0}, {1, 22}};
    for (const auto& c : cases) {
        lobby.reset();
        lobby = std::make_unique<ScreenLobby>();
        advertise(advert("Alpha"), 11);
        advertise(advert("Beta"), 22, "192.0.2.21");
        frame();
        // Alpha's 0.001 s is less than the 0.016 s of the release frame, so it expires there and
        // Beta moves up to row 0. A click on row 0 must then choose nothing rather than Beta, and
        // one on row 1 must still mean Beta.
        click(*lobby->roomRows[c.row], [this] {
            lobby->rooms[0].ttl = 0.001f;
            lobby->rooms[1].ttl = 10.0f;
        });
        ASSERT_EQ(lobby->rooms.size(), 1u) << c.row;
        EXPECT_EQ(lobby->namingJoin, c.selected != 0) << c.row;
        EXPECT_EQ(lobby->selectedRoomId, c.selected) << c.row;
    }
}

TEST_F(LobbyTest, CountdownPostsSixLinesThenStartsTheGame) {
    hostRoom("Den", "Ann");
    click(*lobby->startButton);
    // The limit of 400 frames, about 6.7 s, makes a countdown that never ends fail the test
    // instead of hanging it.
    for (int i = 0; i < 400 && lobby->requestedScreen == 0; ++i) frame(1.0f / 60);
    EXPECT_EQ(lobby->requestedScreen, 9);
    std::vector<std::string> expected;
    for (int n = 0; n <= 5; ++n) expected.push_back("Game Starting in " + std::to_string(n) + "...");
    EXPECT_EQ(chatTexts(), expected);  // newest first
    EXPECT_EQ(chatConsole().lines.front().colour, 0xFFCC3333u);
    EXPECT_FLOAT_EQ(roomState().connectGrace, 15.0f);
}

TEST_F(LobbyTest, ClientStartsOnlyOnItsHostsGameStartAndNoticesTheHostLeaving) {
    advertise(advert("Room"), 88);
    frame();
    click(*lobby->roomRows[0]);
    click(*lobby->okButton);
    ASSERT_TRUE(lobby->inRoom);
    // Each of these two packets is right in one respect only: the first has the joined room's id,
    // the second the host's address. Starting takes both.
    deliver(makeGamePacket(88, GameStartMsg{}), "192.0.2.99");  // not the host
    deliver(makeGamePacket(87, GameStartMsg{}), kHostIp);       // another room
    frame();
    EXPECT_EQ(lobby->requestedScreen, 0);

    // A host update from someone else does not rename the host either.
    RoomAdvertMsg renamed = advert("Room");
    renamed.name[0] = "Imposter";
    renamed.hostUpdate = true;
    advertise(renamed, 88, "192.0.2.99");
    frame();
    EXPECT_EQ(getSlotName(0), "Hosty");

    // The host never heartbeats: after 4 s the room is gone.
    for (int i = 0; i < 5 * 60; ++i) frame(1.0f / 60);
    EXPECT_FALSE(lobby->inRoom);
    EXPECT_EQ(lobbyState().lobbyStatusText, "Disconnected from host");
    EXPECT_EQ(chatConsole().mode, TextInputClosed);

    fake.drawn.clear();
    lobby->draw();
    EXPECT_EQ(fake.texts("Disconnected from host"), 1);
}

TEST_F(LobbyTest, ClientGameStartFromTheHostRequestsTheGame) {
    advertise(advert("Room"), 88);
    frame();
    click(*lobby->roomRows[0]);
    click(*lobby->okButton);
    deliver(makeGamePacket(88, GameStartMsg{}), kHostIp);
    frame();
    EXPECT_EQ(lobby->requestedScreen, 9);
    EXPECT_FLOAT_EQ(roomState().connectGrace, 15.0f);
}

TEST_F(LobbyTest, AcceptReannouncesFromTheJoinedRoomEvenWhenTheListEmptied) {
    advertise(advert("Room", {true, false, false}), 66);
    frame();
    click(*lobby->roomRows[0]);
    click(*lobby->okButton);
    ASSERT_TRUE(lobby->inRoom);
    lobby->rooms.clear();  // as after every advert expired
    roomState().localHeroClass = 3;
    lobby->announceClassChange();
    auto infos = sentPackets(static_cast<int>(PacketType::PlayerInfo));
    // One announcement from joining and one from the call above. Slot and room id must come from
    // the joined room's state, as the list has nothing left to look up.
    ASSERT_EQ(infos.size(), 2u);
    auto info = decodePlayerInfo(infos.back().first);
    EXPECT_EQ(info->slot, 2);
    EXPECT_EQ(info->heroClass, 3);
    EXPECT_EQ(infos.back().first.roomId, 66);
    EXPECT_EQ(getSlotClass(2), 3);
}

TEST_F(LobbyTest, EscapeClosesADialogFirstThenLeavesForTheMenu) {
    click(*lobby->hostButton);
    // The first Escape is used up by the dialog; the second finds none open and asks for the menu,
    // screen 4.
    press(0x1B);
    EXPECT_FALSE(lobby->namingRoom);
    EXPECT_EQ(lobby->requestedScreen, 0);
    EXPECT_EQ(chatConsole().mode, TextInputClosed);
    press(0x1B);
    EXPECT_EQ(lobby->requestedScreen, 4);
}

TEST_F(LobbyTest, LeavingAndClosingGiveEverythingBack) {
    hostRoom("Den", "Ann");
    getCamera().position.x = 300;  // as a game would leave it
    press(0x1B);          // Escape in a room leaves it
    EXPECT_FALSE(lobby->inRoom);
    EXPECT_EQ(roomState().localSlot, 0);
    EXPECT_EQ(chatConsole().mode, TextInputClosed);
    // Destroyed here rather than in TearDown so that the pool can be counted while it still
    // exists.
    lobby.reset();
    int inUse = 0;
    for (const auto& s : spritePool()) inUse += s.inUse;
    EXPECT_EQ(inUse, 0);
    EXPECT_EQ(getCamera().position.x, 0.0f);
}

}  // namespace
