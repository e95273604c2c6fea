/*
 * Drives the SDL capture and playback devices without sound hardware, through files in a temporary
 * directory. The fixture points SDL at those files by environment variables, which SDL reads when
 * its audio subsystem starts, so audio has to be fully shut down between tests. Capture tests
 * write the input file before opening the device and collect frames from the audio thread. The
 * playback test closes its device before it reads the output file.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/SdlWave.h"

namespace {

// SDL's disk driver reads capture from one file and writes playback to
// another, at real-time pace.
class SdlWaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here leaves dir_ empty, and TearDown, which still runs, takes that as the sign
        // that there is nothing to undo.
        if (SDL_WasInit(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "SDL audio runs already: its driver is chosen";
        // An earlier silent-output fallback may have pinned the dummy driver.
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        // The process id keeps test runs on the same machine out of each other's files.
        dir_ = std::filesystem::temp_directory_path() / ("ts_wave_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        input_ = (dir_ / "in.raw").string();
        output_ = (dir_ / "out.raw").string();
        // The caller's own driver choice is kept so that TearDown can put it back; an empty
        // optional means that the variable was not set.
        if (const char* d = std::getenv("SDL_AUDIODRIVER")) driver_ = d;
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILEIN", input_.c_str(), 1);
        setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
    }
    void TearDown() override {
        if (dir_.empty()) return;
        // SDL counts the users of its audio subsystem. A leftover reference would also keep the
        // current driver in place for the next test.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "a device kept its reference on SDL audio";
        if (driver_) setenv("SDL_AUDIODRIVER", driver_->c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILEIN");
        unsetenv("SDL_DISKAUDIOFILE");
        std::filesystem::remove_all(dir_);
    }
    static std::vector<int16_t> pattern(int count) {
        std::vector<int16_t> s(static_cast<size_t>(count));
        // Values run from 1 to 20000 and are never 0, so silence cannot match them. They repeat
        // only after 20000 samples: index 541 gives 20017 % 20000 + 1 = 18.
        for (int i = 0; i < count; ++i) s[static_cast<size_t>(i)] = static_cast<int16_t>((i * 37) % 20000 + 1);
        return s;
    }
    void writeInput(const std::vector<int16_t>& samples) {
        std::ofstream f(input_, std::ios::binary);
        f.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    }
    std::vector<int16_t> readOutput() {
        std::ifstream f(output_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        // An odd last byte is no whole sample and is dropped by the division.
        std::vector<int16_t> s(bytes.size() / 2);
        if (!s.empty()) std::memcpy(s.data(), bytes.data(), s.size() * 2);
        return s;
    }
    template <class F>
    static bool waitFor(F done, int maxMs) {
        // The condition is checked before each 10 ms sleep and once more at the end, so it must
        // bear repeated calls. The time spent inside it is not counted, which makes maxMs a lower
        // bound for giving up.
        for (int t = 0; t < maxMs && !done(); t += 10) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return done();
    }

    std::filesystem::path dir_;
    std::string input_, output_;
    std::optional<std::string> driver_;
};

TEST_F(SdlWaveTest, CaptureHandsOnWhole960SampleFramesInOrderFromTheAudioThread) {
    // Twelve frames are supplied although ten are awaited, so the compared part lies wholly within
    // the input.
    const std::vector<int16_t> tone = pattern(960 * 12);
    writeInput(tone);
    // The handler runs on the audio thread while the test polls the same vectors, so both sides
    // take this lock.
    std::mutex m;
    std::vector<int16_t> got;
    std::vector<int> counts;
    bool otherThread = true;
    const std::thread::id self = std::this_thread::get_id();
    auto in = plat::createSdlWaveIn();
    ASSERT_TRUE(in->open([&](const int16_t* s, int n) {
        std::lock_guard lock(m);
        counts.push_back(n);
        got.insert(got.end(), s, s + n);
        // One call from the test's own thread turns this false for good.
        otherThread = otherThread && std::this_thread::get_id() != self;
    })) << in->lastError();
    EXPECT_TRUE(in->isOpen());
    EXPECT_TRUE(waitFor([&] { std::lock_guard lock(m); return counts.size() >= 10; }, 5000));
    in->close();
    EXPECT_FALSE(in->isOpen());
    std::lock_guard lock(m);
    const size_t frames = counts.size();
    ASSERT_GE(frames, 10u);
    for (int n : counts) EXPECT_EQ(n, 960);
    // Only the first ten frames are compared; later ones may reach past the end of the input file.
    EXPECT_TRUE(std::equal(tone.begin(), tone.begin() + 960 * 10, got.begin()));
    EXPECT_TRUE(otherThread);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(counts.size(), frames) << "a frame came after close";
}

TEST_F(SdlWaveTest, AThrowingHandlerLosesItsFrameNotTheCapture) {
    writeInput(pattern(960 * 12));
    std::atomic<int> frames{0};
    auto in = plat::createSdlWaveIn();
    ASSERT_TRUE(in->open([&](const int16_t*, int) {
        // The counter goes up before the throw, so lost frames count too. Calls 0 and 2 throw, and
        // reaching 4 shows that capture went on after both.
        if (frames.fetch_add(1) % 2 == 0) throw std::runtime_error("handler failed");
    })) << in->lastError();
    EXPECT_TRUE(waitFor([&] { return frames.load() >= 4; }, 5000));
    in->close();
}

TEST_F(SdlWaveTest, CaptureWithoutDeviceSaysWhy) {
    // No input file: the disk driver cannot open its capture device.
    auto in = plat::createSdlWaveIn();
    EXPECT_FALSE(in->open([](const int16_t*, int) {}));
    EXPECT_FALSE(in->isOpen());
    EXPECT_FALSE(in->lastError().empty());
    EXPECT_FALSE(in->noDeviceListed());  // the disk driver lists its default device

    // The new name takes effect only because the failed open above left no reference on SDL audio;
    // otherwise the disk driver would still be running.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto none = plat::createSdlWaveOutFactory();
    // Failure is a null pointer here, so the reason has to be asked of the factory.
    EXPECT_EQ(none->open(), nullptr);
    EXPECT_FALSE(none->lastError().empty());
    EXPECT_FALSE(in->open([](const int16_t*, int) {}));
    EXPECT_FALSE(in->lastError().empty());
}

TEST_F(SdlWaveTest, PlaybackQueuesInOrderAndEachDeviceHoldsItsOwnReference) {
    writeInput(pattern(960 * 50));
    auto factory = plat::createSdlWaveOutFactory();
    std::unique_ptr<plat::WaveOut> out = factory->open();
    ASSERT_NE(out, nullptr) << factory->lastError();
    EXPECT_NE(out->handle(), 0u);

    auto in = plat::createSdlWaveIn();
    ASSERT_TRUE(in->open([](const int16_t*, int) {}));
    in->close();  // the capture's reference goes; the playback device's stays
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    const std::vector<int16_t> speech = pattern(960 * 5);
    ASSERT_TRUE(out->queue(speech.data(), static_cast<int>(speech.size())));
    EXPECT_GT(out->queuedSamples(), 0);
    // The device may already have taken some samples, so the count is bounded rather than exact.
    EXPECT_LE(out->queuedSamples(), 960 * 5);
    EXPECT_TRUE(waitFor([&] { return out->queuedSamples() == 0; }, 3000));

    ASSERT_TRUE(out->queue(speech.data(), static_cast<int>(speech.size())));
    // The first copy has been drained from the queue by now, so clearing drops only samples of the
    // second.
    out->clear();
    EXPECT_EQ(out->queuedSamples(), 0);
    // Closing the device finishes the output file before it is read.
    out.reset();

    const std::vector<int16_t> written = readOutput();
    // The driver writes silence while the queue is empty, so the speech can start at any offset
    // and has to be searched for.
    auto at = std::search(written.begin(), written.end(), speech.begin(), speech.end());
    EXPECT_NE(at, written.end()) << "the queued samples were not played in one piece";
}

}  // namespace
