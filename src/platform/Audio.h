#pragma once
// The sound device: a fixed set of channels, two channel groups (music and
// effects) whose volumes scale every channel in them, and sounds loaded from
// Ogg files. Loop counts count the extra plays: -1 endless, 0 once, n n + 1 times.
// Without a device the real backend plays into a silent output that keeps
// time, so a channel reports "playing" for as long as its sound would sound.

#include <string>

namespace plat {

enum class AudioGroup : int { Music = 0, Effects = 1 };

constexpr int kAudioChannels = 100;
constexpr int kNoSound = -1;

class Audio {
public:
    virtual ~Audio() = default;

    // Opens the output with `channels` channels. False means no usable device:
    // the backend then runs its silent output and everything else still works.
    virtual bool init(int channels) = 0;
    virtual void shutdown() = 0;
    virtual int channelCount() const = 0;

    // A sound id >= 0, or kNoSound when the file cannot be loaded. `stream`
    // marks long pieces (music) that need not stay decoded in memory.
    virtual int loadSound(const std::string& path, bool stream) = 0;
    virtual void releaseSound(int sound) = 0;

    // Plays on a free channel at `volume` (0..1) within `group`. Without loop
    // mode the sound plays once whatever the count. The channel index, or -1
    // when the sound is unknown or no channel is free.
    virtual int play(int sound, AudioGroup group, float volume, bool loop, int loopCount) = 0;

    virtual bool isPlaying(int channel) const = 0;
    virtual int currentSound(int channel) const = 0;  // kNoSound when idle
    virtual void stop(int channel) = 0;
    virtual void stopGroup(AudioGroup group) = 0;

    virtual void setGroupVolume(AudioGroup group, float volume) = 0;
    virtual float groupVolume(AudioGroup group) const = 0;

    // Once per frame: retires finished channels.
    virtual void update() = 0;
};

}  // namespace plat
