/*
 * Checks the table that maps sound ids to loaded sounds, and the play, loop, stop and volume calls
 * built on it. The sounds go to a null audio device that records loads, plays and stops and moves
 * time on only when told to. Loading comes first, since playback uses the handles it puts in the
 * table. The last test swaps the device factory and the working folder to see what happens when
 * files or the whole device are absent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/SoundTable.h"
#include "platform/null/NullAudio.h"
#include "unit/engine/NullSoundTable.h"

namespace {

using plat::AudioGroup;

class SoundTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        sounds = std::make_unique<NullSoundTable>();
        audio = sounds->audio;
        ASSERT_NE(audio, nullptr);
    }
    void TearDown() override { sounds.reset(); }
    // The device's handle for an id. Recorded stops and channels hold handles, not ids, so
    // comparisons go through here.
    int soundOf(SoundId id) { return soundState().table[static_cast<int>(id)].sound; }
    std::unique_ptr<NullSoundTable> sounds;
    plat::NullAudio* audio = nullptr;
};

TEST_F(SoundTableTest, LoadsEveryNamedEntryAndSetsTheStartVolumes) {
    // Ids run from 0 to 62, which makes 63 entries; entry 4 has no file and stays silent, leaving
    // 62 loads.
    EXPECT_EQ(audio->loadedPaths.size(), 62u);
    EXPECT_EQ(soundState().table[4].sound, plat::kNoSound);
    EXPECT_EQ(std::string(soundName(45)), "ReviveLoop");
    EXPECT_EQ(soundPath(62), "./data/audio/Flame.ogg");
    for (int id : {0, 3, 47, 48}) EXPECT_EQ(soundState().table[id].isEffect, 0) << id;
    EXPECT_EQ(soundState().table[1].isEffect, 1);

    EXPECT_FLOAT_EQ(groupVolume(AudioGroup::Music), 0.3f);
    EXPECT_FLOAT_EQ(soundState().musicVolume, 0.3f);
    EXPECT_FLOAT_EQ(soundState().effectsVolume, 0.5f);
    // The stored effects volume is 0.5 while the group still plays at 1.0: loading sets only the
    // music group, and the effects group follows at the first applyEffectsVolume.
    EXPECT_FLOAT_EQ(groupVolume(AudioGroup::Effects), 1.0f);  // untouched until changed
    EXPECT_TRUE(soundState().volumeEdited);

    applyEffectsVolume(0.4f);
    EXPECT_FLOAT_EQ(groupVolume(AudioGroup::Effects), 0.4f);
    soundState().volumeEdited = false;
    applyMusicVolume(0.7f);
    EXPECT_FLOAT_EQ(groupVolume(AudioGroup::Music), 0.7f);
    EXPECT_TRUE(soundState().volumeEdited);
}

TEST_F(SoundTableTest, LoopRulesByKindAndCount) {
    // Whether an entry is music or an effect decides its group and loop mode. Music loops with -1
    // whatever count is passed; an effect loops for every count listed except 1. loopCount is
    // compared only for looping plays.
    struct Case { int id, count; AudioGroup group; bool loop; int loopCount; };
    const Case cases[] = {
        {3, 1, AudioGroup::Music, true, -1},     // music loops forever whatever the count
        {0, 5, AudioGroup::Music, true, -1},
        {21, 1, AudioGroup::Effects, false, 1},  // once: no loop mode
        {21, -1, AudioGroup::Effects, true, -1},
        {21, 0, AudioGroup::Effects, true, 0},
        {21, 3, AudioGroup::Effects, true, 3},
    };
    for (const Case& c : cases) {
        audio->plays.clear();
        playSound(c.id, c.count, 0.8f);
        ASSERT_EQ(audio->plays.size(), 1u) << c.id << "/" << c.count;
        const plat::RecordedPlay& p = audio->plays[0];
        EXPECT_EQ(p.group, c.group) << c.id << "/" << c.count;
        EXPECT_EQ(p.loop, c.loop) << c.id << "/" << c.count;
        if (c.loop) {
            EXPECT_EQ(p.loopCount, c.loopCount) << c.id << "/" << c.count;
        }
        EXPECT_FLOAT_EQ(p.volume, 0.8f);
    }
    audio->plays.clear();
    playSound(4);    // the empty entry
    playSound(63);   // out of range
    playSound(-1);
    EXPECT_TRUE(audio->plays.empty());
}

TEST_F(SoundTableTest, LoopsEndOnlyWhenStopped) {
    playSound(SoundId::MenuMusic);
    playSound(SoundId::Menu_Click1);
    // Ten minutes, far longer than a click lasts. The music took channel 0 and the click channel
    // 1, the order in which they were started.
    audio->advance(600.0f);
    EXPECT_TRUE(isMenuMusicPlaying());
    EXPECT_FALSE(audio->isPlaying(1));  // the click played once and ended

    // The in-game screen stops both groups.
    stopGroup(AudioGroup::Music);
    stopGroup(AudioGroup::Effects);
    EXPECT_FALSE(isMenuMusicPlaying());
}

TEST_F(SoundTableTest, StopReviveLoopStopsEveryCopyAndNothingElse) {
    // The copies take channels 0 and 2, with the click on 1 and the music on 3, so stopping by
    // channel order or by group would hit the wrong sounds.
    playSound(SoundId::ReviveLoop, -1);
    playSound(SoundId::Menu_Click1, -1);
    playSound(SoundId::ReviveLoop, -1);
    playSound(SoundId::MenuMusic);
    stopReviveLoop();
    ASSERT_EQ(audio->stops.size(), 2u);
    for (const plat::RecordedStop& s : audio->stops) EXPECT_EQ(s.sound, soundOf(SoundId::ReviveLoop));
    for (int c = 0; c < plat::kAudioChannels; ++c)
        EXPECT_NE(audio->currentSound(c), soundOf(SoundId::ReviveLoop));
    EXPECT_TRUE(isMenuMusicPlaying());
    EXPECT_TRUE(audio->isPlaying(1));
}

TEST_F(SoundTableTest, MissingFilesLeaveSilentEntriesAndNoDeviceMeansNoSound) {
    soundState().reset();
    // The factory stores the address of each device it makes in audio, because the earlier pointer
    // belongs to the device from SetUp. With requireFiles a load fails when the file does not
    // exist.
    setAudioFactory([this] {
        auto a = std::make_unique<plat::NullAudio>();
        a->requireFiles = true;
        a->lengths.clear();
        audio = a.get();
        return a;
    });
    // Every file but Flame's: that one is named in one line and stays silent.
    namespace fs = std::filesystem;
    const fs::path here = fs::current_path();
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("ts_sounds_" + std::to_string(::getpid()));
    fs::create_directories(dir / "data/audio");
    for (int id = 0; id < kSoundCount; ++id)
        if (*soundName(id) && id != static_cast<int>(SoundId::Flame))
            std::ofstream(dir / "data/audio" / (std::string(soundName(id)) + ".ogg")) << "ogg";
    // Sound paths are relative to the working folder, so moving there selects the files. The
    // folder holds for the whole process and has to be put back before later tests run.
    fs::current_path(dir);
    testing::internal::CaptureStdout();
    loadSounds();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Sound: could not load ./data/audio/Flame.ogg\n");
    EXPECT_EQ(soundOf(SoundId::Flame), plat::kNoSound);
    EXPECT_NE(soundOf(SoundId::PlantBossHit), plat::kNoSound);

    // Run from an empty folder: nothing loads, nothing plays, nothing fails.
    fs::remove_all(dir / "data");
    testing::internal::CaptureStdout();
    loadSounds();
    std::string lines = testing::internal::GetCapturedStdout();
    fs::current_path(here);
    fs::remove_all(dir);
    // One line per named entry; the empty entry is not tried and prints nothing. Handles from the
    // previous load are gone from the table as well.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 62);
    for (const SoundEntry& e : soundState().table) EXPECT_EQ(e.sound, plat::kNoSound);
    playSound(SoundId::MenuMusic);
    EXPECT_TRUE(audio->plays.empty());
    EXPECT_FALSE(isMenuMusicPlaying());

    soundState().reset();
    // Without a factory there is no device at all. Playing and updating then do nothing, but the
    // stored music volume still gets its start value.
    setAudioFactory(nullptr);
    loadSounds();
    playSound(SoundId::MenuMusic);
    updateSound();
    EXPECT_FALSE(isMenuMusicPlaying());
    EXPECT_FLOAT_EQ(soundState().musicVolume, 0.3f);
}

}  // namespace
