/*
 * An IPv4 datagram socket that owns one descriptor, and the factory that hands out only sockets
 * that opened. A receive may block in one thread while another calls shutdown to end it.
 */
#pragma once
// UdpSocket over POSIX sockets.

#include <atomic>

#include "platform/UdpSocket.h"

namespace plat {

class PosixUdpSocket final : public UdpSocket {
public:
    PosixUdpSocket();  // check valid() afterwards
    ~PosixUdpSocket() override;
    PosixUdpSocket(const PosixUdpSocket&) = delete;
    PosixUdpSocket& operator=(const PosixUdpSocket&) = delete;

    bool valid() const { return fd_ >= 0; }
    bool bind(uint16_t port) override;
    bool setBroadcast(bool on) override;
    int sendTo(const uint8_t* data, size_t size, const SocketAddress& to) override;
    int receiveFrom(uint8_t* buffer, size_t capacity, SocketAddress& from) override;
    void shutdown() override;
    void close() override;
    uint16_t localPort() const override;

private:
    // Not atomic: close resets it, so no other thread may be using the socket by then.
    int fd_ = -1;
    std::atomic<bool> shutDown_{false};
};

class PosixUdpSocketFactory final : public UdpSocketFactory {
public:
    std::unique_ptr<UdpSocket> createSocket() override;
    std::vector<uint32_t> localAddresses() override;
};

}  // namespace plat
