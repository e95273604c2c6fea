// The lobby as the network meets it: a script of received messages (raw
// payloads and well-formed ones from a handful of senders), frames, and the
// player's own steps (host, join a row, re-announce, leave). Whatever
// arrives, no slot may point at this machine or at anything but one host.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "engine/Sprite.h"
#include "net/ChatConsole.h"
#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "frontend/ScreenLobby.h"
#include "frontend/FrontendWiring.h"
#include "platform/null/NullUdpSocket.h"
#include "test_chat_fakes.h"
#include "voice/VoiceChat.h"

namespace {

// Reads the script; past its end every read is 0.
class Script {
public:
    Script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool more() const { return pos_ < size_; }
    // Reading on past the end is allowed, so a step cut short by the input still completes.
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint32_t u32() {
        uint32_t v = 0;
        // Lowest byte first: 01 02 00 00 reads as 513.
        for (int i = 0; i < 4; ++i) v |= uint32_t(byte()) << (8 * i);
        return v;
    }
    std::string text(size_t limit) {
        std::string s;
        // The first byte picks a length from 0 to limit: with limit 13, byte 20 gives 20 % 14 = 6
        // characters. They may hold any value, zero included.
        for (size_t n = byte() % (limit + 1); n > 0; --n) s.push_back(static_cast<char>(byte()));
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// The fake network's own address is 192.0.2.1.
constexpr const char* kSenders[] = {"192.0.2.20", "192.0.2.40", "192.0.2.41",
                                    "127.0.0.1",  "192.0.2.1",  "10.0.0.5"};
// Mixes usable peers with the loopback, own, broadcast and empty addresses and one text that is no
// address, which must not end up in an active slot.
constexpr const char* kSlotAddresses[] = {"0.0.0.0", "192.0.2.40", "192.0.2.41", "127.0.0.1",
                                          "192.0.2.1", "255.255.255.255", "192.0.2.20", "bogus"};

template <size_t N>
const char* pick(const char* const (&table)[N], uint8_t b) {
    // The modulo makes every byte a valid index: 8 on the six senders gives entry 2.
    return table[b % N];
}

// Three of four choices are small fixed cases, as a random 32-bit id would hardly ever match the
// current room and its messages would test little.
int32_t roomOf(Script& s) {
    switch (s.byte() % 4) {
    case 0: return roomState().roomId;
    case 1: return 55;
    case 2: return 56;
    default: return static_cast<int32_t>(s.u32());
    }
}

// As the receive thread files a datagram.
void arrive(const GamePacket& p, const char* from) {
    // A refused packet is dropped before it touches a queue, and a full queue below drops the
    // newcomer.
    if (!isAcceptablePacket(p)) return;
    std::optional<uint32_t> ip = plat::parseIpv4(from);
    TransportState& t = transport();
    std::lock_guard lock(t.queueMutex);
    auto& queue = t.queues[static_cast<size_t>(p.type)];
    if (queue.size() < kQueueLimit) queue.push_back({p, plat::formatIpv4(ip.value_or(0))});
}

// Everything global is reset around one input, so a result depends on that input alone and a
// failure can be replayed.
struct Session {
    plat::NullUdpNetwork net;
    FakeFrontend fake;
    std::unique_ptr<ScreenLobby> lobby;

    Session() {
        transport().reset();
        roomState().reset();
        voiceState().reset();
        lobbyState().reset();
        resetChatConsole();
        initSpritePool();
        // No sockets and no receive thread: messages are filed by hand. The
        // factory still names this machine's addresses.
        initNetwork();
        setUdpSocketFactory(&net);
        fake.install();
        frontend::wireFrontendToRoomLayer();
        // Built last, with the state reset and the pool, fakes and wiring in place.
        lobby = std::make_unique<ScreenLobby>();
    }
    ~Session() {
        // Destroyed by hand because a member would outlive this body, and with it the sprite pool
        // and the state reset below.
        lobby.reset();
        resetChatConsole();
        destroySpritePool();
        transport().reset();
        roomState().reset();
        voiceState().reset();
    }

    void frame(float dt) {
        lobby->update(dt);
        fake.roll();
        fake.drawn.clear();
        lobby->draw();
    }
    // A missing button is ignored, so a step may click without knowing which screen is open.
    void click(UIButton* b) {
        if (!b || !b->sprite) return;
        // The pointer rests on the button for a frame, then come two frames held and one released.
        // Moving it away at the end keeps later frames from hovering there.
        fake.mx = b->sprite->x;
        fake.my = b->sprite->y;
        frame(0.016f);
        fake.down[1] = true;  // a press counts once it is held
        frame(0.016f);
        frame(0.016f);
        fake.down[1] = false;
        frame(0.016f);
        fake.mx = fake.my = 1000;
    }
    void press(int vk) {
        fake.down[vk] = true;
        frame(0.016f);
        // The released frame lets the next press of the same key count as a new one.
        fake.down[vk] = false;
        frame(0.016f);
    }

    // The first two bytes are always the action and a sender, even for actions without one.
    // Actions 0 to 6 only file a message; the lobby meets it in a later frame, so several may be
    // waiting together.
    void step(Script& s) {
        const uint8_t op = s.byte() % 13;
        const char* from = pick(kSenders, s.byte());
        switch (op) {
        case 0: {  // any payload of a type the lobby reads
            static constexpr PacketType kTypes[] = {PacketType::Heartbeat, PacketType::PlayerInfo,
                                                    PacketType::Chat,      PacketType::RoomAdvert,
                                                    PacketType::GameStart, PacketType::Customizing};
            GamePacket p = makePacket(kTypes[s.byte() % 6], roomOf(s));
            // Fills the payload with script bytes, so the decoders meet values the message structs
            // below would not produce.
            for (uint8_t& b : p.payload) b = s.byte();
            arrive(p, from);
            break;
        }
        case 1: {
            // The signed remainder runs from -5 to 5 (byte 255 gives -1), which covers valid slots
            // and ones outside both ends. Braces fix the order in which the fields take their
            // bytes.
            HeartbeatMsg m{(s.byte() & 1) != 0, static_cast<int8_t>(s.byte()) % 6, (s.byte() & 1) != 0};
            arrive(makeGamePacket(roomOf(s), m), from);
            break;
        }
        case 2: {
            PlayerInfoMsg m;
            m.slot = static_cast<int8_t>(s.byte()) % 6;
            m.name = s.text(13);
            m.heroClass = s.byte() % 5;
            m.talentCode = s.u32();
            arrive(makeGamePacket(roomOf(s), m), from);
            break;
        }
        case 3: {
            RoomAdvertMsg m;
            m.roomName = s.text(15);
            // One byte holds four flags: 11 marks entries 0 and 1 used, leaves 2 free and sets
            // hostUpdate from bit 3.
            const uint8_t used = s.byte();
            for (int i = 0; i < 3; ++i) {
                m.ip[i] = pick(kSlotAddresses, s.byte());
                m.used[i] = (used >> i) & 1;
            }
            m.LevelByte = s.byte() % 5;
            for (int i = 0; i < 4; ++i) {
                m.name[i] = s.text(13);
                m.heroClass[i] = s.byte() % 5;
                m.talentCode[i] = s.u32();
            }
            m.hostUpdate = (used & 8) != 0;
            arrive(makeGamePacket(roomOf(s), m), from);
            break;
        }
        case 4: {
            ChatMsg m{static_cast<int8_t>(s.byte()) % 6, s.u32(), s.text(140)};
            arrive(makeGamePacket(roomOf(s), m), from);
            break;
        }
        case 5: arrive(makeGamePacket(roomOf(s), GameStartMsg{}), from); break;
        case 6: {
            CustomizingMsg m{(s.byte() & 1) != 0, static_cast<int8_t>(s.byte()) % 6};
            arrive(makeGamePacket(roomOf(s), m), from);
            break;
        }
        // Frames last from 0 to almost 2 seconds (byte 128 gives 1), so timers can run out within
        // a few steps.
        case 7: frame(s.byte() / 128.0f); break;
        case 8:  // host a room
            click(lobby->hostButton.get());
            // The text is put in after the first click and confirmed by OK; the second text goes
            // the same way. If a click changes nothing, the rest still runs on whatever screen is
            // showing.
            chatConsole().inputText = s.text(20);
            click(lobby->okButton.get());
            chatConsole().inputText = s.text(14);
            click(lobby->okButton.get());
            break;
        case 9: {  // join a row
            click(lobby->roomRows[s.byte() % 7].get());
            chatConsole().inputText = s.text(14);
            click(lobby->okButton.get());
            break;
        }
        case 10:
            // The player's own class stays within 0 to 3, while received ones above go up to 4.
            roomState().localHeroClass = s.byte() % 4;
            lobby->announceClassChange();
            break;
        case 11: press(0x1B); break;  // Escape: leave, close or back
        default: fake.down[0x10] = (s.byte() & 1) != 0; break;  // Shift: the detailed room list
        }
    }
};

// An active slot needs a unicast address that is neither loopback (top byte 127) nor this
// machine's own.
bool sendable(uint32_t ip) {
    return plat::isUnicastIpv4(ip) && (ip >> 24) != 127 && ip != *plat::parseIpv4("192.0.2.1");
}

void checkSlots() {
    for (int slot = 0; slot < 4; ++slot) {
        const PeerSlot p = peerSlot(slot);
        if (p.active && !sendable(p.address.ip)) __builtin_trap();
        // The transport's view of a slot must agree with isSlotUsed. The local slot is left out,
        // as it has no peer to send to.
        if (slot != roomState().localSlot && isSlotUsed(slot) != p.active) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The lobby reads its tooltips from data/ as the game does.
    if (chdir(TS_SOURCE_DIR) != 0) std::perror(TS_SOURCE_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Session session;
    Script script(data, size);
    // Each step reads at least two bytes, so the loop ends with the input; the limit keeps a long
    // one from running on.
    for (int steps = 0; script.more() && steps < 256; ++steps) {
        session.step(script);
        checkSlots();
    }
    // Messages filed by the last step are still queued, so one more frame handles them before the
    // final check.
    session.frame(0.016f);
    checkSlots();
    // The list may not outgrow the seven rows the join step picks from.
    if (session.lobby->listedRoomIds.size() > 7) __builtin_trap();
    return 0;
}
