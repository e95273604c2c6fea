#pragma once
// A running transport over the in-memory socket backend, with helpers to
// deliver datagrams to its receive thread and to read what it sent.

#include <gtest/gtest.h>

#include <vector>

#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "platform/null/NullUdpSocket.h"
#include "voice/VoiceChat.h"

constexpr int32_t kRoom = 42;

inline uint32_t ip(const char* text) { return *plat::parseIpv4(text); }

class NetTest : public ::testing::Test {
protected:
    plat::NullUdpNetwork net;

    void SetUp() override {
        transport().reset();
        roomState().reset();
        voiceState().reset();
        messageStats().reset();
        setUdpSocketFactory(&net);
        ASSERT_EQ(initNetwork(), 0);
        roomState().roomId = kRoom;
    }
    void TearDown() override {
        transport().reset();
        roomState().reset();
        voiceState().reset();
    }

    plat::NullUdpSocket& receiver() { return *net.socketOnPort(kGamePort); }

    // Hands raw bytes to the receive thread and waits until it has dealt with them.
    void deliverBytes(std::vector<uint8_t> bytes, const char* from = "192.0.2.11") {
        receiver().inject(std::move(bytes), {ip(from), 5555});
        receiver().waitUntilIdle();
    }
    void deliver(const GamePacket& p, const char* from = "192.0.2.11") {
        PacketBytes b = encodePacket(p);
        deliverBytes({b.begin(), b.end()}, from);
    }

    // Datagrams sent so far, decoded; `type` -1 for every type.
    std::vector<std::pair<GamePacket, plat::SocketAddress>> sentPackets(int type = -1) {
        std::vector<std::pair<GamePacket, plat::SocketAddress>> out;
        for (const plat::NullDatagram& d : net.sent()) {
            std::optional<GamePacket> p = decodePacket(d.bytes.data(), d.bytes.size());
            if (p && (type < 0 || p->type == type)) out.push_back({*p, d.peer});
        }
        return out;
    }
};
