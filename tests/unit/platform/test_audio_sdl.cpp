/*
 * Plays the game's sounds through three SDL drivers: "dummy" to check that the sound table loads,
 * an unknown name to force the silent fallback, and "disk" to capture the mixed output in a file.
 * Each test sets SDL_AUDIODRIVER first and calls loadSounds afterwards, since the device opens
 * with the driver named at that moment. The sound state is global, so the fixture resets it around
 * each test.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/SoundTable.h"
#include "platform/sdl/SdlAudio.h"

namespace {

// Each test sets its own SDL audio driver before the device opens.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        soundState().reset();
        setAudioFactory([] { return plat::createSdlAudio(); });
    }
    void TearDown() override {
        soundState().reset();
        setAudioFactory(nullptr);
    }
    // Waits (bounded) until `done` holds; false on time-out.
    template <class F>
    static bool waitFor(F done, int maxMs) {
        // Counts requested delays, not measured time, so the real wait can be longer than maxMs.
        for (int t = 0; t < maxMs; t += 10) {
            if (done()) return true;
            SDL_Delay(10);
        }
        // One more look, so that a condition met during the last delay still counts.
        return done();
    }
};

TEST_F(SdlAudioTest, EveryNamedSoundExistsAndLoads) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    loadSounds();
    ASSERT_NE(audioDevice(), nullptr);
    for (int id = 0; id < kSoundCount; ++id) {
        // Entry 4 is expected to stay without a sound, so its file is not looked for either.
        if (id == 4) {
            EXPECT_EQ(soundState().table[id].sound, plat::kNoSound);
            continue;
        }
        EXPECT_TRUE(std::filesystem::is_regular_file(soundPath(id))) << soundPath(id);
        EXPECT_NE(soundState().table[id].sound, plat::kNoSound) << soundName(id);
    }
}

TEST_F(SdlAudioTest, WithoutADeviceTheSilentOutputKeepsTime) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    loadSounds();
    EXPECT_FALSE(soundState().deviceFound);
    ASSERT_NE(audioDevice(), nullptr);
    ASSERT_NE(soundState().table[1].sound, plat::kNoSound);
    playSound(SoundId::Menu_Click1);  // 50 ms
    playSound(SoundId::MenuMusic);
    plat::Audio& a = *audioDevice();
    // The click may be on any channel and the music plays beside it, so a busy channel counts only
    // if it holds the click's sound.
    auto clickPlaying = [&] {
        for (int c = 0; c < plat::kAudioChannels; ++c)
            if (a.isPlaying(c) && a.currentSound(c) == soundState().table[1].sound) return true;
        return false;
    };
    EXPECT_TRUE(clickPlaying());
    EXPECT_TRUE(waitFor([&] { return !clickPlaying(); }, 3000));
    EXPECT_TRUE(isMenuMusicPlaying());  // loops on
    stopGroup(plat::AudioGroup::Music);
    EXPECT_FALSE(isMenuMusicPlaying());
}

TEST_F(SdlAudioTest, MenuMusicReachesTheOutput) {
    std::filesystem::path raw = std::filesystem::temp_directory_path() / "ts_disk_audio.raw";
    // A file left by an earlier run could already be long enough to end the wait below at once.
    std::filesystem::remove(raw);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.string().c_str(), 1);
    loadSounds();
    ASSERT_TRUE(soundState().deviceFound);
    playSound(SoundId::MenuMusic);
    EXPECT_TRUE(isMenuMusicPlaying());
    // Let the device write about a second of sound, then close it.
    EXPECT_TRUE(waitFor([&] { return std::filesystem::exists(raw) && std::filesystem::file_size(raw) > 44100 * 4; },
                        5000));
    releaseSounds();

    std::ifstream in(raw, std::ios::binary);
    // Two bytes a sample: the wait for more than 176400 bytes gives over 88200 samples, well above
    // the 44100 asked for below.
    std::vector<int16_t> samples(std::filesystem::file_size(raw) / 2, 0);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    ASSERT_GT(samples.size(), 44100u);
    int peak = 0;
    double energy = 0;
    for (int16_t s : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
        energy += static_cast<double>(s) * s;
    }
    double rms = std::sqrt(energy / static_cast<double>(samples.size()));
    // Music at the group's 0.3: clearly audible, far from silence.
    std::printf("disk output: %zu samples, peak %d, rms %.0f\n", samples.size(), peak, rms);
    EXPECT_GT(peak, 2000);
    EXPECT_GT(rms, 200.0);
    std::filesystem::remove(raw);
}

}  // namespace
