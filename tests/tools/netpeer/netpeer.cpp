// A raw datagram peer for the LAN tests. It writes game datagrams byte by
// byte (independently of the game's own encoder), sends good and malformed
// ones, listens on the game port, and reports what came back.
//
//   netpeer --to IP --room R [--slot S] [--seconds T]
//           [--heartbeats] [--flood N] [--type31 N] [--ack-probe ID]
//           [--enemy-script] [--id-base ID] [--enemy-at X,Y] [--enemy-gap S]
//           [--any-port]
//
// Order: heartbeats (every 0.25 s, if asked) run for the whole time; after
// one second the flood and the type-31 datagrams go out, then the ack probe;
// the rest of the time it listens. Prints a summary; with --flood or
// --ack-probe, exits 1 when the target stopped answering.
//
// --enemy-script speaks as a host about enemies (ids from --id-base, 10500
// unless told): at 1 s EnemySpawn {id, slime} twice, at 1.5 s an EnemySync
// that moves it 500 units, at 2 s its EnemyKilled, at 4 s the spawn once
// more (a late retry), at 4.2 s broken spawns (kind 99, affinity 7, a NaN
// position, id 5), at 4.5 s 128 new spawns within a few milliseconds. Heartbeats, when asked,
// report `heartbeatsAfterEnemies` too.
// --enemy-at X,Y puts the script at that point in place of (100, 100) (the
// sync moves it 500 units east of it, the burst starts 100 units south-west
// of it); --enemy-gap S spaces its six steps S seconds apart from 1 s on, so
// that a test can take pictures of a real game between them.
// --any-port sends from an unbound port and hears nothing back, so that it
// can speak from a namespace where a game holds the game port.

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/PosixUdpSocket.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint16_t kPort = 1337;

struct Datagram {
    std::vector<uint8_t> b = std::vector<uint8_t>(160, 0);
    void i32(size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
    }
    void f32(size_t at, float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        i32(at, u);
    }
};

Datagram packet(uint32_t type, uint32_t room, uint32_t ack = 0) {
    Datagram d;
    d.i32(0, 1337);
    d.i32(4, ack);
    d.i32(8, type);
    d.i32(12, room);
    d.i32(156, 3141);
    return d;
}

Datagram enemySpawn(uint32_t room, int32_t id, int32_t kind, float x, float y, int32_t affinity) {
    Datagram d = packet(9, room);
    d.i32(16, static_cast<uint32_t>(id));
    d.i32(20, static_cast<uint32_t>(kind));
    d.f32(24, x);
    d.f32(28, y);
    d.i32(32, static_cast<uint32_t>(affinity));
    return d;
}

// Position, velocity, knock-back, move target, health, id, state.
Datagram enemySync(uint32_t room, int32_t id, float x, float y) {
    Datagram d = packet(8, room);
    const float fields[9] = {x, y, 0, 0, 0, 0, x, y, 1};
    for (int k = 0; k < 9; ++k) d.f32(16 + 4 * static_cast<size_t>(k), fields[k]);
    d.i32(52, static_cast<uint32_t>(id));
    d.i32(56, 0);
    return d;
}

Datagram enemyKilled(uint32_t room, int32_t id) {
    Datagram d = packet(10, room);
    d.i32(16, static_cast<uint32_t>(id));
    d.f32(20, 0.0f);
    return d;
}

Datagram heartbeat(uint32_t room, int slot, bool ready, bool waitOver) {
    Datagram d = packet(0, room);
    d.b[16] = ready ? 1 : 0;
    d.i32(20, static_cast<uint32_t>(slot));
    d.b[24] = waitOver ? 1 : 0;
    return d;
}

// Every kind of bad datagram the game must survive. None of them may be
// taken for a ready heartbeat of slot 1; only the well-formed heartbeats of
// slots outside 0..3 (cases 9 and 10) may report their wait-over.
std::vector<uint8_t> malformed(int i, uint32_t room, uint32_t& seed) {
    Datagram d;
    switch (i % 17) {
        case 0: return {};
        case 1: return {0x39};
        case 2: {  // a ready heartbeat cut short
            d = heartbeat(room, 1, true, true);
            d.b.resize(159);
            return d.b;
        }
        case 3: {
            d = heartbeat(room, 1, false, false);
            d.b.push_back(0);
            return d.b;
        }
        case 4: {  // a valid ready heartbeat with garbage after it
            d = heartbeat(room, 1, true, true);
            d.b.resize(1000, 0xAA);
            return d.b;
        }
        case 5: d = heartbeat(room, 1, true, true); d.i32(0, 1336); return d.b;
        case 6: d = heartbeat(room, 1, true, true); d.i32(156, 3140); return d.b;
        case 7: d = heartbeat(room, 1, true, true); d.i32(8, 32); return d.b;
        case 8: d = heartbeat(room, 1, true, true); d.i32(8, 0xFFFFFFFFu); return d.b;
        case 9: return heartbeat(room, 7, true, true).b;
        case 10: return heartbeat(room, static_cast<int>(-1), true, true).b;
        case 11: d = packet(3, room); d.f32(16, std::nanf("")); d.i32(60, 1); return d.b;
        case 12: d = packet(9, room); d.i32(20, 99); return d.b;
        case 13: d = packet(8, room); d.i32(56, 16); return d.b;
        case 14: d = packet(2, room); d.i32(16, 1); std::memset(&d.b[24], 'A', 132); return d.b;
        case 15: {  // an advert whose texts run to the end of their fields
            d = packet(7, room);
            std::memset(&d.b[16], 'D', 140);
            d.b[79] = 1;
            for (int k = 0; k < 4; ++k) d.b[148 + k] = 0;
            return d.b;
        }
        default:
            for (auto& x : d.b) {
                seed = seed * 1103515245u + 12345u;
                x = static_cast<uint8_t>(seed >> 16);
            }
            return d.b;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string to;
    uint32_t room = 1;
    int slot = 1;
    double seconds = 5;
    bool heartbeats = false;
    int flood = 0, type31 = 0;
    int32_t ackProbe = 0;
    bool enemyScript = false;
    int32_t idBase = 10500;
    float atX = 100.0f, atY = 100.0f;
    double enemyGap = 0.0;
    bool anyPort = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "missing value for %s\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--to") to = value();
        else if (a == "--room") room = static_cast<uint32_t>(std::atoi(value()));
        else if (a == "--slot") slot = std::atoi(value());
        else if (a == "--seconds") seconds = std::atof(value());
        else if (a == "--heartbeats") heartbeats = true;
        else if (a == "--flood") flood = std::atoi(value());
        else if (a == "--type31") type31 = std::atoi(value());
        else if (a == "--ack-probe") ackProbe = std::atoi(value());
        else if (a == "--enemy-script") enemyScript = true;
        else if (a == "--id-base") idBase = std::atoi(value());
        else if (a == "--enemy-at") {
            if (std::sscanf(value(), "%f,%f", &atX, &atY) != 2 || !std::isfinite(atX) || !std::isfinite(atY)) {
                std::fprintf(stderr, "--enemy-at needs X,Y\n");
                return 2;
            }
        } else if (a == "--enemy-gap") enemyGap = std::atof(value());
        else if (a == "--any-port") anyPort = true;
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    std::optional<uint32_t> target = plat::parseIpv4(to);
    if (!target) {
        std::fprintf(stderr, "--to needs a dotted IPv4 address\n");
        return 2;
    }
    plat::PosixUdpSocketFactory factory;
    std::unique_ptr<plat::UdpSocket> sock = factory.createSocket();
    if (!sock || !sock->bind(anyPort ? 0 : kPort)) {
        std::fprintf(stderr, "cannot bind port %u\n", kPort);
        return 1;
    }
    const plat::SocketAddress dest{*target, kPort};

    std::atomic<bool> floodDone{flood == 0};
    std::atomic<bool> enemiesDone{false};
    std::atomic<int> beatsAfterFlood{0}, beats{0}, acks{0}, beatsAfterEnemies{0};
    std::thread listener([&] {
        uint8_t buf[2048];
        plat::SocketAddress from;
        for (;;) {
            int n = sock->receiveFrom(buf, sizeof buf, from);
            if (n < 0) return;
            if (n != 160 || from.ip != *target) continue;
            uint32_t type = buf[8] | buf[9] << 8 | buf[10] << 16 | uint32_t(buf[11]) << 24;
            if (type == 0) {
                ++beats;
                if (floodDone) ++beatsAfterFlood;
                if (enemiesDone) ++beatsAfterEnemies;
            } else if (type == 19) {
                int32_t id = static_cast<int32_t>(buf[16] | buf[17] << 8 | buf[18] << 16 | uint32_t(buf[19]) << 24);
                if (ackProbe != 0 && id == ackProbe) ++acks;
            }
        }
    });

    auto send = [&](const std::vector<uint8_t>& bytes) {
        sock->sendTo(bytes.data(), bytes.size(), dest);
    };
    const auto begin = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - begin).count(); };
    double nextBeat = 0;
    bool burstDone = false;
    int enemyStep = 0;
    double enemyTimes[] = {1.0, 1.5, 2.0, 4.0, 4.2, 4.5};
    if (enemyGap > 0.0)
        for (int k = 0; k < 6; ++k) enemyTimes[k] = 1.0 + enemyGap * k;
    uint32_t seed = 12345;
    while (elapsed() < seconds) {
        if (heartbeats && elapsed() >= nextBeat) {
            send(heartbeat(room, slot, false, false).b);
            nextBeat += 0.25;
        }
        if (!burstDone && elapsed() >= 1.0) {
            for (int i = 0; i < flood; ++i) {
                send(malformed(i, room, seed));
                if (heartbeats && i % 100 == 99) send(heartbeat(room, slot, false, false).b);
                if (i % 200 == 199) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            for (int i = 0; i < type31; ++i) send(packet(31, room).b);
            floodDone = true;
            if (ackProbe != 0) send(packet(31, room, static_cast<uint32_t>(ackProbe)).b);
            burstDone = true;
            std::printf("sent flood=%d type31=%d\n", flood, type31);
        }
        if (enemyScript && enemyStep < 6 && elapsed() >= enemyTimes[enemyStep]) {
            switch (enemyStep) {
            case 0:
                send(enemySpawn(room, idBase, 0, atX, atY, 1).b);
                send(enemySpawn(room, idBase, 0, atX, atY, 1).b);
                break;
            case 1: send(enemySync(room, idBase, atX + 500, atY).b); break;
            case 2: send(enemyKilled(room, idBase).b); break;
            case 3: send(enemySpawn(room, idBase, 0, atX, atY, 1).b); break;
            case 4:
                send(enemySpawn(room, idBase + 1, 99, atX, atY, 1).b);
                send(enemySpawn(room, idBase + 2, 0, atX, atY, 7).b);
                send(enemySpawn(room, idBase + 3, 0, std::nanf(""), atY, 1).b);
                send(enemySpawn(room, 5, 0, atX, atY, 1).b);
                break;
            default:
                // In bursts of 16 so that the receiver's socket buffer takes them all.
                for (int k = 0; k < 128; ++k) {
                    send(enemySpawn(room, idBase + 1000 + k, k % 2 ? 0 : 10,
                                    atX - 100.0f + 30.0f * static_cast<float>(k % 16),
                                    atY - 100.0f + 30.0f * static_cast<float>(k / 16), 1 + k % 2).b);
                    if (k % 16 == 15) std::this_thread::sleep_for(std::chrono::microseconds(500));
                }
                enemiesDone = true;
                break;
            }
            std::printf("enemy step %d sent\n", enemyStep);
            ++enemyStep;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    sock->shutdown();
    listener.join();
    std::printf("heartbeats=%d heartbeatsAfterFlood=%d acks=%d heartbeatsAfterEnemies=%d\n", beats.load(),
                beatsAfterFlood.load(), acks.load(), beatsAfterEnemies.load());
    if (flood > 0 && beatsAfterFlood < 2) return 1;
    if (ackProbe != 0 && acks < 1) return 1;
    return 0;
}
