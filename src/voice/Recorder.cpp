#include "voice/Recorder.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace {
constexpr size_t kMaxErrorText = 256;
}

Recorder::Recorder(std::unique_ptr<plat::WaveIn> device) : device_(std::move(device)) {
    for (auto& b : buffers_) b.assign(kBufferSamples, 0);
    initialize();
}

Recorder::~Recorder() {
    if (deviceOpen_) {
        std::lock_guard lock(mutex_);
        recording_ = false;
        // The device's frames only try the mutex, so closing under it cannot
        // wait on a frame that waits on us.
        device_->close();
        deviceOpen_ = false;
        queued_.fill(false);
    }
    callback_ = nullptr;
}

void Recorder::initialize() {
    if (deviceOpen_) return;
    if (device_ && device_->open([this](const int16_t* samples, int count) { callback(samples, count); })) {
        deviceOpen_ = true;
        return;
    }
    std::string text = device_ ? device_->lastError() : std::string("no capture device");
    if (text.size() > kMaxErrorText) text.resize(kMaxErrorText);
    std::printf("Recorder::initialize() failed : %s\n", text.c_str());
    if (!device_ || device_->noDeviceListed()) std::fputs("Computer has no default microphone\n", stdout);
}

void Recorder::setCallback(Callback callback) {
    std::lock_guard lock(mutex_);
    callback_ = std::move(callback);
}

void Recorder::start() {
    if (!deviceOpen_) return;
    std::lock_guard lock(mutex_);
    if (recording_) return;
    recording_ = true;
    spareIndex_ = kBufferCount - 1;
    for (int i = 0; i < kBufferCount - 1; ++i) {
        prepareBuffer(i);
        addBuffer(i);
    }
}

void Recorder::stop() {
    if (!deviceOpen_) return;
    std::lock_guard lock(mutex_);
    if (!recording_) return;
    recording_ = false;
    queued_.fill(false);
}

bool Recorder::hasDevice() const { return deviceOpen_; }

bool Recorder::isRecording() const {
    std::lock_guard lock(mutex_);
    return recording_;
}

void Recorder::callback(const int16_t* samples, int count) {
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock() || !recording_) return;
    // The device hands buffers back in the order they were queued, so the one
    // after the spare is the one it has just filled.
    const int spare = spareIndex_;
    const int filled = (spare + 1) % kBufferCount;
    prepareBuffer(spare);
    addBuffer(spare);
    unprepareBuffer(filled, samples, count);
    if (callback_) callback_(buffers_[filled]);
    spareIndex_ = filled;
}

void Recorder::prepareBuffer(int index) {
    // A handler may have moved the samples out; the device fills whole frames.
    if (buffers_[index].size() != static_cast<size_t>(kBufferSamples)) buffers_[index].assign(kBufferSamples, 0);
}

void Recorder::addBuffer(int index) { queued_[index] = true; }

void Recorder::unprepareBuffer(int index, const int16_t* samples, int count) {
    std::vector<int16_t>& b = buffers_[index];
    if (b.size() != static_cast<size_t>(kBufferSamples)) b.assign(kBufferSamples, 0);
    const int taken = samples ? std::clamp(count, 0, kBufferSamples) : 0;
    std::copy(samples, samples + taken, b.begin());
    std::fill(b.begin() + taken, b.end(), int16_t{0});
    queued_[index] = false;
}
