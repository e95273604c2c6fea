#pragma once
// One peer's playback device, fed frame by frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/WaveOut.h"

class WavePlayer {
public:
    // A device holding more than this skips new frames: a sender faster than
    // real time must not grow the queue without bound.
    static constexpr int kMaxQueuedSamples = plat::kVoiceSampleRate / 5;  // 200 ms
    // Closing waits for the queued audio at most its length plus this.
    static constexpr int kCloseGraceMs = 500;
    static constexpr int kCloseStepMs = 10;

    // Opens a device from the factory; prints the open line (and why it
    // failed). Without a device every frame is dropped.
    explicit WavePlayer(plat::WaveOutFactory& factory);
    ~WavePlayer();  // closes
    WavePlayer(WavePlayer&& other) noexcept;  // takes the device; other has none
    WavePlayer& operator=(WavePlayer&& other) noexcept;
    WavePlayer(const WavePlayer&) = delete;
    WavePlayer& operator=(const WavePlayer&) = delete;

    // Queues one frame behind the others; nothing for an empty frame, once
    // closing has begun, without a device, or while 200 ms are queued.
    void play(const std::vector<int16_t>& frame);
    // Lets the queued audio play (bounded), clears what is left, prints the
    // close line and closes the device. Later calls do nothing.
    void close();

    bool hasDevice() const { return hWaveOut_ != nullptr; }
    bool isClosing() const { return closing_; }
    // The device's number; 0 without one.
    uint32_t handle() const;

    // How close waits one step (milliseconds); tests count instead of sleeping.
    using Sleeper = std::function<void(int milliseconds)>;
    void setSleeper(Sleeper sleeper) { sleeper_ = std::move(sleeper); }

private:
    bool closing_ = false;
    std::unique_ptr<plat::WaveOut> hWaveOut_;
    Sleeper sleeper_;
};
