/*
 * Turns voices into samples and combines them. render() runs a wave through the filters and
 * envelope, then has fadeEdges() close both ends. Callers stack the results with mixInto(), which
 * grows its target, or mixWrapped(), which folds the tail into a fixed loop. Noise and filter
 * state live inside one render() call, so equal voices give equal samples. Mixing does not limit
 * the sum; normalise() can scale the peak afterwards.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

float onePoleCoefficient(float cutoff) {
    // The cap of 19845 Hz keeps the cutoff below half the sample rate.
    float c = std::min(cutoff, kRate * 0.45f);
    return 1.0f - std::exp(-2.0f * kPi * c / kRate);
}

}  // namespace

float midiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

Buffer silence(float seconds) { return Buffer(static_cast<size_t>(seconds * kRate), 0.0f); }

Buffer render(const Voice& v) {
    size_t n = static_cast<size_t>(v.seconds * kRate);
    Buffer out(n);
    Noise noise(v.seed);
    double phase = 0.0;
    float low = 0.0f, low2 = 0.0f, high = 0.0f;
    // The sweep is geometric: 400 to 100 Hz passes 200 at half time. freqStart must not be 0.
    float ratio = v.freqEnd / v.freqStart;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        float p = v.seconds > 0 ? t / v.seconds : 0.0f;
        float f = v.freqStart * std::pow(ratio, p);
        if (v.vibratoHz > 0) f *= 1.0f + v.vibratoDepth * std::sin(2.0f * kPi * v.vibratoHz * t);
        // Adding up the phase keeps the wave continuous while the pitch moves.
        phase += f / kRate;
        phase -= std::floor(phase);
        float ph = static_cast<float>(phase);
        float s = 0.0f;
        switch (v.wave) {
            case Wave::Sine: s = std::sin(2.0f * kPi * ph); break;
            case Wave::Square: s = ph < 0.5f ? 0.7f : -0.7f; break;
            case Wave::Saw: s = 2.0f * ph - 1.0f; break;
            case Wave::Triangle: s = 4.0f * std::fabs(ph - 0.5f) - 1.0f; break;
            case Wave::Noise: s = noise.next(); break;
        }
        if (v.lowpassStart > 0) {
            float cut = v.lowpassStart * std::pow(v.lowpassEnd / v.lowpassStart, p);
            float a = onePoleCoefficient(cut);
            low += a * (s - low);
            low2 += a * (low - low2);
            s = low2;
        }
        if (v.highpass > 0) {
            float a = onePoleCoefficient(v.highpass);
            high += a * (s - high);
            // Subtracting the lowpassed part leaves the highs.
            s -= high;
        }
        float env = std::min(1.0f, v.attack > 0 ? t / v.attack : 1.0f);
        env *= v.sustain + (1.0f - v.sustain) * std::exp(-t / std::max(v.decay, 1e-4f));
        if (v.tremoloHz > 0) env *= 1.0f - v.tremoloDepth * 0.5f * (1.0f + std::sin(2.0f * kPi * v.tremoloHz * t));
        out[i] = s * env * v.gain;
    }
    fadeEdges(out);
    return out;
}

void mixInto(Buffer& dst, const Buffer& src, float atSeconds, float gain) {
    size_t at = static_cast<size_t>(std::max(0.0f, atSeconds) * kRate);
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[at + i] += src[i] * gain;
}

void mixWrapped(Buffer& loop, const Buffer& src, size_t atSample, float gain) {
    if (loop.empty()) return;
    for (size_t i = 0; i < src.size(); ++i) loop[(atSample + i) % loop.size()] += src[i] * gain;
}

void normalise(Buffer& b, float peak) {
    float m = 0.0f;
    for (float s : b) m = std::max(m, std::fabs(s));
    // A silent buffer stays as it is, which avoids dividing by zero.
    if (m <= 0.0f) return;
    float g = peak / m;
    for (float& s : b) s *= g;
}

void fadeEdges(Buffer& b, float seconds) {
    // Capping at half the buffer keeps the two fades from overlapping in short sounds.
    size_t n = std::min(b.size() / 2, static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < n; ++i) {
        float g = static_cast<float>(i) / static_cast<float>(n);
        b[i] *= g;
        b[b.size() - 1 - i] *= g;
    }
}

}  // namespace synth
