#pragma once
// In-memory UdpSocket for tests: every datagram sent is recorded, and a test
// hands datagrams to a bound socket as if they had arrived from the network.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/UdpSocket.h"

namespace plat {

class NullUdpNetwork;

struct NullDatagram {
    std::vector<uint8_t> bytes;
    SocketAddress peer;  // destination when sent, source when received
    int socketId = 0;    // which socket sent it
};

class NullUdpSocket final : public UdpSocket {
public:
    NullUdpSocket(NullUdpNetwork& network, int id);
    ~NullUdpSocket() override;

    bool bind(uint16_t port) override;
    bool setBroadcast(bool on) override;
    int sendTo(const uint8_t* data, size_t size, const SocketAddress& to) override;
    int receiveFrom(uint8_t* buffer, size_t capacity, SocketAddress& from) override;
    void shutdown() override;
    void close() override;
    uint16_t localPort() const override;

    int id() const { return id_; }
    bool broadcastEnabled() const;
    bool isShutDown() const;
    // Queue a datagram for the next receive.
    void inject(std::vector<uint8_t> bytes, SocketAddress from);
    // Block until every injected datagram has been taken and the receiver is
    // back waiting for the next one (so the previous one is fully handled).
    void waitUntilIdle();
    // True while some thread is blocked in receiveFrom.
    bool receiverWaiting() const;

private:
    NullUdpNetwork& network_;
    const int id_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<NullDatagram> inbox_;
    uint16_t port_ = 0;
    bool broadcast_ = false;
    bool shutDown_ = false;
    int waiting_ = 0;
};

class NullUdpNetwork final : public UdpSocketFactory {
public:
    std::unique_ptr<UdpSocket> createSocket() override;
    std::vector<uint32_t> localAddresses() override;

    // Switches for failure paths.
    bool failCreate = false;
    bool failBind = false;
    bool failSend = false;
    std::vector<uint32_t> addresses{0xC0000201u};  // 192.0.2.1

    std::vector<NullDatagram> sent() const;
    void clearSent();
    // The live socket bound to `port`, or none.
    NullUdpSocket* socketOnPort(uint16_t port) const;
    std::vector<NullUdpSocket*> sockets() const;

private:
    friend class NullUdpSocket;
    void record(NullDatagram d);
    // As the loopback interface does: a datagram to 127.0.0.1 reaches the
    // socket bound to its port, if any.
    void deliverLoopback(const uint8_t* data, size_t size, uint16_t toPort, uint16_t fromPort);
    void forget(NullUdpSocket* s);
    mutable std::mutex mutex_;
    std::vector<NullDatagram> sent_;
    std::vector<NullUdpSocket*> sockets_;
    int nextId_ = 1;
};

}  // namespace plat
