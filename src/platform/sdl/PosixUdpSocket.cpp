#include "platform/sdl/PosixUdpSocket.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace plat {

namespace {
sockaddr_in toSockaddr(const SocketAddress& a) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(a.port);
    sa.sin_addr.s_addr = htonl(a.ip);
    return sa;
}
}  // namespace

PosixUdpSocket::PosixUdpSocket() { fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0); }

PosixUdpSocket::~PosixUdpSocket() { close(); }

bool PosixUdpSocket::bind(uint16_t port) {
    if (fd_ < 0) return false;
    sockaddr_in sa = toSockaddr({kIpv4Any, port});
    return ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
}

bool PosixUdpSocket::setBroadcast(bool on) {
    if (fd_ < 0) return false;
    int value = on ? 1 : 0;
    return ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &value, sizeof value) == 0;
}

int PosixUdpSocket::sendTo(const uint8_t* data, size_t size, const SocketAddress& to) {
    if (fd_ < 0) return -1;
    sockaddr_in sa = toSockaddr(to);
    // MSG_NOSIGNAL: a send after shutdown must fail, not raise SIGPIPE.
    ssize_t n = ::sendto(fd_, data, size, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    return n < 0 ? -1 : static_cast<int>(n);
}

int PosixUdpSocket::receiveFrom(uint8_t* buffer, size_t capacity, SocketAddress& from) {
    if (fd_ < 0 || shutDown_) return -1;
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    // MSG_TRUNC: the result is the datagram's true length, so a long one is
    // recognised instead of being silently cut to the buffer.
    ssize_t n;
    do {
        n = ::recvfrom(fd_, buffer, capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(&sa), &len);
    } while (n < 0 && errno == EINTR && !shutDown_);
    if (n < 0 || shutDown_) return -1;
    // No datagram and no sender: the socket was shut down for reading (by
    // another process sharing it, since shutDown_ is not set here). Every
    // later receive returns at once the same way, so report it as the error it is.
    if (n == 0 && len == 0) return -1;
    from.ip = ntohl(sa.sin_addr.s_addr);
    from.port = ntohs(sa.sin_port);
    return static_cast<int>(n);
}

void PosixUdpSocket::shutdown() {
    shutDown_ = true;
    // On Linux this wakes a recvfrom blocked in another thread even on an
    // unconnected UDP socket (it reports ENOTCONN, which is expected here).
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

void PosixUdpSocket::close() {
    if (fd_ < 0) return;
    shutdown();
    ::close(fd_);
    fd_ = -1;
}

uint16_t PosixUdpSocket::localPort() const {
    if (fd_ < 0) return 0;
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
    return ntohs(sa.sin_port);
}

std::unique_ptr<UdpSocket> PosixUdpSocketFactory::createSocket() {
    auto socket = std::make_unique<PosixUdpSocket>();
    if (!socket->valid()) return nullptr;
    return socket;
}

std::vector<uint32_t> PosixUdpSocketFactory::localAddresses() {
    std::vector<uint32_t> result;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return result;
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET) continue;
        uint32_t ip = ntohl(reinterpret_cast<sockaddr_in*>(it->ifa_addr)->sin_addr.s_addr);
        if ((ip >> 24) == 127) continue;
        result.push_back(ip);
    }
    ::freeifaddrs(list);
    return result;
}

}  // namespace plat
