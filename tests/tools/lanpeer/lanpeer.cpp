// A game-side peer for the LAN tests: the real transport and player slots in a
// frame loop with a fixed frame time and a bounded run. It prints what it sees
// (slots taken, freed and ready, adverts, chat) for the test scripts to check.
//
//   lanpeer --slot S --room R [--peer SLOT=IP]... [--seconds T] [--frame DT]
//           [--ready] [--start] [--overlay] [--advert NAME] [--reliable N] [--enemies]
//           [--join] [--objectives LEVELID] [--go DIR]
//
// --reliable N: from the second second on, one reliable Chat "reliable K"
// (K = 1..N) a frame to every other used slot; every peer prints each one it
// takes the first time, and at the end how many of its own are unacknowledged.
//
// --enemies: the game's enemy manager runs every frame (as a client when the
// slot is not 0) and every enemy that appears, moves more than 5 units or
// goes is printed.
//
// --join: the first room advertised is joined as the lobby joins it.
// --objectives LEVELID: the game's objectives run with that level's list;
// the files DIR/stray and DIR/five (--go) start this client's activations
// (see objectives_peer.h).

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "objectives_peer.h"

#include "combat/EnemyManager.h"
#include "engine/Sprite.h"
#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "platform/sdl/PosixUdpSocket.h"
#include "world/Hooks.h"

namespace {

struct Options {
    int slot = 0;
    int room = 1;
    std::vector<std::pair<int, std::string>> peers;
    double seconds = 5.0;
    float frame = 0.02f;
    bool ready = false;
    bool start = false;
    bool overlay = false;
    std::string advert;
    int reliable = 0;
    bool enemies = false;
    bool join = false;
    int objectives = 0;
    std::string goDir;
};

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: lanpeer --slot S --room R [--peer SLOT=IP]... [--seconds T] [--frame DT]\n"
                 "               [--ready] [--start] [--overlay] [--advert NAME] [--reliable N] [--enemies]\n"
                 "               [--join] [--objectives LEVELID] [--go DIR]\n");
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage();
            return argv[++i];
        };
        if (a == "--slot") o.slot = std::atoi(value().c_str());
        else if (a == "--room") o.room = std::atoi(value().c_str());
        else if (a == "--seconds") o.seconds = std::atof(value().c_str());
        else if (a == "--frame") o.frame = static_cast<float>(std::atof(value().c_str()));
        else if (a == "--ready") o.ready = true;
        else if (a == "--start") o.start = true;
        else if (a == "--overlay") o.overlay = true;
        else if (a == "--advert") o.advert = value();
        else if (a == "--reliable") o.reliable = std::atoi(value().c_str());
        else if (a == "--enemies") o.enemies = true;
        else if (a == "--join") o.join = true;
        else if (a == "--objectives") o.objectives = std::atoi(value().c_str());
        else if (a == "--go") o.goDir = value();
        else if (a == "--peer") {
            std::string v = value();
            size_t eq = v.find('=');
            if (eq == std::string::npos) usage();
            o.peers.push_back({std::atoi(v.substr(0, eq).c_str()), v.substr(eq + 1)});
        } else usage();
    }
    if (o.slot < 0 || o.slot > 3 || o.frame <= 0.0f || o.seconds <= 0.0 || o.reliable < 0) usage();
    return o;
}

// Received texts are outside input: print them plainly.
std::string printable(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
    return out;
}

// Prints the enemies that appeared, moved more than 5 units or went.
void reportEnemies(float t, std::map<int, Vec2>& seen) {
    std::map<int, Vec2> now;
    for (const auto& e : enemyList()) {
        const Vec2 p = e->getPosition();
        now[e->networkId] = p;
        auto it = seen.find(e->networkId);
        const bool moved = it == seen.end() || std::fabs(it->second.x - p.x) > 5.0f || std::fabs(it->second.y - p.y) > 5.0f;
        if (moved)
            std::printf("t=%.2f enemy id=%d kind=%d x=%.0f y=%.0f hp=%.0f\n", t, e->networkId, e->kind, p.x, p.y,
                        e->hp);
        else
            now[e->networkId] = it->second;
    }
    for (const auto& [id, p] : seen)
        if (!now.count(id)) std::printf("t=%.2f enemy id=%d gone\n", t, id);
    seen = std::move(now);
}

std::string usedMask() {
    std::string m;
    for (int s = 0; s < 4; ++s) m += isSlotUsed(s) ? '1' : '0';
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options opt = parse(argc, argv);

    plat::PosixUdpSocketFactory sockets;
    setUdpSocketFactory(&sockets);
    if (initNetwork() != 0) {
        std::printf("init failed\n");
        return 1;
    }
    initPlayerSlots();
    RoomState& room = roomState();
    room.roomId = opt.room;
    room.localSlot = opt.slot;
    room.localReady = opt.ready;
    room.localPlayerName = "Peer" + std::to_string(opt.slot);
    if (opt.overlay) {
        // As the in-game screen: the overlay shows while a used slot is silent.
        room.hooks.waitingOverlayHidden = [] {
            for (int s = 0; s < 4; ++s)
                if (isSlotUsed(s) && getSlotLiveness(s) <= 2.0f) return false;
            return true;
        };
    }
    room.hooks.addChatLine = [](const std::string& text, int sender, uint32_t) {
        std::printf("chatline sender=%d text=%s\n", sender, printable(text).c_str());
    };
    for (auto& [slot, address] : opt.peers) {
        if (!occupySlot(slot, address)) std::printf("peer %d=%s refused\n", slot, address.c_str());
        setSlotName(slot, "Peer" + std::to_string(slot));
    }
    std::printf("start slot=%d room=%d\n", opt.slot, opt.room);
    if (opt.start) applyGameStartRule(opt.slot == 0);
    std::map<int, Vec2> enemiesSeen;
    if (opt.objectives != 0) startObjectives(opt.objectives);
    if (opt.enemies) {
        initSpritePool();
        buildAnimationTable();
        worldHooks().localSlot = [] { return static_cast<int>(roomState().localSlot); };
        initEnemies();
    }

    bool used[4] = {}, ready[4] = {}, waitOver = false;
    float lastHeard[4] = {-1, -1, -1, -1};
    float prevLiveness[4] = {};
    std::set<std::pair<int, std::string>> adverts;
    size_t chats = 0, longestChat = 0;
    std::set<std::string> reliableTaken;
    int reliableSent = 0;
    float advertTimer = 0.0f;
    float t = 0.0f;
    int nextStatus = 1;

    auto next = std::chrono::steady_clock::now();
    const auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(opt.frame));
    while (t < opt.seconds) {
        updateConnections(opt.frame);
        t += opt.frame;

        for (int s = 0; s < 4; ++s) {
            float live = getSlotLiveness(s);
            if (isSlotUsed(s) && s != opt.slot && live > prevLiveness[s] + 0.5f && used[s]) lastHeard[s] = t;
            prevLiveness[s] = live;
            if (isSlotUsed(s) != used[s]) {
                used[s] = isSlotUsed(s);
                if (used[s])
                    std::printf("t=%.2f slot=%d used\n", t, s);
                else
                    std::printf("t=%.2f slot=%d freed silent=%.2f\n", t, s, lastHeard[s] < 0 ? t : t - lastHeard[s]);
            }
            if (isSlotReady(s) != ready[s]) {
                ready[s] = isSlotReady(s);
                std::printf("t=%.2f slot=%d %s\n", t, s, ready[s] ? "ready" : "unready");
            }
        }
        if (room.peerWaitOver && !waitOver) {
            waitOver = true;
            std::printf("t=%.2f peerWaitOver\n", t);
        }

        while (packetQueueSize(static_cast<int>(PacketType::RoomAdvert)) > 0) {
            QueuedPacket q = popPacket(static_cast<int>(PacketType::RoomAdvert));
            std::optional<RoomAdvertMsg> m = decodeRoomAdvert(q.packet);
            if (m && adverts.insert({q.packet.roomId, q.address}).second)
                std::printf("t=%.2f advert room=%d name=%s from=%s\n", t, q.packet.roomId,
                            printable(m->roomName).c_str(), q.address.c_str());
            if (m && opt.join) joinAdvertisedRoom(q, t);
        }
        while (packetQueueSize(static_cast<int>(PacketType::Chat)) > 0) {
            QueuedPacket q = popPacket(static_cast<int>(PacketType::Chat));
            if (std::optional<ChatMsg> m = decodeChat(q.packet)) {
                ++chats;
                longestChat = std::max(longestChat, m->text.size());
                if (m->text.rfind("reliable ", 0) == 0 && reliableTaken.insert(m->text).second)
                    std::printf("t=%.2f took %s from=%s\n", t, printable(m->text).c_str(), q.address.c_str());
            }
        }
        if (!opt.advert.empty()) {
            advertTimer -= opt.frame;
            if (advertTimer <= 0.0f) {
                advertTimer = 0.25f;
                sendRoomAdvert(false, opt.advert);
            }
        }
        if (reliableSent < opt.reliable && t >= 1.0f) {
            ++reliableSent;
            const std::string text = "reliable " + std::to_string(reliableSent);
            for (int s = 0; s < 4; ++s)
                if (s != opt.slot && isSlotUsed(s)) sendReliable(s, makeGamePacket(room.roomId, ChatMsg{4, 0, text}));
        }
        if (opt.objectives != 0) runObjectives(t, opt.frame, opt.goDir);
        if (opt.enemies) {
            updateEnemies(opt.frame);
            animateSprites(opt.frame);
            reportEnemies(t, enemiesSeen);
        }
        pumpPendingSends(opt.frame);

        if (t >= static_cast<float>(nextStatus)) {
            std::printf("t=%d used=%s grace=%.2f\n", nextStatus, usedMask().c_str(), room.connectGrace);
            ++nextStatus;
        }
        next += step;
        std::this_thread::sleep_until(next);
    }

    const MessageStats& st = messageStats();
    std::printf("end used=%s chats=%zu longestChat=%zu rejected=%u wrongLength=%u badEnvelope=%u\n",
                usedMask().c_str(), chats, longestChat, st.totalRejected(), st.wrongLength.load(),
                st.badEnvelope.load());
    std::printf("queued31=%zu\n", packetQueueSize(31));
    if (opt.reliable > 0)
        std::printf("reliable sent=%d unacknowledged=%zu took=%zu\n", reliableSent,
                    transport().pendingSends.size(), reliableTaken.size());
    if (opt.enemies) {
        std::printf("enemies end listed=%zu made=%zu\n", enemyList().size(), enemyManager().createdIds.size());
        clearEnemies();
        destroySpritePool();
    }
    stopNetwork();
    size_t left = 0;
    for (int type = 0; type < kQueueCount; ++type) left += packetQueueSize(type);
    std::printf("stopped queued=%zu\n", left);
    return 0;
}
