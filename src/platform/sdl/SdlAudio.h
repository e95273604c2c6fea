#pragma once
// Audio over SDL2_mixer: every sound is a decoded chunk on one of the mixer's
// channels (music too, so that several pieces can sound at once); the group
// volumes are ours and are folded into each channel's volume.

#include <memory>

#include "platform/Audio.h"

namespace plat {

std::unique_ptr<Audio> createSdlAudio();

}  // namespace plat
