#pragma once
// A tiny offline synthesiser: oscillators with pitch sweeps, noise, one-pole
// filters, envelopes, and mixing into buffers. Everything is deterministic.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265358979f;

using Buffer = std::vector<float>;

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// Deterministic white noise in -1..1.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 1u) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

struct Voice {
    Wave wave = Wave::Sine;
    float freqStart = 440.0f;
    float freqEnd = 440.0f;   // exponential sweep over the length
    float seconds = 0.3f;
    float attack = 0.005f;
    float decay = 0.15f;      // time constant of the exponential fall
    float sustain = 0.0f;     // level the fall tends to
    float gain = 1.0f;
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;  // fraction of the frequency
    float tremoloHz = 0.0f;
    float tremoloDepth = 0.0f;
    float lowpassStart = 0.0f;  // Hz; 0 = off
    float lowpassEnd = 0.0f;
    float highpass = 0.0f;      // Hz; 0 = off
    uint32_t seed = 1;
};

Buffer render(const Voice& v);
Buffer silence(float seconds);
// dst[at + i] += src[i] * gain, growing dst as needed.
void mixInto(Buffer& dst, const Buffer& src, float atSeconds, float gain = 1.0f);
// Adds into a loop of fixed length, wrapping what runs past the end.
void mixWrapped(Buffer& loop, const Buffer& src, size_t atSample, float gain = 1.0f);
void normalise(Buffer& b, float peak);
// Short fades at both ends so nothing clicks.
void fadeEdges(Buffer& b, float seconds = 0.004f);
float midiToHz(float note);

}  // namespace synth
