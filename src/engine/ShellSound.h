/*
 * Adapts the sound service interface to the global sound functions and the shared sound state,
 * keeping no data of its own.
 */
#pragma once
// The screen manager's view of the sound table and its music group.

#include "engine/Services.h"
#include "engine/SoundTable.h"

class ShellSound : public SoundService {
public:
    // The :: reaches the global function; without it the method would call itself without end.
    void loadSounds() override { ::loadSounds(); }
    void releaseSounds() override { ::releaseSounds(); }
    void update() override { updateSound(); }
    float musicGroupVolume() const override { return groupVolume(plat::AudioGroup::Music); }
    void setMusicGroupVolume(float volume) override { setGroupVolume(plat::AudioGroup::Music, volume); }
    // The chosen level, which stays put while ducking moves the group volume.
    float musicVolume() const override { return soundState().musicVolume; }
    bool volumeEdited() const override { return soundState().volumeEdited; }
    void setVolumeEdited(bool edited) override { soundState().volumeEdited = edited; }
};
