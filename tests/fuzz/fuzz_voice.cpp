// Voice datagrams as a peer receives them: the input is cut into datagrams
// (a two-byte length before each), all handed to one peer in turn, whose
// frames go to a counting sink. No crash and no sanitizer report; every
// frame is one of 960 samples.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "voice/VoicePeer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t frames = 0;
    VoicePeer peer({0xC0000207u, 9000}, nullptr, [&](const std::vector<int16_t>& f) {
        if (f.size() != 960) std::abort();
        ++frames;
    });
    size_t at = 0;
    while (at + 2 <= size) {
        size_t length = static_cast<size_t>(data[at]) | static_cast<size_t>(data[at + 1]) << 8;
        at += 2;
        if (length > size - at) length = size - at;
        const uint64_t before = peer.framesPlayed();
        peer.onPacket(data + at, length);
        // One datagram plays at most two frames: the rebuilt one and its own.
        if (peer.framesPlayed() - before > 2) std::abort();
        at += length;
    }
    if (frames != peer.framesPlayed()) std::abort();
    return 0;
}
