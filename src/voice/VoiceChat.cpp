/*
 * Encodes captured voice and sends it to a list of peers, and hands incoming datagrams to the peer
 * they came from. onCapturedFrame() runs on the audio thread and ends at queue_; broadcastThread()
 * empties that queue into the socket, while receiveThread() blocks on the same socket and feeds
 * the peers. The constructor binds the socket, starts both tasks and then capture; the destructor
 * stops capture first, then the tasks, and only then closes the socket. The free functions at the
 * end share one file-wide VoiceState.
 */
#include "voice/VoiceChat.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "voice/Recorder.h"
#include "voice/VoiceEncoder.h"

namespace {

VoiceState state;

constexpr uint32_t kLoopback = 0x7F000001u;  // 127.0.0.1
constexpr auto kTaskWait = std::chrono::milliseconds(500);

}  // namespace

VoiceChat::VoiceChat() = default;

VoiceChat::VoiceChat(plat::UdpSocketFactory* sockets, std::unique_ptr<plat::WaveIn> capture,
                     plat::WaveOutFactory* playback)
    : encoder_(std::make_unique<VoiceEncoder>(VoiceEncoder::kChatRateKind, VoiceEncoder::kChatChannelKind,
                                              VoiceEncoder::kChatApplicationKind)),
      recorder_(std::make_unique<Recorder>(std::move(capture))),
      playback_(playback) {
    std::unique_ptr<plat::UdpSocket> socket = sockets ? sockets->createSocket() : nullptr;
    if (!socket) std::printf("UdpSocket() invalid socket\n");
    if (!socket || !socket->bind(port_)) throw std::runtime_error("Set of local port failed (bind())");
    socket_ = std::move(socket);
    try {
        receiveTask_ = std::async(std::launch::async, [this] { receiveThread(); });
        broadcastTask_ = std::async(std::launch::async, [this] { broadcastThread(); });
    } catch (...) {
        // No destructor runs: end a task that did start before the members go.
        stop_ = true;
        socket_->shutdown();
        {
            std::lock_guard lock(queueMutex_);
        }
        wake_.notify_all();
        // Unwinding destroys the futures, and one from std::async blocks there until its task
        // ends; without the flag, shutdown and wake-up above, this throw could hang.
        throw;
    }
    // The handler goes in before start() so that the first frame finds it. Capture comes last
    // because from here on the audio thread may queue packets.
    recorder_->setCallback([this](std::vector<int16_t>& frame) { onCapturedFrame(frame); });
    recorder_->start();
}

VoiceChat::~VoiceChat() {
    stop_ = true;
    // No capture handler may run while the queue and the peers go.
    recorder_.reset();
    if (receiveTask_.valid()) {
        // The datagram releases the blocking receive; should it fail or never
        // arrive (no loopback interface), the shutdown does.
        const uint8_t wake = 0;
        // The socket is bound to port_, so a byte sent to loopback on that port is addressed to
        // this object's own receive. A failed send skips the wait.
        if (socket_->sendTo(&wake, 1, {kLoopback, port_}) != 1 ||
            receiveTask_.wait_for(kTaskWait) != std::future_status::ready)
            socket_->shutdown();
        receiveTask_.wait();
    }
    if (broadcastTask_.valid()) {
        do {
            // Taking the mutex first: the task is either waiting or will see the flag.
            { std::lock_guard lock(queueMutex_); }
            wake_.notify_all();
        } while (broadcastTask_.wait_for(kTaskWait) != std::future_status::ready);
    }
    clearPeers();
    {
        std::lock_guard lock(queueMutex_);
        queue_.clear();
    }
    packetObserver_ = nullptr;
    if (socket_) socket_->close();
    encoder_.reset();
}

void VoiceChat::addPeer(const std::string& address) {
    if (!active()) return;
    if (std::optional<uint32_t> ip = plat::parseIpv4(address)) addPeerAddress({*ip, kVoicePort});
}

// Adding an address twice changes nothing. peerCount_ mirrors the list's size so the audio thread
// can test it without waiting on peersMutex_.
void VoiceChat::addPeerAddress(const plat::SocketAddress& address) {
    std::lock_guard lock(peersMutex_);
    for (const VoicePeer& p : peers_)
        if (p.address() == address) return;
    peers_.emplace_back(address, playback_);
    peerCount_ = static_cast<int>(peers_.size());
}

void VoiceChat::removePeer(const std::string& address) {
    std::optional<uint32_t> ip = plat::parseIpv4(address);
    if (!ip) return;
    const plat::SocketAddress key{*ip, kVoicePort};
    std::lock_guard lock(peersMutex_);
    for (auto it = peers_.begin(); it != peers_.end(); ++it) {
        if (it->address() == key) {
            // Erasing under the mutex keeps the receive task from being inside this peer's
            // onPacket() while it is destroyed.
            peers_.erase(it);
            break;
        }
    }
    peerCount_ = static_cast<int>(peers_.size());
}

void VoiceChat::clearPeers() {
    std::lock_guard lock(peersMutex_);
    peers_.clear();
    peerCount_ = 0;
}

std::vector<std::string> VoiceChat::peers() const {
    std::lock_guard lock(peersMutex_);
    std::vector<std::string> out;
    for (const VoicePeer& p : peers_) out.push_back(plat::formatIpv4(p.address().ip));
    return out;
}

void VoiceChat::setPacketObserver(PacketObserver observer) {
    std::lock_guard lock(peersMutex_);
    packetObserver_ = std::move(observer);
}

void VoiceChat::onCapturedFrame(const std::vector<int16_t>& frame) {
    // Without listeners nothing is encoded and the sequence stands still.
    if (peerCount_.load() == 0 || muted_ || !encoder_) return;
    const uint64_t stamp = voiceTimeStamp();
    // The number is one byte and wraps from 255 to 0; fetch_add returns the value before the step,
    // so the first packet carries 0.
    const uint8_t sequence = nextSequence_.fetch_add(1);
    std::vector<uint8_t> opus = encoder_->encode(frame);
    // A failed encode spends its number: receivers see a one-frame gap.
    if (opus.empty()) return;
    std::vector<uint8_t> packet = encodeVoicePacket(stamp, sequence, opus);
    // The drop comes after the number is spent, so receivers see a gap as with real loss. At 0
    // percent no draw is low enough; at 25 the draws 0 to 24 are dropped.
    std::uniform_int_distribution<int> draw(0, 100);
    if (draw(state.lossGenerator) < lossPercentage_.load()) return;
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(std::move(packet));
    }
    wake_.notify_one();
}

void VoiceChat::receiveThread() {
    std::array<uint8_t, kVoiceDatagramLimit>& buffer = receiveBuffer_;
    int failures = 0;
    while (!stop_) {
        plat::SocketAddress from;
        const int length = socket_->receiveFrom(buffer.data(), buffer.size(), from);
        // Tested again because the destructor releases the receive with a dummy byte or a
        // shutdown, and neither result should be handled.
        if (stop_) break;
        if (length < 0) {
            // A socket failing at once every time must not spin a core.
            failures = std::min(failures + 1, 7);
            // Sleeps 1 ms after the first failure and doubles up to 64 ms from the seventh on; one
            // good receive starts over at 1.
            std::this_thread::sleep_for(std::chrono::milliseconds(1 << (failures - 1)));
            continue;
        }
        failures = 0;
        // By its true length: a longer one was cut by the receive and is dropped whole.
        if (static_cast<size_t>(length) > kVoiceDatagramLimit) continue;
        std::lock_guard lock(peersMutex_);
        for (VoicePeer& p : peers_) {
            if (!(p.address() == from)) continue;
            p.onPacket(buffer.data(), static_cast<size_t>(length));
            if (packetObserver_) packetObserver_(p);
        }
    }
    std::printf("quit receiveThread\n");
}

void VoiceChat::broadcastThread() {
    while (!stop_) {
        {
            std::unique_lock lock(queueMutex_);
            if (stop_) break;
            // Every wake-up, a spurious one too, is a send pass; packets queued
            // while the last pass ran go out now, not one wake-up later.
            if (queue_.empty()) wake_.wait(lock);
        }
        // The wait's lock has its own scope because this task must hold neither mutex when
        // std::lock takes the pair.
        std::unique_lock queueLock(queueMutex_, std::defer_lock);
        std::unique_lock peersLock(peersMutex_, std::defer_lock);
        std::lock(queueLock, peersLock);
        for (const VoicePeer& p : peers_) {
            for (const std::vector<uint8_t>& packet : queue_) {
                if (socket_->sendTo(packet.data(), packet.size(), p.address()) != static_cast<int>(packet.size()))
                    std::printf("UdpSocket::send() failed\n");
            }
        }
        // Each packet gets one try per peer: a failed send is reported and the packet still goes,
        // as it does when the list is empty.
        queue_.clear();
    }
    std::printf("quit broadcastThread\n");
}

// The chat is only forgotten, not deleted, as the transport owns it. The fresh default-seeded
// generator makes the loss draws repeat from the start.
void VoiceState::reset() {
    voiceDisabled = true;
    voiceChat = nullptr;
    captureFactory = nullptr;
    playbackFactory = nullptr;
    lossGenerator = std::mt19937{};
}

VoiceState& voiceState() { return state; }

void setVoiceDevices(std::function<std::unique_ptr<plat::WaveIn>()> capture, plat::WaveOutFactory* playback) {
    state.captureFactory = std::move(capture);
    state.playbackFactory = playback;
}

// A capture factory that throws a standard exception is treated like a failed bind: the caller
// gets an inert chat, never null.
std::unique_ptr<VoiceChat> createVoiceChat(plat::UdpSocketFactory* sockets) {
    if (!sockets) return std::make_unique<VoiceChat>();
    try {
        return std::make_unique<VoiceChat>(sockets, state.captureFactory ? state.captureFactory() : nullptr,
                                           state.playbackFactory);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return std::make_unique<VoiceChat>();
    }
}

void addVoicePeer(const std::string& address) {
    if (state.voiceChat) state.voiceChat->addPeer(address);
}

void removeVoicePeer(const std::string& address) {
    if (state.voiceChat) state.voiceChat->removePeer(address);
}
