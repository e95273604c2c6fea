#pragma once

#include <functional>
#include <map>
#include <string>

#include "Synth.h"

// Every effect by file stem.
std::map<std::string, std::function<synth::Buffer()>> effectSounds();
// The four music pieces by file stem: each buffer is one exact loop.
std::map<std::string, std::function<synth::Buffer()>> musicPieces();
