/*
 * Takes one sender's datagrams through parsing, a lateness check and decoding to playback.
 * onPacket keeps the last stamp and the expected sequence number, and hands each decoded frame to
 * play, which counts it, shows it to the sink and passes it to the player.
 */
#include "voice/VoicePeer.h"

#include "voice/VoiceDecoder.h"
#include "voice/VoicePacket.h"
#include "voice/WavePlayer.h"

namespace {
// What a peer plays on when the voice chat was given no playback devices.
class NoWaveOut final : public plat::WaveOutFactory {
public:
    std::unique_ptr<plat::WaveOut> open() override { return nullptr; }
    std::string lastError() const override { return "no playback backend"; }
};
}  // namespace

VoicePeer::VoicePeer(plat::SocketAddress address, plat::WaveOutFactory* devices, FrameSink sink)
    : address_(address), decoder_(std::make_unique<VoiceDecoder>()), sink_(std::move(sink)) {
    static NoWaveOut none;
    player_ = std::make_unique<WavePlayer>(devices ? *devices : static_cast<plat::WaveOutFactory&>(none));
}

VoicePeer::~VoicePeer() {
    preBuffer_.clear();
    player_->close();
}

void VoicePeer::onPacket(const uint8_t* data, size_t length) {
    std::optional<VoicePacket> p = decodeVoicePacket(data, length);
    if (!p) return;
    // The first packet sets its own baseline, so it passes the stamp test and never looks like one
    // that follows a loss.
    if (!started_) {
        started_ = true;
        expectedSequence_ = p->sequence;
        lastStamp_ = p->stamp;
        preBufferOn_ = true;
    }
    // Late packets never play: playback does not go back in time.
    if (static_cast<int64_t>(p->stamp) < static_cast<int64_t>(lastStamp_)) return;
    // Sequence arithmetic wraps at 256: with 255 expected and 0 arriving, the packet is decoded
    // twice, first for lost frame 255, then for itself. Longer gaps are not rebuilt.
    const int opusLength = static_cast<int>(p->opusLength);
    // Exactly one packet lost: this one's correction data rebuilds it.
    if (p->sequence == static_cast<uint8_t>(expectedSequence_ + 1))
        play(decoder_->decode(p->opus, opusLength, true));
    play(decoder_->decode(p->opus, opusLength, false));
    expectedSequence_ = static_cast<uint8_t>(p->sequence + 1);
    lastStamp_ = p->stamp;
}

void VoicePeer::play(std::vector<int16_t> frame) {
    if (preBufferOn_) {
        preBuffer_.push_back(std::move(frame));
        for (const std::vector<int16_t>& f : preBuffer_) {
            ++framesPlayed_;
            if (sink_) sink_(f);
            player_->play(f);
        }
        preBuffer_.clear();
        preBufferOn_ = false;
        return;
    }
    // Counted even if the player then drops the frame.
    ++framesPlayed_;
    if (sink_) sink_(frame);
    player_->play(frame);
}
