/*
 * Records and plays the game's voice sound as 16-bit mono through SDL audio devices. Recording is
 * pushed: SDL's audio thread delivers chunks, which are gathered into whole frames and passed to
 * the caller's callback. Playback has no callback: the caller queues samples and can ask how many
 * are still waiting. An open device, in either direction, holds one reference on SDL's audio
 * subsystem, and failed opens give theirs back.
 */
#include "platform/sdl/SdlWave.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace plat {
namespace {

// Shared by both directions, which differ only in chunk size and in whether a callback is added.
SDL_AudioSpec voiceFormat(Uint16 chunkSamples) {
    SDL_AudioSpec wanted{};
    wanted.freq = kVoiceSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = chunkSamples;
    return wanted;
}

class SdlWaveIn : public WaveIn {
public:
    ~SdlWaveIn() override { close(); }

    bool open(FrameCallback callback) override {
        close();
        error_.clear();
        noneListed_ = false;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error_ = SDL_GetError();
            return false;
        }
        // The callback and the counter are set before the device exists, since the audio thread
        // reads them once it runs.
        callback_ = std::move(callback);
        gathered_ = 0;
        // SDL's chunk size is its own choice; frames are gathered whatever it is.
        SDL_AudioSpec want = voiceFormat(512);
        want.callback = &SdlWaveIn::audioCallback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No allowed changes: SDL converts whatever the device does to 48 kHz mono S16.
        device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
        if (device_ == 0) {
            error_ = SDL_GetError();
            // Asked before the subsystem is released, while the device list is still there. An
            // unknown count (-1) does not pass for an empty list.
            noneListed_ = SDL_GetNumAudioDevices(1) == 0;
            callback_ = nullptr;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        // SDL opens devices paused, so no sound arrives until this call.
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void close() override {
        if (device_ == 0) return;
        // Because of this wait, the frame callback must not call close itself. Only afterwards can
        // callback_ be cleared without a race.
        SDL_CloseAudioDevice(device_);  // waits for a callback that is running
        device_ = 0;
        callback_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool isOpen() const override { return device_ != 0; }
    std::string lastError() const override { return error_; }
    bool noDeviceListed() const override { return noneListed_; }

private:
    // SDL's chunks come in any size; the game wants whole 20 ms frames.
    static void SDLCALL audioCallback(void* user, Uint8* stream, int length) {
        auto* self = static_cast<SdlWaveIn*>(user);
        // Drops an odd last byte so that only whole samples are copied: 7 becomes 6.
        int bytes = std::max(length, 0) & ~1;
        while (bytes > 0) {
            // A 20 ms frame at 48 kHz is 960 samples. With chunks of 512, the second chunk gives
            // 448 to finish the frame, and its other 64 begin the next one.
            const int room = (kVoiceFrameSamples - self->gathered_) * 2;
            const int take = std::min(bytes, room);
            std::memcpy(reinterpret_cast<Uint8*>(self->frame_.data() + self->gathered_), stream, take);
            self->gathered_ += take / 2;
            stream += take;
            bytes -= take;
            if (self->gathered_ == kVoiceFrameSamples) {
                // Reset before the callback, so that an exception still leaves the next frame
                // starting at 0.
                self->gathered_ = 0;
                // Nothing may unwind into SDL's C thread: a frame that fails is lost.
                try {
                    // Runs on SDL's audio thread. The buffer is refilled afterwards, so the
                    // receiver must copy what it wants to keep.
                    if (self->callback_) self->callback_(self->frame_.data(), kVoiceFrameSamples);
                } catch (...) {
                }
            }
        }
    }

    SDL_AudioDeviceID device_ = 0;
    FrameCallback callback_;
    std::array<int16_t, kVoiceFrameSamples> frame_{};
    int gathered_ = 0;
    std::string error_;
    bool noneListed_ = false;
};

// Takes over an open device together with the subsystem reference its factory took, and releases
// both in that order.
class SdlWaveOut : public WaveOut {
public:
    explicit SdlWaveOut(SDL_AudioDeviceID device) : device_(device) {}
    ~SdlWaveOut() override {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool queue(const int16_t* samples, int count) override {
        // Nothing to queue counts as success. The test also keeps a negative count from turning
        // into a huge unsigned size.
        if (count <= 0) return true;
        // SDL counts bytes, two per sample, and copies them, so the caller may reuse its buffer at
        // once.
        return SDL_QueueAudio(device_, samples, static_cast<Uint32>(count) * 2) == 0;
    }
    // Bytes back to samples: 1920 bytes waiting are 960 samples.
    int queuedSamples() const override { return static_cast<int>(SDL_GetQueuedAudioSize(device_) / 2); }
    void clear() override { SDL_ClearQueuedAudio(device_); }
    uint32_t handle() const override { return device_; }

private:
    SDL_AudioDeviceID device_;
};

class SdlWaveOutFactory : public WaveOutFactory {
public:
    std::unique_ptr<WaveOut> open() override {
        // Every device holds its own reference on the subsystem, released on close.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error_ = SDL_GetError();
            return nullptr;
        }
        SDL_AudioSpec want = voiceFormat(kVoiceFrameSamples);  // no callback: fed by SDL_QueueAudio
        SDL_AudioSpec have{};
        SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device == 0) {
            // Saved before the subsystem is released, which could change SDL's error text.
            error_ = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        error_.clear();
        // Started at once; the device plays silence while its queue is empty.
        SDL_PauseAudioDevice(device, 0);
        return std::make_unique<SdlWaveOut>(device);
    }
    std::string lastError() const override { return error_; }

private:
    std::string error_;
};

}  // namespace

std::unique_ptr<WaveIn> createSdlWaveIn() { return std::make_unique<SdlWaveIn>(); }

std::unique_ptr<WaveOutFactory> createSdlWaveOutFactory() { return std::make_unique<SdlWaveOutFactory>(); }

}  // namespace plat
