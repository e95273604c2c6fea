/*
 * Plays sounds through SDL_mixer, with sounds and channels both known to the caller as plain
 * indices. Loading appends a chunk to a list and returns its position; playing lets the mixer pick
 * a free channel and records that channel's group and own volume beside it. What is heard is the
 * product of that volume and the group's, recomputed whenever either is set. Calls need a
 * successful open first, and until then they fail quietly.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace plat {
namespace {

class SdlAudio final : public Audio {
public:
    ~SdlAudio() override { shutdown(); }

    bool init(int channels) override {
        shutdown();
        // A failed attempt has undone its own setup, so the second one below can start over with
        // the dummy driver.
        bool device = openOutput();
        if (!device) {
            // No usable device: a silent output that still runs the mixer in real time.
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            if (!openOutput()) {
                std::printf("Audio: no output available (%s)\n", Mix_GetError());
                return false;
            }
        }
        open_ = true;
        channels_.assign(static_cast<size_t>(std::max(0, channels)), Channel{});
        Mix_AllocateChannels(static_cast<int>(channels_.size()));
        // False with the silent output too, although open_ is set then and sounds still load and
        // play.
        return device;
    }

    void shutdown() override {
        if (!open_) return;
        // Channels stop before their chunks are freed, and chunks go before the mixer closes. The
        // group volumes are left alone and so survive a new init.
        Mix_HaltChannel(-1);
        for (Mix_Chunk* c : sounds_)
            if (c) Mix_FreeChunk(c);
        sounds_.clear();
        channels_.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open_ = false;
    }

    int channelCount() const override { return static_cast<int>(channels_.size()); }

    int loadSound(const std::string& path, bool) override {
        if (!open_) return kNoSound;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) return kNoSound;
        sounds_.push_back(chunk);
        return static_cast<int>(sounds_.size()) - 1;
    }

    void releaseSound(int sound) override {
        if (!validSound(sound)) return;
        // No channel may go on reading a chunk that is about to be freed.
        for (int c = 0; c < channelCount(); ++c)
            if (Mix_GetChunk(c) == sounds_[sound]) Mix_HaltChannel(c);
        Mix_FreeChunk(sounds_[sound]);
        // The slot stays, empty, so that the indices of later sounds do not shift.
        sounds_[sound] = nullptr;
    }

    int play(int sound, AudioGroup group, float volume, bool loop, int loopCount) override {
        if (!validSound(sound)) return -1;
        // The mixer counts repeats after the first pass: 0 plays once, 2 plays three times, -1
        // repeats without end. It returns -1 when no channel is free.
        int c = Mix_PlayChannel(-1, sounds_[sound], loop ? loopCount : 0);
        if (c < 0 || c >= channelCount()) return -1;
        channels_[c] = Channel{group, volume};
        // A mixer channel keeps the volume of its previous sound, so it is set for every play.
        applyVolume(c);
        return c;
    }

    bool isPlaying(int channel) const override { return validChannel(channel) && Mix_Playing(channel) != 0; }

    int currentSound(int channel) const override {
        // Needed first, as the mixer still reports the last chunk of a channel that has finished.
        if (!isPlaying(channel)) return kNoSound;
        Mix_Chunk* chunk = Mix_GetChunk(channel);
        for (size_t i = 0; i < sounds_.size(); ++i)
            if (sounds_[i] && sounds_[i] == chunk) return static_cast<int>(i);
        return kNoSound;
    }

    void stop(int channel) override {
        if (validChannel(channel)) Mix_HaltChannel(channel);
    }

    void stopGroup(AudioGroup group) override {
        for (int c = 0; c < channelCount(); ++c)
            if (channels_[c].group == group && Mix_Playing(c)) Mix_HaltChannel(c);
    }

    void setGroupVolume(AudioGroup group, float volume) override {
        groupVolumes_[index(group)] = volume;
        for (int c = 0; c < channelCount(); ++c)
            if (channels_[c].group == group) applyVolume(c);
    }

    float groupVolume(AudioGroup group) const override { return groupVolumes_[index(group)]; }

    void update() override {}  // the mixer retires finished channels itself

private:
    struct Channel {
        AudioGroup group = AudioGroup::Effects;
        float volume = 1.0f;
    };

    static bool openOutput() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        Mix_Init(MIX_INIT_OGG);
        // 1024 sample frames at 44100 Hz make a buffer of about 23 ms.
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) return true;
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    static int index(AudioGroup g) { return g == AudioGroup::Music ? 0 : 1; }
    bool validSound(int s) const { return s >= 0 && s < static_cast<int>(sounds_.size()) && sounds_[s]; }
    bool validChannel(int c) const { return open_ && c >= 0 && c < channelCount(); }
    void applyVolume(int c) {
        float v = channels_[c].volume * groupVolumes_[index(channels_[c].group)];
        // Tested before the clamp, which would let a NaN through to lround.
        if (!std::isfinite(v)) v = 0.0f;
        v = std::clamp(v, 0.0f, 1.0f);
        // MIX_MAX_VOLUME is 128, so a sound at 0.5 in a group at 0.5 gives 0.25 and a mixer volume
        // of 32.
        Mix_Volume(c, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    }

    bool open_ = false;
    std::vector<Mix_Chunk*> sounds_;
    std::vector<Channel> channels_;
    float groupVolumes_[2] = {1.0f, 1.0f};
};

}  // namespace

std::unique_ptr<Audio> createSdlAudio() { return std::make_unique<SdlAudio>(); }

}  // namespace plat
