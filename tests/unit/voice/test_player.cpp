/*
 * Checks WavePlayer against a null output device: what it prints on opening and closing, which
 * frames reach the device and how long close waits. The factory keeps a record of the devices it
 * opened, so samples and flags stay readable after the player has closed. With holding set,
 * samples stay queued until a test calls drain, which puts the pace of playback in the test's
 * hands.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/null/NullWave.h"
#include "voice/WavePlayer.h"

namespace {

std::vector<int16_t> frame(int16_t value, int samples = 960) { return std::vector<int16_t>(samples, value); }

TEST(WavePlayer, OpenLineWithAndWithoutDevice) {
    plat::NullWaveOutFactory factory;
    ::testing::internal::CaptureStdout();
    { WavePlayer player(factory); }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "open hWaveOut_: 1\nclose hWaveOut_: 1\n");

    factory.available = false;
    ::testing::internal::CaptureStdout();
    {
        WavePlayer player(factory);
        EXPECT_FALSE(player.hasDevice());
        player.play(frame(1));  // dropped: nothing keeps frames for a missing device
        player.close();
    }
    // The failure text has no line break, so the open line follows straight on. With no device
    // there is no close line, although close was called.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "waveOutOpen() failed wither error: no playback deviceopen hWaveOut_: 0\n");
}

TEST(WavePlayer, PlaysFramesInOrderAndIgnoresEmptyAndLateOnes) {
    plat::NullWaveOutFactory factory;
    ::testing::internal::CaptureStdout();
    WavePlayer player(factory);
    player.play(frame(1));
    player.play({});
    player.play(frame(2, 480));
    player.close();
    player.play(frame(3));
    player.close();  // a second close prints nothing
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "open hWaveOut_: 1\nclose hWaveOut_: 1\n");
    std::vector<int16_t> expected = frame(1);
    std::vector<int16_t> second = frame(2, 480);
    expected.insert(expected.end(), second.begin(), second.end());
    // 960 ones and then 480 twos: a frame need not be 960 samples long, and neither the empty
    // frame nor the one after close leaves a trace.
    EXPECT_EQ(factory.devices.at(0)->played, expected);
    EXPECT_TRUE(factory.devices.at(0)->closed);
}

TEST(WavePlayer, DeviceHoldingMoreThan200MsSkipsNewFrames) {
    plat::NullWaveOutFactory factory;
    factory.holding = true;
    ::testing::internal::CaptureStdout();
    WavePlayer player(factory);
    auto& device = *factory.devices.at(0);
    // The queue is measured before a frame is added. The eleventh finds exactly 200 ms and goes
    // in; the twelfth finds 220 ms and is skipped.
    for (int i = 0; i < 12; ++i) player.play(frame(static_cast<int16_t>(i)));
    // 10 frames make 200 ms, which still takes one more; then the queue is over.
    EXPECT_EQ(device.pendingSamples(), 11 * 960);
    EXPECT_EQ(device.played.size(), 11u * 960u);
    // Leaves 8 frames, or 160 ms, so the next one is taken again.
    device.drain(3 * 960);
    player.play(frame(99));
    EXPECT_EQ(device.played.back(), 99);
    // Far more than the 9 frames still queued, so close finds nothing to wait for.
    device.drain(1 << 20);
    player.close();
    ::testing::internal::GetCapturedStdout();
}

TEST(WavePlayer, CloseWaitsForTheQueueAtMostItsLengthAndHalfASecond) {
    struct Case { int drainPerStep; int expectedWaitMs; int clears; };
    // Three frames are 2880 samples, or 60 ms. At 480 samples a step they are gone after 6 steps
    // of 10 ms; if nothing drains, close waits 60 + 500 = 560 ms and then clears the queue once.
    const Case cases[] = {
        {0, 60 + 500, 1},   // a stalled device: give up, drop the rest
        {480, 60, 0},       // a device that plays on: 10 ms a step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drainPerStep);
        plat::NullWaveOutFactory factory;
        factory.holding = true;
        ::testing::internal::CaptureStdout();
        WavePlayer player(factory);
        auto record = factory.devices.at(0);
        for (int i = 0; i < 3; ++i) player.play(frame(1));  // 60 ms
        int waited = 0;
        // Replaces real sleeping: the waits are added up and the device moves on during each one,
        // so the test takes no time.
        player.setSleeper([&](int ms) {
            waited += ms;
            record->drain(c.drainPerStep);
        });
        // Closed by hand while waited still exists; it is declared after the player and would be
        // destroyed before it.
        player.close();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "open hWaveOut_: 1\nclose hWaveOut_: 1\n");
        EXPECT_EQ(waited, c.expectedWaitMs);
        EXPECT_EQ(record->clears, c.clears);
        EXPECT_EQ(record->pendingSamples(), 0);
        EXPECT_TRUE(record->closed);
        EXPECT_FALSE(player.hasDevice());
    }
}

TEST(WavePlayer, MovedFromPlayerNeverClosesTheDevice) {
    plat::NullWaveOutFactory factory;
    ::testing::internal::CaptureStdout();
    {
        std::vector<WavePlayer> players;
        WavePlayer first(factory);
        players.push_back(std::move(first));
        EXPECT_FALSE(first.hasDevice());
        first.play(frame(5));
        players.back().play(frame(6));
    }
    // One close line for two player objects: the device moved along with the vector's element, and
    // the emptied player had nothing to close. Its frame of fives was dropped too.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "open hWaveOut_: 1\nclose hWaveOut_: 1\n");
    EXPECT_EQ(factory.devices.at(0)->played, frame(6));
}

}  // namespace
