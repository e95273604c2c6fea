#pragma once
// Microphone capture into a ring of five 960-sample buffers: four stand
// queued with the device while the fifth (the spare) is handed on, so the
// device never runs dry while a frame is being processed.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/WaveIn.h"

class Recorder {
public:
    static constexpr int kBufferCount = 5;
    static constexpr int kBufferSamples = plat::kVoiceFrameSamples;
    // Receives one filled buffer, on the audio thread, under the Recorder's mutex.
    using Callback = std::function<void(std::vector<int16_t>& frame)>;

    // Takes the capture device (nullptr counts as one that fails to open)
    // and opens it.
    explicit Recorder(std::unique_ptr<plat::WaveIn> device);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Opens the device; prints why when it cannot. Nothing when already open.
    void initialize();
    void setCallback(Callback callback);
    // Queues buffers 0 to 3, buffer 4 is the spare; nothing without a device
    // or while recording.
    void start();
    void stop();

    bool hasDevice() const;
    bool isRecording() const;

    // One filled frame from the device (the data message). Never waits: a
    // frame that finds the mutex held is skipped.
    void callback(const int16_t* samples, int count);

    // The ring as the device sees it, for tests.
    int spareIndex() const { return spareIndex_; }
    bool isQueued(int buffer) const { return queued_.at(buffer); }
    const std::vector<int16_t>& buffer(int index) const { return buffers_.at(index); }
    // The mutex that start, setCallback and destruction take; holding it
    // makes the device's frames skip.
    std::mutex& mutex() { return mutex_; }

private:
    void prepareBuffer(int index);
    void unprepareBuffer(int index, const int16_t* samples, int count);
    void addBuffer(int index);

    mutable std::mutex mutex_;
    std::unique_ptr<plat::WaveIn> device_;
    bool deviceOpen_ = false;
    std::array<std::vector<int16_t>, kBufferCount> buffers_;
    std::array<bool, kBufferCount> queued_{};
    int spareIndex_ = 0;
    bool recording_ = false;
    Callback callback_;
};
