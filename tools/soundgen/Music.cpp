// The four looping pieces: a few bars of melody, bass, chords and drums,
// rendered into a buffer of exactly the loop's length so that the notes that
// ring past the end sound again at the start and the loop has no seam.

#include <cmath>
#include <vector>

#include "Sounds.h"

using namespace synth;

namespace {

// The beat counts from the start of the piece, not of the bar, and the length is in beats too, so
// tempo enters only in renderPiece().
struct Note {
    float beat;
    float length;
    int midi;
};

struct Chord {
    int root;  // midi of the bass root
    bool minor;
};

// The number of chords alone sets the loop length. A melody note placed past the last bar is not
// dropped but wraps to the start.
struct Piece {
    float bpm;
    std::vector<Chord> bars;  // one chord per 4/4 bar
    std::vector<Note> melody;
    bool fourOnTheFloor = false;
    bool snare = true;
    bool hats = true;
    bool eighthBass = false;
    float leadGain = 0.5f;
    float padGain = 0.18f;
};

// The extra 0.15 s lets a note ring into the next one, and the sustain keeps a long note from
// dying out before its end.
Voice leadVoice(int midi, float seconds) {
    Voice v;
    v.wave = Wave::Square;
    v.freqStart = v.freqEnd = midiToHz(static_cast<float>(midi));
    v.seconds = seconds + 0.15f;
    v.attack = 0.01f;
    v.decay = seconds * 0.7f + 0.05f;
    v.sustain = 0.25f;
    v.vibratoHz = 5.5f;
    v.vibratoDepth = 0.006f;
    v.lowpassStart = 3200;
    v.lowpassEnd = 1800;
    return v;
}

Voice bassVoice(int midi, float seconds) {
    Voice v;
    v.wave = Wave::Saw;
    v.freqStart = v.freqEnd = midiToHz(static_cast<float>(midi));
    v.seconds = seconds + 0.05f;
    v.attack = 0.008f;
    v.decay = seconds * 0.6f + 0.05f;
    v.sustain = 0.4f;
    v.lowpassStart = 900;
    v.lowpassEnd = 400;
    return v;
}

// The extra 0.3 s covers the 0.25 s attack of the next bar's pad, so the chords blend into each
// other without a gap.
Voice padVoice(int midi, float seconds) {
    Voice v;
    v.wave = Wave::Triangle;
    v.freqStart = v.freqEnd = midiToHz(static_cast<float>(midi));
    v.seconds = seconds + 0.3f;
    v.attack = 0.25f;
    v.decay = seconds;
    v.sustain = 0.5f;
    v.vibratoHz = 4.0f;
    v.vibratoDepth = 0.003f;
    return v;
}

// The wave is the default sine; the fast drop from 140 to 42 Hz gives the beat its punch.
Buffer kick() {
    Voice v;
    v.freqStart = 140;
    v.freqEnd = 42;
    v.seconds = 0.32f;
    v.attack = 0.001f;
    v.decay = 0.09f;
    return render(v);
}

// Noise makes the rattle and a short falling tone the body. The fixed seed makes every hit
// identical.
Buffer snare() {
    Voice n;
    n.wave = Wave::Noise;
    n.seconds = 0.2f;
    n.attack = 0.001f;
    n.decay = 0.05f;
    n.lowpassStart = n.lowpassEnd = 7000;
    n.highpass = 400;
    n.seed = 77;
    Voice t;
    t.freqStart = 200;
    t.freqEnd = 160;
    t.seconds = 0.12f;
    t.decay = 0.04f;
    t.gain = 0.6f;
    Buffer b = render(n);
    mixInto(b, render(t), 0);
    return b;
}

Buffer hat() {
    Voice n;
    n.wave = Wave::Noise;
    n.seconds = 0.06f;
    n.attack = 0.0005f;
    n.decay = 0.014f;
    n.highpass = 7000;
    n.seed = 99;
    return render(n);
}

Buffer renderPiece(const Piece& p) {
    const float beatSeconds = 60.0f / p.bpm;
    const float beats = 4.0f * static_cast<float>(p.bars.size());
    // At 126 bpm a beat is 21000 samples, so eight bars of four beats make 672000. The buffer
    // never grows after this, as all parts go in through mixWrapped().
    Buffer loop(static_cast<size_t>(std::lround(beats * beatSeconds * kRate)), 0.0f);
    // Positions are rounded from the start of the piece rather than added up beat by beat, so
    // rounding errors don't build up.
    auto at = [&](float beat) { return static_cast<size_t>(std::lround(beat * beatSeconds * kRate)); };

    for (const Note& n : p.melody) mixWrapped(loop, render(leadVoice(n.midi, n.length * beatSeconds)), at(n.beat), p.leadGain);

    // The drum hits don't vary, so each is rendered once and mixed in at many places.
    const Buffer k = kick(), s = snare(), h = hat();
    for (size_t bar = 0; bar < p.bars.size(); ++bar) {
        const Chord& c = p.bars[bar];
        float b0 = 4.0f * static_cast<float>(bar);
        int third = c.minor ? 3 : 4;
        // The pad plays root, third and fifth two octaves above the bass root: a minor chord on 45
        // gives 69, 72 and 76.
        for (int interval : {0, third, 7})
            mixWrapped(loop, render(padVoice(c.root + 24 + interval, 4.0f * beatSeconds)), at(b0), p.padGain);
        if (p.eighthBass) {
            // Eight half-beat notes per bar, with the fourth and eighth an octave up.
            for (int i = 0; i < 8; ++i)
                mixWrapped(loop, render(bassVoice(c.root + (i % 4 == 3 ? 12 : 0), 0.45f * beatSeconds)), at(b0 + 0.5f * i), 0.42f);
        } else {
            // Two half notes per bar: the root, then the fifth above it.
            for (int i = 0; i < 2; ++i)
                mixWrapped(loop, render(bassVoice(c.root + (i == 1 ? 7 : 0), 1.9f * beatSeconds)), at(b0 + 2.0f * i), 0.45f);
        }
        for (int beat = 0; beat < 4; ++beat) {
            float bt = b0 + static_cast<float>(beat);
            // Without fourOnTheFloor the kick falls on beats 0 and 2, and the snare takes 1 and 3.
            if (p.fourOnTheFloor || beat % 2 == 0) mixWrapped(loop, k, at(bt), 0.8f);
            if (p.snare && beat % 2 == 1) mixWrapped(loop, s, at(bt), 0.45f);
            if (p.hats) {
                mixWrapped(loop, h, at(bt), 0.22f);
                mixWrapped(loop, h, at(bt + 0.5f), 0.14f);
            }
        }
    }
    return loop;
}

// Melodies as (bar, beat in bar, length in beats, midi).
std::vector<Note> bars(std::initializer_list<std::initializer_list<std::initializer_list<float>>> perBar) {
    std::vector<Note> out;
    float bar = 0;
    for (const auto& notes : perBar) {
        for (const auto& n : notes) {
            // Each note must hold three values, in the order beat, length, midi; a shorter list
            // would be read past its end.
            auto it = n.begin();
            float beat = *it++;
            float len = *it++;
            int midi = static_cast<int>(*it);
            // Beat 1 of the second bar becomes beat 5 of the piece.
            out.push_back({4.0f * bar + beat, len, midi});
        }
        // An empty bar still counts, so it can serve as a rest.
        bar += 1;
    }
    return out;
}

}  // namespace

// As with the effects, an entry composes and renders its piece only when called. Each melody has
// as many bars as its chord list, which keeps the two aligned.
std::map<std::string, std::function<Buffer()>> musicPieces() {
    std::map<std::string, std::function<Buffer()>> m;
    m["MenuMusic"] = [] {
        Piece p;
        p.bpm = 92;
        p.bars = std::vector<Chord>{{45, true}, {41, false}, {48, false}, {43, false}, {45, true}, {41, false}, {43, false}, {45, true}};
        p.melody = bars({{{0, 1, 76}, {1, 1, 81}, {2, 2, 84}},
                         {{0, 1, 77}, {1, 1, 81}, {2, 1, 84}, {3, 1, 81}},
                         {{0, 2, 79}, {2, 1, 76}, {3, 1, 79}},
                         {{0, 3, 74}, {3, 1, 71}},
                         {{0, 1, 76}, {1, 1, 81}, {2, 1, 83}, {3, 1, 84}},
                         {{0, 1, 86}, {1, 1, 84}, {2, 2, 81}},
                         {{0, 1, 83}, {1, 1, 79}, {2, 1, 74}, {3, 1, 71}},
                         {{0, 4, 69}}});
        p.snare = false;
        p.leadGain = 0.4f;
        return renderPiece(p);
    };
    m["CloudBurstBGMLoop"] = [] {
        Piece p;
        p.bpm = 126;
        // The last chord is major, unlike the same root in bar four, to match the melody's 75, its
        // major third two octaves up.
        p.bars = std::vector<Chord>{{40, true}, {36, false}, {38, false}, {47, true}, {40, true}, {36, false}, {38, false}, {47, false}};
        p.melody = bars({{{0, 0.5f, 76}, {0.5f, 0.5f, 79}, {1, 1, 83}, {2, 0.5f, 81}, {2.5f, 0.5f, 79}, {3, 1, 78}},
                         {{0, 1.5f, 76}, {1.5f, 0.5f, 74}, {2, 1, 76}, {3, 1, 79}},
                         {{0, 0.5f, 78}, {0.5f, 0.5f, 81}, {1, 1, 86}, {2, 0.5f, 84}, {2.5f, 0.5f, 83}, {3, 1, 81}},
                         {{0, 2, 83}, {2, 2, 78}},
                         {{0, 0.5f, 76}, {0.5f, 0.5f, 79}, {1, 1, 83}, {2, 0.5f, 81}, {2.5f, 0.5f, 79}, {3, 1, 78}},
                         {{0, 1, 79}, {1, 1, 81}, {2, 1, 83}, {3, 1, 84}},
                         {{0, 1.5f, 86}, {1.5f, 0.5f, 84}, {2, 1, 83}, {3, 1, 81}},
                         {{0, 2, 83}, {2, 1, 75}, {3, 1, 78}}});
        p.fourOnTheFloor = true;
        p.eighthBass = true;
        return renderPiece(p);
    };
    m["VictoryBGM"] = [] {
        Piece p;
        p.bpm = 112;
        p.bars = std::vector<Chord>{{48, false}, {41, false}, {43, false}, {48, false}};
        p.melody = bars({{{0, 0.5f, 72}, {0.5f, 0.5f, 76}, {1, 0.5f, 79}, {1.5f, 1.5f, 84}, {3, 1, 79}},
                         {{0, 1, 81}, {1, 1, 84}, {2, 2, 89}},
                         {{0, 0.5f, 79}, {0.5f, 0.5f, 83}, {1, 0.5f, 86}, {1.5f, 1.5f, 91}, {3, 1, 89}},
                         {{0, 2, 88}, {2, 2, 84}}});
        p.leadGain = 0.45f;
        return renderPiece(p);
    };
    m["DefeatBGM"] = [] {
        Piece p;
        p.bpm = 68;
        p.bars = std::vector<Chord>{{38, true}, {34, false}, {43, true}, {45, false}};
        p.melody = bars({{{0, 2, 69}, {2, 1, 65}, {3, 1, 64}},
                         {{0, 3, 62}, {3, 1, 65}},
                         {{0, 1, 67}, {1, 1, 70}, {2, 1, 69}, {3, 1, 67}},
                         {{0, 2, 64}, {2, 2, 61}}});
        p.snare = false;
        // With snare and hats off, the kick on beats 0 and 2 is the only drum left.
        p.hats = false;
        p.leadGain = 0.4f;
        p.padGain = 0.25f;
        return renderPiece(p);
    };
    return m;
}
