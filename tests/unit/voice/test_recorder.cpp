/*
 * Drives Recorder through a null capture device and follows its ring of buffers. While recording,
 * one buffer is the spare and the others are queued at the device; an arriving frame queues the
 * spare, and the buffer after it is handed to the callback and becomes the new spare. The device's
 * deliver runs the callback before it returns, so results can be checked on the next line without
 * waiting.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/null/NullWave.h"
#include "voice/Recorder.h"

namespace {

struct RecorderFixture : ::testing::Test {
    plat::NullWaveIn* device = nullptr;
    std::unique_ptr<Recorder> recorder;
    std::vector<int> handedOn;        // buffer index of each frame handed on
    std::vector<int16_t> lastFrame;

    void SetUp() override {
        auto owned = std::make_unique<plat::NullWaveIn>();
        // Taken before ownership moves to the recorder, and valid just as long as the recorder
        // keeps the device.
        device = owned.get();
        recorder = std::make_unique<Recorder>(std::move(owned));
        // The callback receives a reference to one of the recorder's own buffers, so comparing
        // addresses tells which place in the ring it has.
        recorder->setCallback([this](std::vector<int16_t>& frame) {
            for (int i = 0; i < Recorder::kBufferCount; ++i)
                if (&frame == &recorder->buffer(i)) handedOn.push_back(i);
            // A copy, because the buffer is filled again when the ring comes round.
            lastFrame = frame;
        });
    }
    bool deliver(int16_t value, int count = Recorder::kBufferSamples) {
        std::vector<int16_t> samples(static_cast<size_t>(count), value);
        return device->deliver(samples.data(), count);
    }
    int queuedCount() const {
        int n = 0;
        for (int i = 0; i < Recorder::kBufferCount; ++i) n += recorder->isQueued(i) ? 1 : 0;
        return n;
    }
};

TEST_F(RecorderFixture, RingQueuesTheSpareAndHandsOnTheBufferAfterIt) {
    ASSERT_TRUE(recorder->hasDevice());
    EXPECT_TRUE(deliver(9));  // before start the device's frames are not ours
    EXPECT_TRUE(handedOn.empty());

    recorder->start();
    EXPECT_EQ(recorder->spareIndex(), 4);
    EXPECT_EQ(queuedCount(), 4);
    EXPECT_FALSE(recorder->isQueued(4));

    struct Step { int queues, handsOn; };
    // The first frame queues 4 and hands on 0, the second queues 0 and hands on 1. After five
    // frames the ring is round, so the last two steps repeat the first two.
    const Step steps[] = {{4, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {0, 1}};
    int16_t value = 1;
    for (const Step& s : steps) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(deliver(value));
        // The sample value starts at 1 and rises by one per frame, so it is also the number of
        // frames delivered so far.
        ASSERT_EQ(handedOn.size(), static_cast<size_t>(value));
        EXPECT_EQ(handedOn.back(), s.handsOn);
        EXPECT_TRUE(recorder->isQueued(s.queues));
        EXPECT_FALSE(recorder->isQueued(s.handsOn));
        EXPECT_EQ(recorder->spareIndex(), s.handsOn);
        EXPECT_EQ(queuedCount(), 4);
        EXPECT_EQ(lastFrame, std::vector<int16_t>(Recorder::kBufferSamples, value));
        ++value;
    }
}

TEST_F(RecorderFixture, HeldMutexSkipsTheFrameAndKeepsTheIndex) {
    recorder->start();
    ASSERT_TRUE(deliver(1));
    {
        // The frame arrives on this same thread, so a recorder that waited for the mutex would
        // hang here. It gives up the frame instead.
        std::lock_guard lock(recorder->mutex());
        EXPECT_TRUE(deliver(2));
    }
    EXPECT_EQ(handedOn, std::vector<int>{0});
    EXPECT_EQ(recorder->spareIndex(), 0);
    ASSERT_TRUE(deliver(3));
    // Buffer 1 is next, as if frame 2 had never come, and it holds the samples of frame 3.
    EXPECT_EQ(handedOn, (std::vector<int>{0, 1}));
    EXPECT_EQ(lastFrame[0], 3);
}

TEST_F(RecorderFixture, ShortFrameLeavesNoStaleSamples) {
    recorder->start();
    for (int16_t v = 1; v <= 5; ++v) ASSERT_TRUE(deliver(v));  // buffer 0 now holds frame 1
    ASSERT_TRUE(deliver(6, 100));
    EXPECT_EQ(handedOn.back(), 0);
    // Buffer 0 was full of ones from the first frame. After 100 sixes the rest has to be zero, or
    // old sound would be sent again.
    std::vector<int16_t> expected(Recorder::kBufferSamples, 0);
    std::fill(expected.begin(), expected.begin() + 100, int16_t{6});
    EXPECT_EQ(lastFrame, expected);
}

TEST_F(RecorderFixture, StopEndsTheHandOnAndStartResumesTheRing) {
    recorder->start();
    ASSERT_TRUE(deliver(1));
    recorder->stop();
    EXPECT_FALSE(recorder->isRecording());
    ASSERT_TRUE(deliver(2));
    EXPECT_EQ(handedOn.size(), 1u);
    recorder->start();
    ASSERT_TRUE(deliver(3));
    // Buffer 0 both times: a new start lays out the ring from the beginning, where carrying on
    // would have given 1.
    EXPECT_EQ(handedOn, (std::vector<int>{0, 0}));
}

TEST(Recorder, WithoutMicrophoneItSaysWhyAndNeverProducesAFrame) {
    struct Case { bool listsNone; bool nullDevice; const char* out; };
    const Case cases[] = {
        {false, false, "Recorder::initialize() failed : no capture device\n"},
        {true, false, "Recorder::initialize() failed : no capture device\nComputer has no default microphone\n"},
        {false, true, "Recorder::initialize() failed : no capture device\nComputer has no default microphone\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        auto owned = std::make_unique<plat::NullWaveIn>();
        plat::NullWaveIn* device = owned.get();
        owned->available = false;
        owned->listsNone = c.listsNone;
        // Stands for having no device object at all. From here device dangles, which is why it is
        // used below just when nullDevice is false.
        if (c.nullDevice) owned.reset();
        ::testing::internal::CaptureStdout();
        Recorder recorder(std::move(owned));
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.out);
        int frames = 0;
        recorder.setCallback([&frames](std::vector<int16_t>&) { ++frames; });
        recorder.start();
        EXPECT_FALSE(recorder.hasDevice());
        EXPECT_FALSE(recorder.isRecording());
        if (!c.nullDevice) {
            int16_t samples[Recorder::kBufferSamples] = {};
            EXPECT_FALSE(device->deliver(samples, Recorder::kBufferSamples));
        }
        EXPECT_EQ(frames, 0);
    }
}

TEST(Recorder, LongErrorTextIsCut) {
    auto owned = std::make_unique<plat::NullWaveIn>();
    owned->available = false;
    owned->error = std::string(300, 'e');
    ::testing::internal::CaptureStdout();
    Recorder recorder(std::move(owned));
    // The limit of 256 applies to the error text alone; the prefix before it and the line break
    // after it are kept whole.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Recorder::initialize() failed : " + std::string(256, 'e') + "\n");
}

TEST(Recorder, DestructionClosesTheDevice) {
    // Notes a call of close in a variable that outlives the device. A call from the base class's
    // destructor would not reach this override, so the flag shows that the recorder itself closed
    // the device.
    struct Tracked : plat::NullWaveIn {
        bool* closed;
        explicit Tracked(bool* c) : closed(c) {}
        void close() override {
            *closed = true;
            NullWaveIn::close();
        }
    };
    bool closed = false;
    auto recorder = std::make_unique<Recorder>(std::make_unique<Tracked>(&closed));
    // Started first, so that destruction happens in the middle of recording.
    recorder->start();
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_FALSE(closed);
    recorder.reset();
    EXPECT_TRUE(closed);
}

}  // namespace
