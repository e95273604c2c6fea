/*
 * Plays sounds on a simulated clock over a fixed table of channels. loadSound appends to a list
 * and returns the index, which play uses to fill the first idle channel; a channel is idle when
 * its sound is kNoSound. advance counts the remaining time down and frees finished channels, while
 * stop and releaseSound free them early. init must come before play, since no channels exist until
 * then.
 */
#include "platform/null/NullAudio.h"

#include <filesystem>

namespace plat {

bool NullAudio::init(int channels) {
    channels_.assign(channels > 0 ? channels : 0, Channel{});
    groupVolumes_[0] = groupVolumes_[1] = 1.0f;
    initialised = true;
    return true;
}

void NullAudio::shutdown() {
    channels_.clear();
    sounds_.clear();
    initialised = false;
}

int NullAudio::loadSound(const std::string& path, bool) {
    if (path.empty()) return kNoSound;
    if (requireFiles) {
        // With the error code overload a failed lookup reads as false instead of throwing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) return kNoSound;
    }
    loadedPaths.push_back(path);
    sounds_.push_back(Sound{path, true});
    return static_cast<int>(sounds_.size()) - 1;
}

// Channels are reset directly rather than through stop, so a release adds nothing to stops. The
// slot stays in sounds_, marked dead, so the other indices keep their meaning.
void NullAudio::releaseSound(int sound) {
    if (sound < 0 || sound >= static_cast<int>(sounds_.size())) return;
    for (int c = 0; c < channelCount(); ++c)
        if (channels_[c].sound == sound) channels_[c] = Channel{};
    sounds_[sound].live = false;
}

int NullAudio::play(int sound, AudioGroup group, float volume, bool loop, int loopCount) {
    if (sound < 0 || sound >= static_cast<int>(sounds_.size()) || !sounds_[sound].live) return -1;
    for (int c = 0; c < channelCount(); ++c) {
        if (channels_[c].sound != kNoSound) continue;
        auto it = lengths.find(sounds_[sound].path);
        float length = it != lengths.end() ? it->second : defaultLength;
        float remaining = length;
        // loopCount means extra passes: a length of 2 with a count of 3 lasts 8 seconds. A
        // negative count stores -1, which advance skips.
        if (loop) remaining = loopCount < 0 ? -1.0f : length * static_cast<float>(loopCount + 1);
        channels_[c] = Channel{sound, group, volume, remaining};
        plays.push_back(RecordedPlay{sound, sounds_[sound].path, group, volume, loop, loopCount, c});
        return c;
    }
    return -1;
}

bool NullAudio::isPlaying(int channel) const { return valid(channel) && channels_[channel].sound != kNoSound; }

int NullAudio::currentSound(int channel) const { return valid(channel) ? channels_[channel].sound : kNoSound; }

void NullAudio::stop(int channel) {
    if (!valid(channel) || channels_[channel].sound == kNoSound) return;
    // Recorded first, because the reset below wipes the sound index.
    stops.push_back(RecordedStop{channel, channels_[channel].sound});
    channels_[channel] = Channel{};
}

void NullAudio::stopGroup(AudioGroup group) {
    for (int c = 0; c < channelCount(); ++c)
        if (channels_[c].sound != kNoSound && channels_[c].group == group) stop(c);
}

void NullAudio::setGroupVolume(AudioGroup group, float volume) { groupVolumes_[static_cast<int>(group)] = volume; }

float NullAudio::groupVolume(AudioGroup group) const { return groupVolumes_[static_cast<int>(group)]; }

void NullAudio::update() { ++updates; }

void NullAudio::advance(float seconds) {
    for (Channel& ch : channels_) {
        if (ch.sound == kNoSound || ch.remaining < 0.0f) continue;
        ch.remaining -= seconds;
        if (ch.remaining <= 0.0f) ch = Channel{};
    }
}

float NullAudio::channelVolume(int channel) const { return valid(channel) ? channels_[channel].volume : 0.0f; }

AudioGroup NullAudio::channelGroup(int channel) const {
    return valid(channel) ? channels_[channel].group : AudioGroup::Effects;
}

}  // namespace plat
