#include "platform/null/NullUdpSocket.h"

#include <algorithm>
#include <cstring>

namespace plat {

NullUdpSocket::NullUdpSocket(NullUdpNetwork& network, int id) : network_(network), id_(id) {}

NullUdpSocket::~NullUdpSocket() {
    // Wakes a blocked receiver first, then leaves the network's list. forget waits for the network
    // mutex, so a loopback delivery already under way finishes before the members go.
    shutdown();
    network_.forget(this);
}

bool NullUdpSocket::bind(uint16_t port) {
    if (network_.failBind) return false;
    std::lock_guard lock(mutex_);
    // Port 0 asks for a free port, and the id makes it distinct: the first socket has id 1 and
    // gets 40001.
    port_ = port == 0 ? static_cast<uint16_t>(40000 + id_) : port;
    return true;
}

bool NullUdpSocket::setBroadcast(bool on) {
    std::lock_guard lock(mutex_);
    broadcast_ = on;
    return true;
}

int NullUdpSocket::sendTo(const uint8_t* data, size_t size, const SocketAddress& to) {
    {
        std::lock_guard lock(mutex_);
        if (shutDown_) return -1;
        // Like a real socket, the limited broadcast needs the flag.
        if (to.ip == kIpv4Broadcast && !broadcast_) return -1;
    }
    if (network_.failSend) return -1;
    network_.record({std::vector<uint8_t>(data, data + size), to, id_});
    // Port 0 is excluded because unbound sockets report port 0 and would match it. A socket may
    // send to itself, since its mutex is free again here.
    if (to.ip == 0x7F000001u && to.port != 0) network_.deliverLoopback(data, size, to.port, localPort());
    return static_cast<int>(size);
}

int NullUdpSocket::receiveFrom(uint8_t* buffer, size_t capacity, SocketAddress& from) {
    std::unique_lock lock(mutex_);
    // The count and the notification let waitUntilIdle see that the receiver is back, which an
    // empty inbox alone would not prove.
    ++waiting_;
    cv_.notify_all();
    cv_.wait(lock, [&] { return shutDown_ || !inbox_.empty(); });
    --waiting_;
    // Shutdown wins over queued datagrams: whatever is still in the inbox is not delivered.
    if (shutDown_) return -1;
    NullDatagram d = std::move(inbox_.front());
    inbox_.pop_front();
    cv_.notify_all();
    if (!d.bytes.empty()) std::memcpy(buffer, d.bytes.data(), std::min(capacity, d.bytes.size()));
    from = d.peer;
    return static_cast<int>(d.bytes.size());
}

void NullUdpSocket::shutdown() {
    std::lock_guard lock(mutex_);
    shutDown_ = true;
    cv_.notify_all();
}

void NullUdpSocket::close() { shutdown(); }

uint16_t NullUdpSocket::localPort() const {
    std::lock_guard lock(mutex_);
    return port_;
}

bool NullUdpSocket::broadcastEnabled() const {
    std::lock_guard lock(mutex_);
    return broadcast_;
}

bool NullUdpSocket::isShutDown() const {
    std::lock_guard lock(mutex_);
    return shutDown_;
}

void NullUdpSocket::inject(std::vector<uint8_t> bytes, SocketAddress from) {
    std::lock_guard lock(mutex_);
    inbox_.push_back({std::move(bytes), from, 0});
    cv_.notify_all();
}

void NullUdpSocket::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    // Shutdown also ends this wait, since a receiver that has left would otherwise never satisfy
    // the second condition.
    cv_.wait(lock, [&] { return shutDown_ || (inbox_.empty() && waiting_ > 0); });
}

bool NullUdpSocket::receiverWaiting() const {
    std::lock_guard lock(mutex_);
    return waiting_ > 0;
}

std::unique_ptr<UdpSocket> NullUdpNetwork::createSocket() {
    if (failCreate) return nullptr;
    std::lock_guard lock(mutex_);
    auto socket = std::make_unique<NullUdpSocket>(*this, nextId_++);
    // The list holds plain pointers while the caller owns the socket; the socket's destructor
    // removes its entry through forget.
    sockets_.push_back(socket.get());
    return socket;
}

std::vector<uint32_t> NullUdpNetwork::localAddresses() { return addresses; }

std::vector<NullDatagram> NullUdpNetwork::sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

void NullUdpNetwork::clearSent() {
    std::lock_guard lock(mutex_);
    sent_.clear();
}

NullUdpSocket* NullUdpNetwork::socketOnPort(uint16_t port) const {
    std::lock_guard lock(mutex_);
    for (NullUdpSocket* s : sockets_)
        if (s->localPort() == port) return s;
    return nullptr;
}

std::vector<NullUdpSocket*> NullUdpNetwork::sockets() const {
    std::lock_guard lock(mutex_);
    return sockets_;
}

void NullUdpNetwork::record(NullDatagram d) {
    std::lock_guard lock(mutex_);
    sent_.push_back(std::move(d));
}

void NullUdpNetwork::deliverLoopback(const uint8_t* data, size_t size, uint16_t toPort, uint16_t fromPort) {
    // Under the network's mutex, so the receiving socket cannot go meanwhile.
    std::lock_guard lock(mutex_);
    for (NullUdpSocket* s : sockets_) {
        if (s->localPort() != toPort) continue;
        s->inject(std::vector<uint8_t>(data, data + size), {0x7F000001u, fromPort});
        return;
    }
}

void NullUdpNetwork::forget(NullUdpSocket* s) {
    std::lock_guard lock(mutex_);
    sockets_.erase(std::remove(sockets_.begin(), sockets_.end(), s), sockets_.end());
}

}  // namespace plat
