#pragma once
// The game transport: 160-byte game messages over UDP port 1337 between the
// players of a room, peer to peer. A receive thread checks every datagram and
// files it in one of 32 bounded per-type queues; the main thread drains them
// with popPacket and sends with sendToPeers, sendDelayed and sendReliable.
//
// Locks: queueMutex guards the queues; sendMutex guards the send buffer, the
// send socket and the peer slots. A thread that needs both takes queueMutex
// first. The pending-send list belongs to the main thread.

#include <array>
#include <atomic>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <sys/types.h>

#include "net/GamePacket.h"
#include "platform/UdpSocket.h"

class VoiceChat;

constexpr uint16_t kGamePort = 1337;
constexpr size_t kQueueLimit = 128;
constexpr int kReliableTries = 5;

struct QueuedPacket {
    GamePacket packet;
    std::string address;  // the sender's IPv4 address as dotted text
};

// Where the player of one slot is reached.
struct PeerSlot {
    plat::SocketAddress address{plat::kIpv4Any, kGamePort};
    bool active = false;
};

struct PendingSend {
    GamePacket packet;
    float timer = 0.0f;
    bool targeted = false;
    int targetSlot = 0;
    int triesLeft = 0;
};

struct TransportState {
    plat::UdpSocketFactory* socketFactory = nullptr;
    std::unique_ptr<plat::UdpSocket> sendSocket;
    std::unique_ptr<plat::UdpSocket> receiveSocket;
    std::unique_ptr<VoiceChat> voiceChat;

    std::mutex queueMutex;
    std::array<std::deque<QueuedPacket>, kQueueCount> queues;

    std::mutex sendMutex;
    PacketBytes sendBuffer{};
    std::array<PeerSlot, 4> peerSlots{};

    PacketBytes receiveBuffer{};  // receive thread only
    std::list<PendingSend> pendingSends;  // main thread only
    plat::SocketAddress broadcastAddress{plat::kIpv4Broadcast, kGamePort};

    std::atomic<bool> running{false};
    std::thread receiveThread;
    bool started = false;
    // The process that opened the sockets. A forked child shares them (a
    // message box is shown from one) and must never shut them down.
    pid_t ownerPid = 0;

    TransportState() = default;
    TransportState(const TransportState&) = delete;
    TransportState& operator=(const TransportState&) = delete;
    ~TransportState();
    // Stops a running transport and returns to the state at program start
    // (the socket factory is forgotten too).
    void reset();
};
TransportState& transport();

// The backend every socket comes from; set once before initNetwork.
void setUdpSocketFactory(plat::UdpSocketFactory* factory);

// 0 on success; 1 when no socket backend is available (then there are no
// sockets and no receive thread, sends fail and nothing is received).
int initNetwork();
void stopNetwork();

// The 160 bytes once to every active peer slot; false when a send failed.
bool sendToPeers(const GamePacket& packet);
void sendDelayed(float delay, const GamePacket& packet);
void sendReliable(int slot, GamePacket packet);
// Once per frame with the frame's seconds: acknowledgements, then due sends.
void pumpPendingSends(float dt);
// To 255.255.255.255:1337, whatever the peer slots say.
bool sendBroadcast(const GamePacket& packet);

size_t packetQueueSize(int type);
// The oldest entry; a zero packet and an empty address when there is none.
// A type outside 0..31 reads type 0.
QueuedPacket popPacket(int type);

void resetPeerSlots();
void clearPacketQueues();
// One type's receive queue only; a type outside 0..31 clears nothing.
void clearPacketQueue(int type);
GamePacket makeAckPacket(int32_t ackId);

// Peer slot changes of the room layer (under sendMutex).
void activatePeerSlot(int slot, uint32_t ip);
void deactivatePeerSlot(int slot);
PeerSlot peerSlot(int slot);

// One receive, check and file; the receive thread's step. False when the
// receive itself failed (the thread then waits a little before the next).
bool receivePacket();
