#pragma once
// Voice devices without hardware: capture delivers the frames a test feeds
// it; playback keeps what it was given.

#include <mutex>
#include <vector>

#include "platform/WaveOut.h"

namespace plat {

class NullWaveIn : public WaveIn {
public:
    bool available = true;  // false: open fails as with no microphone

    bool open(FrameCallback callback) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!available) return false;
        callback_ = std::move(callback);
        return true;
    }
    void close() override {
        std::lock_guard<std::mutex> lock(mutex_);
        callback_ = nullptr;
    }
    bool isOpen() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return callback_ != nullptr;
    }
    // Hands one frame to the callback, as the audio thread would; false when closed.
    bool deliver(const int16_t* samples, int count) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!callback_) return false;
        callback_(samples, count);
        return true;
    }

private:
    mutable std::mutex mutex_;
    FrameCallback callback_;
};

class NullWaveOut : public WaveOut {
public:
    bool queue(const int16_t* samples, int count) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (count > 0) played_.insert(played_.end(), samples, samples + count);
        return true;
    }
    int queuedSamples() const override { return 0; }  // plays at once
    std::vector<int16_t> played() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return played_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<int16_t> played_;
};

class NullWaveOutFactory : public WaveOutFactory {
public:
    bool available = true;
    int opened = 0;
    std::unique_ptr<WaveOut> open() override {
        if (!available) return nullptr;
        ++opened;
        return std::make_unique<NullWaveOut>();
    }
};

}  // namespace plat
