#pragma once
// Voice devices without hardware: capture delivers the frames a test feeds
// it; playback keeps what it was given.

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/WaveOut.h"

namespace plat {

class NullWaveIn : public WaveIn {
public:
    bool available = true;  // false: open fails as with no microphone
    bool listsNone = false;  // with available false: fails as when the system lists no device
    std::string error = "no capture device";

    bool open(FrameCallback callback) override {
        std::lock_guard<std::mutex> lock(mutex_);
        failed_ = !available;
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
    std::string lastError() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return failed_ ? error : std::string();
    }
    bool noDeviceListed() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return failed_ && listsNone;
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
    bool failed_ = false;
};

class NullWaveOut : public WaveOut {
public:
    // What one device was given; it outlives the device, so a test can read
    // it after the device was closed.
    struct Record {
        mutable std::mutex mutex;
        std::vector<int16_t> played;  // every sample the device accepted, in order
        bool holding = false;         // queued samples stay pending until drain()
        int pending = 0;
        int clears = 0;
        bool closed = false;

        // The device plays `samples` of what is pending.
        void drain(int samples) {
            std::lock_guard<std::mutex> lock(mutex);
            pending = std::max(0, pending - samples);
        }
        int pendingSamples() const {
            std::lock_guard<std::mutex> lock(mutex);
            return pending;
        }
    };

    explicit NullWaveOut(uint32_t handle = 1, std::shared_ptr<Record> record = std::make_shared<Record>())
        : handle_(handle), record_(std::move(record)) {}
    ~NullWaveOut() override {
        std::lock_guard<std::mutex> lock(record_->mutex);
        record_->closed = true;
    }

    bool queue(const int16_t* samples, int count) override {
        std::lock_guard<std::mutex> lock(record_->mutex);
        if (count > 0) {
            record_->played.insert(record_->played.end(), samples, samples + count);
            if (record_->holding) record_->pending += count;
        }
        return true;
    }
    // Plays at once unless the record holds.
    int queuedSamples() const override {
        std::lock_guard<std::mutex> lock(record_->mutex);
        return record_->pending;
    }
    void clear() override {
        std::lock_guard<std::mutex> lock(record_->mutex);
        record_->pending = 0;
        ++record_->clears;
    }
    uint32_t handle() const override { return handle_; }
    std::vector<int16_t> played() const {
        std::lock_guard<std::mutex> lock(record_->mutex);
        return record_->played;
    }
    const std::shared_ptr<Record>& record() const { return record_; }

private:
    uint32_t handle_;
    std::shared_ptr<Record> record_;
};

class NullWaveOutFactory : public WaveOutFactory {
public:
    bool available = true;
    bool holding = false;  // new devices keep their queue until drained
    std::string error = "no playback device";
    int opened = 0;
    // One record per device opened, in order; device handles count from 1.
    std::vector<std::shared_ptr<NullWaveOut::Record>> devices;

    std::unique_ptr<WaveOut> open() override {
        if (!available) return nullptr;
        ++opened;
        auto record = std::make_shared<NullWaveOut::Record>();
        record->holding = holding;
        devices.push_back(record);
        return std::make_unique<NullWaveOut>(static_cast<uint32_t>(opened), record);
    }
    std::string lastError() const override { return available ? std::string() : error; }
};

}  // namespace plat
