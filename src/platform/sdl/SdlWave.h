#pragma once
// Voice capture and playback on SDL2 audio devices. Each device holds its own
// reference on SDL's audio subsystem, so voice works whether or not the sound
// system has started (or ever starts).

#include <memory>

#include "platform/WaveOut.h"

namespace plat {

// The default capture device at 48 kHz mono S16 with no format changes
// allowed; SDL's chunks are gathered into 960-sample frames, each handed to
// the callback on SDL's audio thread.
std::unique_ptr<WaveIn> createSdlWaveIn();

// One queued playback device (SDL_QueueAudio) per open().
std::unique_ptr<WaveOutFactory> createSdlWaveOutFactory();

}  // namespace plat
