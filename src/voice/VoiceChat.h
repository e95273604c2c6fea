#pragma once
// The process's one voice chat object, built by the game transport at
// start-up. It owns the capture and the encoder, the voice socket on port
// 9000, the peers (one per other player while voice is on) and two tasks: a
// receive task that hands each datagram to the peer it came from, and a
// broadcast task that sends every queued packet to every peer. Frames are
// encoded on the audio thread and queued.
//
// Locks: peersMutex guards the peer list and every peer's decoder and
// player; queueMutex guards the send queue and pairs with the condition
// variable. Only the broadcast task holds both, taken together by std::lock.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "platform/UdpSocket.h"
#include "platform/WaveIn.h"
#include "voice/VoicePacket.h"
#include "voice/VoicePeer.h"

namespace plat {
class WaveOutFactory;
}
class Recorder;
class VoiceEncoder;

class VoiceChat {
public:
    using PacketObserver = std::function<void(const VoicePeer&)>;

    // An inert voice chat: no socket, no capture, no tasks; peer calls do nothing.
    VoiceChat();
    // The working one: `capture` may be null (no microphone) and so may
    // `playback` (peers without devices). Throws std::runtime_error
    // "Set of local port failed (bind())" when port 9000 cannot be bound.
    VoiceChat(plat::UdpSocketFactory* sockets, std::unique_ptr<plat::WaveIn> capture,
              plat::WaveOutFactory* playback);
    // Bounded: each task gets one wake-up and one 500 ms wait, then the socket
    // is shut down under it.
    ~VoiceChat();
    VoiceChat(const VoiceChat&) = delete;
    VoiceChat& operator=(const VoiceChat&) = delete;

    bool active() const { return socket_ != nullptr; }

    // Addresses are dotted IPv4 text; a text that does not parse adds or
    // removes nothing. A peer is the address at port 9000.
    void addPeer(const std::string& address);
    void removePeer(const std::string& address);
    void clearPeers();
    std::vector<std::string> peers() const;
    int peerCount() const { return peerCount_.load(); }

    // The capture handler, on the audio thread (tests call it straight).
    void onCapturedFrame(const std::vector<int16_t>& frame);

    // Test hooks.
    void setMuted(bool muted) { muted_ = muted; }
    // Drops that share of the captured packets, drawn from the process's
    // generator (voiceState().lossGenerator).
    void setLossPercentage(int percent) { lossPercentage_ = percent; }
    // Called on the receive task, under the peers mutex, after a peer has
    // handled a datagram.
    void setPacketObserver(PacketObserver observer);
    uint8_t nextSequence() const { return nextSequence_.load(); }

private:
    void receiveThread();
    void broadcastThread();
    void addPeerAddress(const plat::SocketAddress& address);

    std::atomic<bool> stop_{false};
    std::atomic<bool> muted_{false};
    std::unique_ptr<VoiceEncoder> encoder_;
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<plat::UdpSocket> socket_;
    plat::WaveOutFactory* playback_ = nullptr;
    uint16_t port_ = kVoicePort;
    std::atomic<uint8_t> nextSequence_{0};

    mutable std::mutex peersMutex_;
    PacketObserver packetObserver_;
    std::list<VoicePeer> peers_;
    std::atomic<int> peerCount_{0};

    std::mutex queueMutex_;
    std::list<std::vector<uint8_t>> queue_;
    std::condition_variable wake_;
    std::future<void> receiveTask_, broadcastTask_;
    // The receive task's; a member, so a forked child (which has no such
    // task) still reaches it.
    std::array<uint8_t, kVoiceDatagramLimit> receiveBuffer_{};
    std::atomic<int> lossPercentage_{0};
};

struct VoiceState {
    bool voiceDisabled = true;        // voice is off until the main menu turns it on
    VoiceChat* voiceChat = nullptr;   // owned by the game transport
    // The devices the next voice chat is built with; none means no capture
    // and peers without playback. The game hands in the SDL ones.
    std::function<std::unique_ptr<plat::WaveIn>()> captureFactory;
    plat::WaveOutFactory* playbackFactory = nullptr;
    // The loss hook's generator: default seed, used from the audio thread only.
    std::mt19937 lossGenerator;
    void reset();
};
VoiceState& voiceState();

void setVoiceDevices(std::function<std::unique_ptr<plat::WaveIn>()> capture, plat::WaveOutFactory* playback);

// The transport's voice chat: on its socket factory with the devices above.
// When it cannot be built (port 9000 taken, no socket) the reason goes to
// stderr once and an inert one stands in; without a factory it is inert.
std::unique_ptr<VoiceChat> createVoiceChat(plat::UdpSocketFactory* sockets);

// On the process's voice chat object; nothing when there is none.
void addVoicePeer(const std::string& address);
void removeVoicePeer(const std::string& address);
