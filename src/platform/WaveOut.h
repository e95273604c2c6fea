#pragma once
// Voice playback: one device per voice peer, 48 kHz mono 16-bit, fed with
// queued buffers that play in order.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/WaveIn.h"

namespace plat {

class WaveOut {
public:
    virtual ~WaveOut() = default;
    // Queues samples behind those already waiting; false when the device is gone.
    virtual bool queue(const int16_t* samples, int count) = 0;
    // Samples queued and not yet played.
    virtual int queuedSamples() const = 0;
    // Drops every queued sample that has not played yet.
    virtual void clear() = 0;
    // The device's number as the system knows it; never 0.
    virtual uint32_t handle() const = 0;
};

class WaveOutFactory {
public:
    virtual ~WaveOutFactory() = default;
    // A playback device, or nullptr when none can be opened.
    virtual std::unique_ptr<WaveOut> open() = 0;
    // Why the last open failed, in the system's words.
    virtual std::string lastError() const { return {}; }
};

}  // namespace plat
