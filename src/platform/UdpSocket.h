#pragma once
// IPv4 datagram sockets. The game talks to its peers through this interface;
// the real backend wraps POSIX sockets, the null backend is an in-memory fake
// that tests drive.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// An IPv4 address and port, both in host byte order.
struct SocketAddress {
    uint32_t ip = 0;
    uint16_t port = 0;
    bool operator==(const SocketAddress&) const = default;
};

constexpr uint32_t kIpv4Any = 0x00000000u;
constexpr uint32_t kIpv4Broadcast = 0xFFFFFFFFu;

// Strict dotted-quad text ("192.0.2.7"); nothing for anything else.
std::optional<uint32_t> parseIpv4(const std::string& text);
std::string formatIpv4(uint32_t ip);
// An address one host can be sent to: not 0.0.0.0/8 ("this network"), not
// multicast, not the reserved block that holds 255.255.255.255.
bool isUnicastIpv4(uint32_t ip);

class UdpSocket {
public:
    virtual ~UdpSocket() = default;
    // Bind to every local address; port 0 lets the system pick one.
    virtual bool bind(uint16_t port) = 0;
    virtual bool setBroadcast(bool on) = 0;
    // Bytes sent, or -1.
    virtual int sendTo(const uint8_t* data, size_t size, const SocketAddress& to) = 0;
    // Blocks for one datagram. Returns its true length, which may exceed
    // `capacity` (only `capacity` bytes are copied), or -1 on an error or once
    // the socket has been shut down.
    virtual int receiveFrom(uint8_t* buffer, size_t capacity, SocketAddress& from) = 0;
    // Wakes a receive blocked in another thread; later receives fail at once.
    virtual void shutdown() = 0;
    virtual void close() = 0;
    // The bound port, 0 when unbound.
    virtual uint16_t localPort() const = 0;
};

class UdpSocketFactory {
public:
    virtual ~UdpSocketFactory() = default;
    // Nothing when no socket can be created.
    virtual std::unique_ptr<UdpSocket> createSocket() = 0;
    // The host's own IPv4 addresses (loopback left out).
    virtual std::vector<uint32_t> localAddresses() = 0;
};

}  // namespace plat
