/*
 * Owns one output device from opening to close, feeding it frames and refusing them when too much
 * is queued. close sets closing_ first, drains the queue in short steps, then releases the device.
 */
#include "voice/WavePlayer.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

namespace {
void sleepMs(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
}

WavePlayer::WavePlayer(plat::WaveOutFactory& factory) : hWaveOut_(factory.open()), sleeper_(sleepMs) {
    if (!hWaveOut_) std::printf("waveOutOpen() failed wither error: %s", factory.lastError().c_str());
    std::printf("open hWaveOut_: %u\n", static_cast<unsigned>(handle()));
}

WavePlayer::~WavePlayer() { close(); }

WavePlayer::WavePlayer(WavePlayer&& other) noexcept
    : closing_(other.closing_), hWaveOut_(std::move(other.hWaveOut_)), sleeper_(std::move(other.sleeper_)) {}

WavePlayer& WavePlayer::operator=(WavePlayer&& other) noexcept {
    if (this != &other) {
        close();
        // close() has just set closing_ to true, so the flag must be copied after it, or the new
        // device would refuse every frame.
        closing_ = other.closing_;
        hWaveOut_ = std::move(other.hWaveOut_);
        sleeper_ = std::move(other.sleeper_);
    }
    return *this;
}

uint32_t WavePlayer::handle() const { return hWaveOut_ ? hWaveOut_->handle() : 0; }

void WavePlayer::play(const std::vector<int16_t>& frame) {
    if (frame.empty() || closing_ || !hWaveOut_) return;
    if (hWaveOut_->queuedSamples() > kMaxQueuedSamples) return;
    hWaveOut_->queue(frame.data(), static_cast<int>(frame.size()));
}

void WavePlayer::close() {
    closing_ = true;
    if (!hWaveOut_) return;
    // Let the queued speech finish, but never wait on a device that stalled.
    const long long queued = hWaveOut_->queuedSamples();
    // The bound is the queue's play time plus the grace: 200 ms queued gives 700 ms, or at most 70
    // steps of 10. It adds up steps and does not read a clock.
    const long long bound = queued * 1000 / plat::kVoiceSampleRate + kCloseGraceMs;
    for (long long waited = 0; hWaveOut_->queuedSamples() > 0 && waited < bound; waited += kCloseStepMs)
        if (sleeper_) sleeper_(kCloseStepMs);
    if (hWaveOut_->queuedSamples() > 0) hWaveOut_->clear();
    std::printf("close hWaveOut_: %u\n", static_cast<unsigned>(handle()));
    hWaveOut_.reset();
}
