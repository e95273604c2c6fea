#pragma once
// The sound table loaded on a null audio device that needs no files; the
// table and the device go when it does.

#include <memory>
#include <vector>

#include "engine/SoundTable.h"
#include "platform/null/NullAudio.h"

struct NullSoundTable {
    plat::NullAudio* audio = nullptr;  // the device loadSounds made

    NullSoundTable() {
        soundState().reset();
        setAudioFactory([this] {
            auto a = std::make_unique<plat::NullAudio>();
            a->requireFiles = false;
            audio = a.get();
            return a;
        });
        loadSounds();
    }
    ~NullSoundTable() {
        soundState().reset();
        setAudioFactory(nullptr);
    }
    NullSoundTable(const NullSoundTable&) = delete;
    NullSoundTable& operator=(const NullSoundTable&) = delete;

    // The table ids of the sounds played since the last call.
    std::vector<int> takePlayed() {
        std::vector<int> ids;
        for (const auto& p : audio->plays)
            for (int id = 0; id < static_cast<int>(soundState().table.size()); ++id)
                if (soundState().table[id].sound == p.sound) ids.push_back(id);
        audio->plays.clear();
        return ids;
    }
};
