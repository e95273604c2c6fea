#pragma once
// One other player in voice chat: its packets are checked against the last
// stamp and sequence number, a single lost frame is rebuilt from the next
// packet's correction data, and every frame is decoded and played on a
// playback device of its own. Runs on the voice chat's receive task, under
// the voice chat's peers mutex; it has no locks of its own.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "platform/UdpSocket.h"

namespace plat {
class WaveOutFactory;
}
class VoiceDecoder;
class WavePlayer;

class VoicePeer {
public:
    // Sees every decoded frame handed to playback (tests, the fuzz target).
    using FrameSink = std::function<void(const std::vector<int16_t>& frame)>;

    // `devices` may be null: the peer then has no playback device.
    VoicePeer(plat::SocketAddress address, plat::WaveOutFactory* devices, FrameSink sink = {});
    ~VoicePeer();
    VoicePeer(const VoicePeer&) = delete;
    VoicePeer& operator=(const VoicePeer&) = delete;

    // One received datagram of `length` bytes (its true length).
    void onPacket(const uint8_t* data, size_t length);
    // One decoded frame to the player, through the pre-buffer while it is on.
    void play(std::vector<int16_t> frame);

    const plat::SocketAddress& address() const { return address_; }
    uint64_t lastStamp() const { return lastStamp_; }
    uint8_t expectedSequence() const { return expectedSequence_; }
    bool started() const { return started_; }
    uint64_t framesPlayed() const { return framesPlayed_; }

private:
    plat::SocketAddress address_;
    uint64_t lastStamp_ = 0;
    uint8_t expectedSequence_ = 0;
    bool started_ = false;
    std::unique_ptr<VoiceDecoder> decoder_;
    std::unique_ptr<WavePlayer> player_;
    bool preBufferOn_ = false;
    std::list<std::vector<int16_t>> preBuffer_;
    FrameSink sink_;
    uint64_t framesPlayed_ = 0;
};
