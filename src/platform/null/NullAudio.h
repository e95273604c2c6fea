#pragma once
// Headless audio: no device. Sounds "load" when their file exists, play on a
// clock the test advances, and every play and stop is recorded.

#include <map>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace plat {

struct RecordedPlay {
    int sound = kNoSound;
    std::string path;
    AudioGroup group = AudioGroup::Effects;
    float volume = 1.0f;
    bool loop = false;
    int loopCount = 0;
    int channel = -1;
};

struct RecordedStop {
    int channel = -1;
    int sound = kNoSound;
};

class NullAudio : public Audio {
public:
    // Seconds a sound lasts unless its path is listed in `lengths`.
    float defaultLength = 1.0f;
    std::map<std::string, float> lengths;
    // When false, loading needs only a non-empty path (no file on disk).
    bool requireFiles = true;

    std::vector<std::string> loadedPaths;
    std::vector<RecordedPlay> plays;
    std::vector<RecordedStop> stops;
    int updates = 0;
    bool initialised = false;

    bool init(int channels) override;
    void shutdown() override;
    int channelCount() const override { return static_cast<int>(channels_.size()); }
    int loadSound(const std::string& path, bool stream) override;
    void releaseSound(int sound) override;
    int play(int sound, AudioGroup group, float volume, bool loop, int loopCount) override;
    bool isPlaying(int channel) const override;
    int currentSound(int channel) const override;
    void stop(int channel) override;
    void stopGroup(AudioGroup group) override;
    void setGroupVolume(AudioGroup group, float volume) override;
    float groupVolume(AudioGroup group) const override;
    void update() override;

    // Moves the clock: channels whose plays are over fall idle.
    void advance(float seconds);
    float channelVolume(int channel) const;
    AudioGroup channelGroup(int channel) const;

private:
    struct Channel {
        int sound = kNoSound;
        AudioGroup group = AudioGroup::Effects;
        float volume = 1.0f;
        float remaining = 0.0f;  // seconds; < 0 endless
    };
    struct Sound {
        std::string path;
        bool live = false;
    };
    bool valid(int channel) const { return channel >= 0 && channel < static_cast<int>(channels_.size()); }
    std::vector<Channel> channels_;
    std::vector<Sound> sounds_;
    float groupVolumes_[2] = {1.0f, 1.0f};
};

}  // namespace plat
