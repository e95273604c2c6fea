#include "net/GameTransport.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/Random.h"
#include "net/GameMessages.h"
#include "net/PlayerSlots.h"
#include "voice/VoiceChat.h"

namespace {

TransportState state;

bool validSlot(int slot) { return slot >= 0 && slot < 4; }

// Caller holds sendMutex.
int sendLocked(const GamePacket& packet, const plat::SocketAddress& to) {
    state.sendBuffer = encodePacket(packet);
    if (!state.sendSocket) return -1;
    return state.sendSocket->sendTo(state.sendBuffer.data(), state.sendBuffer.size(), to);
}

// Whether `address` (dotted text) is that of the peer slot a reliable send goes to.
bool sentTo(const PendingSend& send, const std::string& address) {
    std::lock_guard lock(state.sendMutex);
    if (!validSlot(send.targetSlot)) return false;
    const PeerSlot& peer = state.peerSlots[send.targetSlot];
    return peer.active && plat::formatIpv4(peer.address.ip) == address;
}

bool sendToSlot(int slot, const GamePacket& packet) {
    std::lock_guard lock(state.sendMutex);
    if (!validSlot(slot) || !state.peerSlots[slot].active) return false;
    return sendLocked(packet, state.peerSlots[slot].address) >= 0;
}

void receiveLoop() {
    ::pthread_setname_np(::pthread_self(), "net-receive");  // for tools that list threads
    int failures = 0;
    while (state.running) {
        if (receivePacket()) {
            failures = 0;
            continue;
        }
        // A socket that fails at once every time (shut down under us) would
        // spin a core: wait longer after each failure in a row, up to 64 ms.
        failures = std::min(failures + 1, 7);
        std::this_thread::sleep_for(std::chrono::milliseconds(1 << (failures - 1)));
    }
    resetPeerSlots();
    clearPacketQueues();
}

// What a forked child leaves untouched on its way out; kept reachable, never freed.
struct Abandoned {
    std::unique_ptr<plat::UdpSocket> sendSocket, receiveSocket;
    std::unique_ptr<VoiceChat> voiceChat;
    std::thread receiveThread;
};
// volatile: the store must stay although nothing reads it back.
Abandoned* volatile abandoned = nullptr;

}  // namespace

TransportState::~TransportState() {
    if (ownerPid != 0 && ownerPid != ::getpid()) {
        // A forked child exiting: the sockets and the thread are the
        // parent's, and a shutdown here would shut them for the parent too.
        abandoned = new Abandoned{std::move(sendSocket), std::move(receiveSocket), std::move(voiceChat),
                                  std::move(receiveThread)};
        return;
    }
    // A thread still running at exit would terminate the program.
    if (receiveThread.joinable()) {
        running = false;
        if (receiveSocket) receiveSocket->shutdown();
        receiveThread.join();
    }
}

void TransportState::reset() {
    stopNetwork();
    socketFactory = nullptr;
    {
        std::lock_guard lock(queueMutex);
        for (auto& q : queues) q.clear();
    }
    {
        std::lock_guard lock(sendMutex);
        sendBuffer.fill(0);
        peerSlots = {};
    }
    receiveBuffer.fill(0);
    pendingSends.clear();
    broadcastAddress = {plat::kIpv4Broadcast, kGamePort};
    started = false;
}

TransportState& transport() { return state; }

void setUdpSocketFactory(plat::UdpSocketFactory* factory) { state.socketFactory = factory; }

int initNetwork() {
    if (state.started) return 0;
    // Voice never stops the game: a voice chat that cannot start stands inert.
    state.voiceChat = createVoiceChat(state.socketFactory);
    voiceState().voiceChat = state.voiceChat.get();
    {
        std::lock_guard lock(state.queueMutex);
        for (auto& q : state.queues) q.clear();
    }
    resetPeerSlots();
    if (!state.socketFactory) return 1;
    state.started = true;
    state.ownerPid = ::getpid();

    state.sendSocket = state.socketFactory->createSocket();
    state.receiveSocket = state.socketFactory->createSocket();
    if (state.sendSocket) state.sendSocket->setBroadcast(true);
    if (!state.receiveSocket || !state.receiveSocket->bind(kGamePort))
        std::fprintf(stderr, "UDP port %u could not be bound: no game messages will be received\n",
                     static_cast<unsigned>(kGamePort));
    state.broadcastAddress = {plat::kIpv4Broadcast, kGamePort};

    if (state.receiveSocket) {
        state.running = true;
        state.receiveThread = std::thread(receiveLoop);
    }
    return 0;
}

void stopNetwork() {
    voiceState().voiceChat = nullptr;
    state.voiceChat.reset();
    state.running = false;
    // Shut down first: that wakes the receive blocked in the other thread;
    // the handles are closed only once that thread has let go of them.
    if (state.sendSocket) state.sendSocket->shutdown();
    if (state.receiveSocket) state.receiveSocket->shutdown();
    if (state.receiveThread.joinable()) {
        state.receiveThread.join();
    } else {
        resetPeerSlots();
        clearPacketQueues();
    }
    {
        std::lock_guard lock(state.sendMutex);
        if (state.sendSocket) state.sendSocket->close();
        state.sendSocket.reset();
    }
    if (state.receiveSocket) state.receiveSocket->close();
    state.receiveSocket.reset();
    state.started = false;
    state.ownerPid = 0;
}

bool receivePacket() {
    plat::SocketAddress from;
    int length = state.receiveSocket
                     ? state.receiveSocket->receiveFrom(state.receiveBuffer.data(),
                                                        state.receiveBuffer.size(), from)
                     : -1;
    if (length < 0) return false;
    // Only the true length counts: a short datagram would leave stale bytes
    // of the previous one in the buffer, and a long one is cut by the copy.
    if (static_cast<size_t>(length) != kPacketSize) {
        messageStats().wrongLength.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    std::optional<GamePacket> packet = decodePacket(state.receiveBuffer.data(), kPacketSize);
    if (!packet) {
        messageStats().badEnvelope.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    if (!isAcceptablePacket(*packet)) return true;

    std::lock_guard lock(state.queueMutex);
    auto& queue = state.queues[static_cast<size_t>(packet->type)];
    if (queue.size() >= kQueueLimit) return true;  // dropped and not acknowledged
    queue.push_back({*packet, plat::formatIpv4(from.ip)});
    if (packet->ackId != 0) sendToPeers(makeAckPacket(packet->ackId));
    return true;
}

bool sendToPeers(const GamePacket& packet) {
    std::lock_guard lock(state.sendMutex);
    bool ok = true;
    bool encoded = false;
    for (const PeerSlot& peer : state.peerSlots) {
        if (!peer.active) continue;
        if (!encoded) {
            state.sendBuffer = encodePacket(packet);
            encoded = true;
        }
        if (!state.sendSocket ||
            state.sendSocket->sendTo(state.sendBuffer.data(), state.sendBuffer.size(), peer.address) < 0)
            ok = false;
    }
    return ok;
}

void sendDelayed(float delay, const GamePacket& packet) {
    state.pendingSends.push_back({packet, delay, false, 0, 0});
}

void sendReliable(int slot, GamePacket packet) {
    // Id 0 asks for no acknowledgement: such a send would always go out five
    // times and be taken five times.
    do packet.ackId = rand15();
    while (packet.ackId == 0);
    state.pendingSends.push_back({packet, 1.0f, true, slot, kReliableTries});
}

void pumpPendingSends(float dt) {
    const int32_t room = roomState().roomId;
    while (packetQueueSize(static_cast<int>(PacketType::Ack)) > 0) {
        QueuedPacket q = popPacket(static_cast<int>(PacketType::Ack));
        if (q.packet.roomId != room) continue;
        std::optional<AckMsg> ack = decodeAck(q.packet);
        // No acknowledgement carries id 0 (nothing asks for one), so such an
        // Ack must not cancel a delayed send, whose id is 0.
        if (!ack || ack->ackId == 0) continue;
        for (auto it = state.pendingSends.begin(); it != state.pendingSends.end(); ++it) {
            // Only the peer a send went to can acknowledge it.
            if (it->packet.ackId == ack->ackId && it->targeted && sentTo(*it, q.address)) {
                state.pendingSends.erase(it);
                break;
            }
        }
    }

    for (auto it = state.pendingSends.begin(); it != state.pendingSends.end();) {
        it->timer -= dt;
        if (it->timer > 0.0f) {
            ++it;
            continue;
        }
        if (!it->targeted) {
            sendToPeers(it->packet);
            it = state.pendingSends.erase(it);
            continue;
        }
        sendToSlot(it->targetSlot, it->packet);
        it->triesLeft -= 1;
        it->timer = 1.0f;
        if (it->triesLeft <= 0)
            it = state.pendingSends.erase(it);
        else
            ++it;
    }
}

bool sendBroadcast(const GamePacket& packet) {
    std::lock_guard lock(state.sendMutex);
    return sendLocked(packet, state.broadcastAddress) >= 0;
}

size_t packetQueueSize(int type) {
    if (type < 0 || type >= kQueueCount) type = 0;
    std::lock_guard lock(state.queueMutex);
    return state.queues[static_cast<size_t>(type)].size();
}

QueuedPacket popPacket(int type) {
    if (type < 0 || type >= kQueueCount) type = 0;
    std::lock_guard lock(state.queueMutex);
    auto& queue = state.queues[static_cast<size_t>(type)];
    if (queue.empty()) return {};
    QueuedPacket q = std::move(queue.front());
    queue.pop_front();
    return q;
}

void resetPeerSlots() {
    std::lock_guard lock(state.sendMutex);
    for (PeerSlot& peer : state.peerSlots) peer = PeerSlot{};
}

void clearPacketQueues() {
    {
        std::lock_guard lock(state.queueMutex);
        for (auto& q : state.queues) q.clear();
    }
    state.pendingSends.clear();
}

void clearPacketQueue(int type) {
    if (type < 0 || type >= static_cast<int>(kQueueCount)) return;
    std::lock_guard lock(state.queueMutex);
    state.queues[static_cast<size_t>(type)].clear();
}

GamePacket makeAckPacket(int32_t ackId) { return makeGamePacket(roomState().roomId, AckMsg{ackId}); }

void activatePeerSlot(int slot, uint32_t ip) {
    if (!validSlot(slot)) return;
    std::lock_guard lock(state.sendMutex);
    state.peerSlots[slot] = {{ip, kGamePort}, true};
}

void deactivatePeerSlot(int slot) {
    if (!validSlot(slot)) return;
    std::lock_guard lock(state.sendMutex);
    state.peerSlots[slot] = PeerSlot{};
}

PeerSlot peerSlot(int slot) {
    if (!validSlot(slot)) return {};
    std::lock_guard lock(state.sendMutex);
    return state.peerSlots[slot];
}
