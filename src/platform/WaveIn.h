#pragma once
// Microphone capture: 48 kHz mono 16-bit, handed over in 20 ms frames.

#include <cstdint>
#include <functional>
#include <string>

namespace plat {

constexpr int kVoiceSampleRate = 48000;
constexpr int kVoiceFrameSamples = 960;  // 20 ms

class WaveIn {
public:
    // Called on the audio thread with one frame of kVoiceFrameSamples samples.
    using FrameCallback = std::function<void(const int16_t* samples, int count)>;

    virtual ~WaveIn() = default;
    // Opens the default capture device and starts delivering frames; false
    // when no device can be opened.
    virtual bool open(FrameCallback callback) = 0;
    // Stops delivery; no callback runs after close returns.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Why the last open failed, in the system's words; empty after a success.
    virtual std::string lastError() const { return {}; }
    // The last open failed because the system lists no capture device at all.
    virtual bool noDeviceListed() const { return false; }
};

}  // namespace plat
