// The transport's receive thread against a socket that fails, and a forked
// child (the kind a message box runs in) that exits while the game runs.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "voice/VoiceChat.h"

namespace {

// Calls seen by every socket, in memory that a forked child shares.
struct SharedRecord {
    std::atomic<int> receives{0};
    std::atomic<int> shutdownsByParent{0};
    std::atomic<int> shutdownsByOthers{0};
    pid_t parent = 0;
};

class RecordingSocket : public plat::UdpSocket {
public:
    RecordingSocket(SharedRecord& record, bool failAtOnce) : record_(record), failAtOnce_(failAtOnce) {}
    ~RecordingSocket() override { close(); }
    bool bind(uint16_t) override { return true; }
    bool setBroadcast(bool) override { return true; }
    int sendTo(const uint8_t*, size_t size, const plat::SocketAddress&) override { return static_cast<int>(size); }
    int receiveFrom(uint8_t*, size_t, plat::SocketAddress&) override {
        record_.receives.fetch_add(1);
        if (failAtOnce_) return -1;
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [&] { return shutDown_; });
        return -1;
    }
    void shutdown() override {
        (::getpid() == record_.parent ? record_.shutdownsByParent : record_.shutdownsByOthers).fetch_add(1);
        std::lock_guard lock(mutex_);
        shutDown_ = true;
        cv_.notify_all();
    }
    void close() override {
        if (!closed_) shutdown();
        closed_ = true;
    }
    uint16_t localPort() const override { return 0; }

private:
    SharedRecord& record_;
    bool failAtOnce_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool shutDown_ = false;
    bool closed_ = false;
};

class RecordingFactory : public plat::UdpSocketFactory {
public:
    RecordingFactory(SharedRecord& record, bool failAtOnce) : record_(record), failAtOnce_(failAtOnce) {}
    std::unique_ptr<plat::UdpSocket> createSocket() override {
        return std::make_unique<RecordingSocket>(record_, failAtOnce_);
    }
    std::vector<uint32_t> localAddresses() override { return {}; }

private:
    SharedRecord& record_;
    bool failAtOnce_;
};

class TransportProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        void* memory = ::mmap(nullptr, sizeof(SharedRecord), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(memory, MAP_FAILED);
        record = new (memory) SharedRecord;
        record->parent = ::getpid();
        transport().reset();
        roomState().reset();
        voiceState().reset();
    }
    void TearDown() override {
        transport().reset();
        voiceState().reset();
        if (record) {
            record->~SharedRecord();
            ::munmap(record, sizeof(SharedRecord));
        }
    }
    SharedRecord* record = nullptr;
};

TEST_F(TransportProcessTest, AReceiveThatFailsAtOnceIsRetriedWithoutSpinning) {
    RecordingFactory factory(*record, true);
    setUdpSocketFactory(&factory);
    ASSERT_EQ(initNetwork(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    int receives = record->receives.load();
    // Waits of 1, 2, 4 ... 64 ms: about a dozen tries in 400 ms. A loop that
    // retries at once makes hundreds of thousands.
    EXPECT_GE(receives, 3) << "the thread still tries again";
    EXPECT_LE(receives, 40);
    auto before = std::chrono::steady_clock::now();
    stopNetwork();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2)) << "the stop still ends it";
}

TEST_F(TransportProcessTest, AForkedChildThatExitsLeavesTheSocketsToTheGame) {
    RecordingFactory factory(*record, false);
    setUdpSocketFactory(&factory);
    ASSERT_EQ(initNetwork(), 0);
    // Wait until the receive thread and the voice chat's receive task block in their receives.
    for (int i = 0; i < 500 && record->receives.load() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(record->receives.load(), 2);

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) std::exit(0);  // the static destructors run, as after an X error in a box
    // A child that joined a thread it does not have would hang: give it 10 s.
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 1000 && ended == 0; ++i) {
        ended = ::waitpid(child, &status, WNOHANG);
        if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the child did not end";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(record->shutdownsByOthers.load(), 0);
    EXPECT_EQ(record->shutdownsByParent.load(), 0);
    EXPECT_EQ(record->receives.load(), 2) << "the game's receives still wait";

    stopNetwork();
    EXPECT_GE(record->shutdownsByParent.load(), 2) << "the game itself shuts both sockets down";
    EXPECT_EQ(record->shutdownsByOthers.load(), 0);
}

}  // namespace
