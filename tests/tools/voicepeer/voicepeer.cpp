// A voice test peer for the LAN tests. It joins the first room it hears
// advertised (as a player in --slot, with heartbeats), listens on the voice
// port and reports the voice datagrams the host sends it; with --junk it
// also sends the host malformed datagrams, from the voice port and from
// another one. It holds port 9000 itself, so its own voice chat stays inert.
//
//   voicepeer --slot S [--seconds T] [--junk]
//   voicepeer --hold-port T        just holds UDP port 9000 for T seconds
//   voicepeer --analyse FILE HZ    reads FILE as 48 kHz mono S16 and counts
//                                  the 0.1 s blocks whose strongest tone is HZ
//
// Report lines: "joined room=R host=IP", then at the end "slot0 used|free",
// "advert slot1=IP|- slot2=... slot3=..." (the host's latest advert) and
// "voice datagrams=N rate=R steps=K backwards=B decoded=D sizeMax=L".

#include <opus/opus.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "platform/sdl/PosixUdpSocket.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint16_t kVoice = 9000;

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: voicepeer --slot S [--seconds T] [--junk]\n"
                 "       voicepeer --hold-port T\n"
                 "       voicepeer --analyse FILE HZ\n");
    std::exit(2);
}

// Power of one frequency over a block (Goertzel).
double power(const int16_t* s, size_t n, double hz) {
    const double k = 2.0 * std::cos(2.0 * M_PI * hz / 48000.0);
    double a = 0, b = 0;
    for (size_t i = 0; i < n; ++i) {
        const double c = s[i] + k * a - b;
        b = a;
        a = c;
    }
    return a * a + b * b - k * a * b;
}

int analyse(const char* path, double hz) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t count = bytes.size() / 2;
    std::vector<int16_t> s(count);
    std::memcpy(s.data(), bytes.data(), count * 2);
    constexpr size_t kBlock = 4800;
    int blocks = 0, loud = 0, tone = 0;
    for (size_t at = 0; at + kBlock <= count; at += kBlock) {
        ++blocks;
        double rms = 0;
        for (size_t i = at; i < at + kBlock; ++i) rms += static_cast<double>(s[i]) * s[i];
        if (std::sqrt(rms / kBlock) < 100.0) continue;  // silence
        ++loud;
        double best = 0, bestHz = 0;
        for (double f = 100; f <= 8000; f += 25) {
            const double p = power(&s[at], kBlock, f);
            if (p > best) best = p, bestHz = f;
        }
        if (std::fabs(bestHz - hz) <= 25) ++tone;
    }
    std::printf("analysed blocks=%d loud=%d tone=%d\n", blocks, loud, tone);
    return 0;
}

struct Stats {
    std::mutex mutex;
    int datagrams = 0, steps = 0, backwards = 0, decoded = 0;
    size_t sizeMax = 0;
    int lastSequence = -1;
    uint64_t lastStamp = 0;
    Clock::time_point first, last;
};

void listen(plat::UdpSocket& socket, std::atomic<uint32_t>& host, Stats& st, std::atomic<bool>& stop) {
    int error = 0;
    OpusDecoder* decoder = opus_decoder_create(48000, 1, &error);
    std::vector<uint8_t> buffer(65536);
    std::vector<int16_t> pcm(5760);
    while (!stop) {
        plat::SocketAddress from;
        const int n = socket.receiveFrom(buffer.data(), buffer.size(), from);
        if (n < 0) break;
        if (host == 0 || from.ip != host || from.port != kVoice || n < 9) continue;
        uint64_t stamp = 0;
        for (int i = 0; i < 8; ++i) stamp |= static_cast<uint64_t>(buffer[i]) << (8 * i);
        const int sequence = buffer[8];
        const int samples = decoder ? opus_decode(decoder, buffer.data() + 9, n - 9, pcm.data(), 5760, 0) : -1;
        std::lock_guard lock(st.mutex);
        st.last = Clock::now();
        if (st.datagrams++ == 0) st.first = st.last;
        if (st.lastSequence >= 0 && sequence == (st.lastSequence + 1) % 256) ++st.steps;
        if (st.lastSequence >= 0 && stamp < st.lastStamp) ++st.backwards;
        st.lastSequence = sequence;
        st.lastStamp = stamp;
        if (samples == 960) ++st.decoded;
        st.sizeMax = std::max(st.sizeMax, static_cast<size_t>(n));
    }
    if (decoder) opus_decoder_destroy(decoder);
}

// Datagrams no sender of ours makes: shorter than the header, the header
// alone, at and over the 1500-byte limit up to the largest UDP payload,
// random bytes, and packets whose stamps run far ahead or behind.
void sendJunk(plat::UdpSocket& socket, uint32_t host) {
    std::mt19937 random(7);
    std::vector<uint8_t> d(65507);
    for (uint8_t& b : d) b = static_cast<uint8_t>(random());
    const plat::SocketAddress to{host, kVoice};
    int sent = 0;
    auto send = [&](size_t n) {
        if (socket.sendTo(d.data(), n, to) == static_cast<int>(n)) ++sent;
    };
    for (size_t n = 0; n <= 9; ++n) send(n);
    for (size_t n : {1500, 1501, 4000, 65507}) send(n);
    for (int i = 0; i < 200; ++i) {
        for (size_t k = 0; k < 64; ++k) d[k] = static_cast<uint8_t>(random());
        send(random() % 1600);
    }
    std::printf("junk sent=%d from=%u\n", sent, static_cast<unsigned>(socket.localPort()));
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int slot = -1;
    double seconds = 10.0;
    bool junk = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--analyse" && i + 2 < argc) return analyse(argv[i + 1], std::atof(argv[i + 2]));
        if (a == "--hold-port" && i + 1 < argc) {
            plat::PosixUdpSocket holder;
            if (!holder.bind(kVoice)) return 1;
            std::printf("holding %u\n", static_cast<unsigned>(kVoice));
            std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(argv[i + 1])));
            return 0;
        }
        if (a == "--slot" && i + 1 < argc) slot = std::atoi(argv[++i]);
        else if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (a == "--junk") junk = true;
        else usage();
    }
    if (slot < 1 || slot > 3 || seconds <= 0) usage();

    plat::PosixUdpSocketFactory sockets;
    plat::PosixUdpSocket voice, other;
    if (!voice.bind(kVoice) || !other.bind(0)) {
        std::printf("voice port busy\n");
        return 1;
    }
    setUdpSocketFactory(&sockets);
    if (initNetwork() != 0) return 1;
    initPlayerSlots();
    RoomState& room = roomState();
    room.localSlot = slot;
    room.localPlayerName = "Peer";

    std::atomic<uint32_t> host{0};
    std::atomic<bool> stop{false};
    Stats stats;
    std::thread listener(listen, std::ref(voice), std::ref(host), std::ref(stats), std::ref(stop));

    const float dt = 0.02f;
    float t = 0, infoTimer = 0, joinedAt = -1;
    RoomAdvertMsg lastAdvert;  // the host's latest: who it holds in slots 1 to 3
    bool junkSent = false;
    auto next = Clock::now();
    while (t < seconds) {
        while (packetQueueSize(static_cast<int>(PacketType::RoomAdvert)) > 0) {
            QueuedPacket q = popPacket(static_cast<int>(PacketType::RoomAdvert));
            std::optional<RoomAdvertMsg> advert = decodeRoomAdvert(q.packet);
            if (!advert) continue;
            if (host != 0) {
                if (plat::parseIpv4(q.address) == std::optional<uint32_t>(host.load())) lastAdvert = *advert;
                continue;
            }
            std::optional<uint32_t> ip = plat::parseIpv4(q.address);
            if (!ip || !occupySlot(0, q.address)) continue;
            room.roomId = q.packet.roomId;
            host = *ip;
            joinedAt = t;
            std::printf("joined room=%d host=%s\n", q.packet.roomId, q.address.c_str());
        }
        if (host != 0 && joinedAt >= 0 && t - joinedAt < 2.0f) {
            infoTimer -= dt;
            if (infoTimer <= 0) {
                infoTimer = 0.5f;
                sendPlayerInfo(room.roomId, slot);
            }
        }
        if (junk && !junkSent && host != 0 && t - joinedAt > seconds / 3) {
            junkSent = true;
            sendJunk(voice, host);
            sendJunk(other, host);
            std::lock_guard lock(stats.mutex);
            std::printf("before junk datagrams=%d\n", stats.datagrams);
        }
        updateConnections(dt);
        pumpPendingSends(dt);
        t += dt;
        next += std::chrono::milliseconds(20);
        std::this_thread::sleep_until(next);
    }
    stop = true;
    voice.shutdown();
    listener.join();
    std::printf("slot0 %s\n", isSlotUsed(0) ? "used" : "free");
    std::printf("advert");
    for (int i = 0; i < 3; ++i)
        std::printf(" slot%d=%s", i + 1, lastAdvert.used[i] ? lastAdvert.ip[i].c_str() : "-");
    std::printf("\n");
    {
        std::lock_guard lock(stats.mutex);
        const double span = std::chrono::duration<double>(stats.last - stats.first).count();
        std::printf("voice datagrams=%d rate=%.1f steps=%d backwards=%d decoded=%d sizeMax=%zu\n", stats.datagrams,
                    span > 0 ? (stats.datagrams - 1) / span : 0.0, stats.steps, stats.backwards, stats.decoded,
                    stats.sizeMax);
    }
    stopNetwork();
    return 0;
}
