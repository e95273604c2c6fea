/*
 * Checks the IPv4 text helpers and then the UDP socket over loopback. The fixture gives each test
 * a receiver bound to a free port and a sender that the test binds itself when it needs a known
 * source port. Receives that have to end through a shutdown run on a second thread and are awaited
 * with a deadline, so a hang shows up as a failed check.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/sdl/PosixUdpSocket.h"

using namespace plat;

TEST(Ipv4Text, ParsesOnlyDottedQuadsAndKnowsUnicast) {
    struct Case {
        const char* text;
        std::optional<uint32_t> ip;
        bool unicast;
    };
    const Case cases[] = {
        {"192.0.2.7", 0xC0000207u, true},
        {"127.0.0.1", 0x7F000001u, true},
        {"223.255.255.254", 0xDFFFFFFEu, true},
        {"0.0.0.0", 0u, false},
        {"0.0.0.9", 9u, false},
        {"255.255.255.255", 0xFFFFFFFFu, false},
        {"224.0.0.1", 0xE0000001u, false},
        {"240.0.0.1", 0xF0000001u, false},
        {"256.0.0.1", std::nullopt, false},
        {"1.2.3", std::nullopt, false},
        {"1.2.3.4.5", std::nullopt, false},
        {"01.2.3.4", std::nullopt, false},
        {"1.2.3.4 ", std::nullopt, false},
        {"", std::nullopt, false},
        {"host", std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseIpv4(c.text), c.ip) << c.text;
        if (c.ip) {
            EXPECT_EQ(isUnicastIpv4(*c.ip), c.unicast) << c.text;
            // The text must survive the round trip exactly, which works because each accepted
            // address has just one spelling.
            EXPECT_EQ(formatIpv4(*c.ip), c.text);
        }
    }
}

// Loopback only: nothing here leaves the machine or broadcasts.
class PosixUdpTest : public ::testing::Test {
protected:
    // The factory stands first because the two initialisers below call it, and members are built
    // in order of declaration.
    PosixUdpSocketFactory factory;
    std::unique_ptr<UdpSocket> rx = factory.createSocket();
    std::unique_ptr<UdpSocket> tx = factory.createSocket();
    void SetUp() override {
        ASSERT_TRUE(rx && tx);
        // Port 0 lets the system pick a free port, so runs side by side do not collide.
        ASSERT_TRUE(rx->bind(0));
        ASSERT_NE(rx->localPort(), 0);
    }
    SocketAddress rxAddress() { return {0x7F000001u, rx->localPort()}; }
};

TEST_F(PosixUdpTest, ReceiveReportsTheTrueLengthAndTheSender) {
    ASSERT_TRUE(tx->bind(0));
    std::vector<uint8_t> big(300);
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i);
    ASSERT_EQ(tx->sendTo(big.data(), big.size(), rxAddress()), 300);
    ASSERT_EQ(tx->sendTo(big.data(), 20, rxAddress()), 20);

    std::vector<uint8_t> buf(160, 0xEE);
    SocketAddress from;
    // The result is the datagram's full 300 bytes although only 160 fit, so a caller can notice
    // the truncation by comparing it with its buffer size.
    EXPECT_EQ(rx->receiveFrom(buf.data(), buf.size(), from), 300);
    // The fill value 0xEE is 238, so 159 here shows that the buffer was filled to its last byte.
    EXPECT_EQ(buf[159], 159);
    EXPECT_EQ(from, (SocketAddress{0x7F000001u, tx->localPort()}));
    // The 140 bytes that did not fit are gone; the next receive starts at the next datagram.
    EXPECT_EQ(rx->receiveFrom(buf.data(), buf.size(), from), 20);
}

TEST_F(PosixUdpTest, ShutdownWakesABlockedReceiveAndLaterCallsFail) {
    auto pending = std::async(std::launch::async, [&] {
        uint8_t buf[160];
        SocketAddress from;
        return rx->receiveFrom(buf, sizeof buf, from);
    });
    // Give the receive a moment to block; it must end either way.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    rx->shutdown();
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(pending.get(), -1);

    uint8_t buf[160] = {};
    SocketAddress from;
    // The shutdown is lasting: a receive begun afterwards fails at once rather than blocking.
    EXPECT_EQ(rx->receiveFrom(buf, sizeof buf, from), -1);
    EXPECT_EQ(rx->sendTo(buf, sizeof buf, rxAddress()), -1);  // no SIGPIPE either
    rx->close();
    EXPECT_EQ(rx->localPort(), 0);
    EXPECT_TRUE(tx->setBroadcast(true));
}

TEST_F(PosixUdpTest, AShutdownByAnotherProcessSharingTheSocketIsAnErrorNotAnEmptyDatagram) {
    // An empty datagram is a datagram: length 0, with its sender.
    ASSERT_TRUE(tx->bind(0));
    uint8_t buf[160] = {};
    SocketAddress from;
    ASSERT_EQ(tx->sendTo(buf, 0, rxAddress()), 0);
    // A return of 0 is therefore a success, and only -1 marks an error.
    EXPECT_EQ(rx->receiveFrom(buf, sizeof buf, from), 0);
    EXPECT_EQ(from, (SocketAddress{0x7F000001u, tx->localPort()}));

    // A forked child (one that shows a message box, say) shuts the shared socket down.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child works on its own copy of the object, so the parent's rx has no record of this
        // shutdown and must learn of it from the socket.
        rx->shutdown();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    auto pending = std::async(std::launch::async, [&] {
        uint8_t b[160];
        SocketAddress f;
        return rx->receiveFrom(b, sizeof b, f);
    });
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(pending.get(), -1);
}
