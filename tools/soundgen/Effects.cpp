// The short effects: each built from a few voices that fit its name.

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "Sounds.h"

using namespace synth;

namespace {

// Only the pitch sweep, length, fall and gain are set here; the rest keeps the Voice defaults,
// including a 5 ms attack and no sustain. Decay is a time constant, so the length should span
// several of them: 0.05 s with decay 0.012 s has fallen to about 1.5 % when it ends.
Voice tone(Wave w, float f0, float f1, float seconds, float decay, float gain = 1.0f) {
    Voice v;
    v.wave = w;
    v.freqStart = f0;
    v.freqEnd = f1;
    v.seconds = seconds;
    v.decay = decay;
    v.gain = gain;
    return v;
}

// The 1 Hz pitch is never heard, as noise ignores the phase, but render() still divides freqEnd by
// freqStart, so it must not be 0. The lowpass glides from lp0 to lp1, and an lp0 of 0 would switch
// it off.
Voice noise(float seconds, float decay, float lp0, float lp1, uint32_t seed, float gain = 1.0f) {
    Voice v = tone(Wave::Noise, 1, 1, seconds, decay, gain);
    v.lowpassStart = lp0;
    v.lowpassEnd = lp1;
    v.seed = seed;
    return v;
}

// Each pair is a voice and its start in seconds. The voices are summed without scaling, so their
// own gains set the balance, and the latest end sets the length of the result.
Buffer layer(std::initializer_list<std::pair<Voice, float>> voices) {
    Buffer out;
    for (const auto& [v, at] : voices) mixInto(out, render(v), at);
    return out;
}

// Pitch scales only the sine body, while the seed varies only the noise. A pitch of 0.8 makes the
// body fall from 256 to 88 Hz.
Buffer slimeHurt(float pitch, uint32_t seed) {
    Voice body = tone(Wave::Sine, 320 * pitch, 110 * pitch, 0.32f, 0.12f);
    body.vibratoHz = 18;
    body.vibratoDepth = 0.12f;
    return layer({{body, 0}, {noise(0.2f, 0.06f, 1800, 400, seed, 0.5f), 0}});
}

// The body rises here, where slimeHurt() falls. The noise comes 40 ms late and ends at 0.22 s, so
// the 0.28 s body still sets the length.
Buffer slimeAttack(float pitch, uint32_t seed) {
    Voice blob = tone(Wave::Triangle, 150 * pitch, 420 * pitch, 0.28f, 0.12f);
    blob.vibratoHz = 25;
    blob.vibratoDepth = 0.08f;
    return layer({{blob, 0}, {noise(0.18f, 0.05f, 2500, 600, seed, 0.45f), 0.04f}});
}

// The times scale with the length: 0.9 s gives the noise a decay of 0.27 s and the low boom 0.54 s
// with a decay of 0.18 s.
Buffer explosion(float seconds, float lp, uint32_t seed) {
    return layer({{noise(seconds, seconds * 0.3f, lp, 120, seed), 0},
                  {tone(Wave::Sine, 110, 35, seconds * 0.6f, seconds * 0.2f, 1.1f), 0}});
}

// Pitch moves both tones and the cutoff at which the noise starts, but the noise always closes
// down to 900 Hz.
Buffer crate(float pitch, uint32_t seed) {
    Voice knock = tone(Wave::Sine, 210 * pitch, 170 * pitch, 0.22f, 0.05f);
    Voice wood = noise(0.12f, 0.025f, 3000 * pitch, 900, seed, 0.6f);
    wood.highpass = 300;
    return layer({{knock, 0}, {wood, 0}, {tone(Wave::Triangle, 520 * pitch, 480 * pitch, 0.1f, 0.02f, 0.3f), 0}});
}

// The thump is a starting pitch in Hz, not a level; it falls to 40 %, so 160 ends at 64 Hz.
Buffer shot(float lp, float thump, uint32_t seed) {
    Voice crack = noise(0.22f, 0.035f, lp, 800, seed);
    crack.highpass = 200;
    return layer({{crack, 0}, {tone(Wave::Sine, thump, thump * 0.4f, 0.18f, 0.05f, 0.8f), 0}});
}

// The partials are not whole multiples of f, which makes the tone metallic. Higher ones are
// quieter and die sooner: a bell of 0.6 s has decays of 0.18, 0.09, 0.06 and 0.045 s.
Buffer bell(float f, float seconds, float gain = 1.0f) {
    Buffer out;
    const float partials[] = {1.0f, 2.76f, 5.4f, 8.93f};
    const float levels[] = {1.0f, 0.5f, 0.25f, 0.12f};
    for (int i = 0; i < 4; ++i)
        mixInto(out, render(tone(Wave::Sine, f * partials[i], f * partials[i], seconds, seconds * 0.3f / (1 + i),
                                 levels[i] * gain)),
                0);
    return out;
}

// Notes are MIDI numbers that start one step apart and each ring for the full ring time, so they
// overlap when ring exceeds step. Two notes with step 0.08 and ring 0.18 last 0.26 s.
Buffer arpeggio(std::initializer_list<float> notes, float step, float ring, Wave w = Wave::Sine) {
    Buffer out;
    float at = 0;
    for (float n : notes) {
        mixInto(out, render(tone(w, midiToHz(n), midiToHz(n), ring, ring * 0.35f)), at);
        at += step;
    }
    return out;
}

// The notes all start together, so each gets half gain to leave room for the sum. The slight 5 Hz
// vibrato is in step across them.
Buffer chord(std::initializer_list<float> notes, float seconds, float attack, Wave w = Wave::Sine) {
    Buffer out;
    for (float n : notes) {
        Voice v = tone(w, midiToHz(n), midiToHz(n), seconds, seconds * 0.4f, 0.5f);
        v.attack = attack;
        v.vibratoHz = 5;
        v.vibratoDepth = 0.004f;
        mixInto(out, render(v), 0);
    }
    return out;
}

Buffer whoosh(float seconds, float lp0, float lp1, uint32_t seed) {
    Voice v = noise(seconds, seconds, lp0, lp1, seed);
    v.attack = seconds * 0.4f;
    v.decay = seconds * 0.25f;
    v.highpass = 150;
    return render(v);
}

// Each copy is 8 % of full level quieter than the one before, so the sixth plays at 0.6. Keep
// times at 13 or below, since the gain turns negative from the fourteenth copy on.
Buffer repeat(const Buffer& one, int times, float gap) {
    Buffer out;
    for (int i = 0; i < times; ++i) mixInto(out, one, gap * i, 1.0f - 0.08f * i);
    return out;
}

// Seamless: a hum whose partials and pulse fit whole cycles into the loop.
Buffer reviveLoop() {
    // The length must hold whole cycles of each partial and of the 2 Hz pulse. Two seconds hold
    // 440, 660, 880 and 1320 cycles and 4 pulses; 1.75 s would cut the 330 Hz partial at 577.5.
    const float seconds = 2.0f;
    // The samples are written directly because render() fades both ends, which would leave a dip
    // at the seam.
    Buffer out(static_cast<size_t>(seconds * kRate), 0.0f);
    const float freqs[] = {220.0f, 330.0f, 440.0f, 660.0f};
    const float levels[] = {0.5f, 0.3f, 0.25f, 0.12f};
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float s = 0;
        for (int k = 0; k < 4; ++k) s += levels[k] * std::sin(2.0f * kPi * freqs[k] * t);
        // The pulse swings the level between 0.3 and 1.0, so the hum never drops out.
        float pulse = 0.65f + 0.35f * std::sin(2.0f * kPi * 2.0f * t);
        out[i] = s * pulse;
    }
    return out;
}

}  // namespace

// Nothing is rendered while the map is built; each call of an entry renders its sound afresh. The
// seeds are fixed, so repeated calls give the same samples. Assigning a name twice would replace
// the earlier entry.
std::map<std::string, std::function<Buffer()>> effectSounds() {
    std::map<std::string, std::function<Buffer()>> m;
    m["Menu_Click1"] = [] { return render(tone(Wave::Sine, 1800, 1500, 0.05f, 0.012f)); };
    m["Menu_Click2"] = [] {
        return layer({{tone(Wave::Triangle, 1200, 700, 0.08f, 0.02f), 0}, {noise(0.03f, 0.006f, 6000, 3000, 9, 0.5f), 0}});
    };
    m["Slime_Hurt1"] = [] { return slimeHurt(1.0f, 11); };
    m["Slime_Hurt2"] = [] { return slimeHurt(0.8f, 12); };
    m["SlimeAtt"] = [] { return slimeAttack(1.0f, 21); };
    m["SlimeAtt2"] = [] { return slimeAttack(0.85f, 22); };
    m["SlimeAtt3"] = [] { return slimeAttack(1.15f, 23); };
    m["SlimeAtt4"] = [] { return slimeAttack(0.7f, 24); };
    m["SlimeAtt5"] = [] { return slimeAttack(1.3f, 25); };
    m["ExplodeSlime"] = [] {
        Buffer b = explosion(0.9f, 2500, 31);
        mixInto(b, slimeHurt(0.6f, 32), 0, 0.6f);
        return b;
    };
    m["Dismember"] = [] {
        return layer({{noise(0.35f, 0.08f, 5000, 700, 41), 0}, {tone(Wave::Sine, 140, 60, 0.4f, 0.1f, 0.9f), 0.02f}});
    };
    m["Roar"] = [] {
        Voice v = tone(Wave::Saw, 95, 70, 1.5f, 0.6f);
        v.attack = 0.25f;
        v.vibratoHz = 7;
        v.vibratoDepth = 0.05f;
        v.lowpassStart = 1400;
        v.lowpassEnd = 500;
        Voice breath = noise(1.5f, 0.6f, 1200, 400, 51, 0.5f);
        breath.attack = 0.25f;
        return layer({{v, 0}, {breath, 0}});
    };
    m["Slimesplit"] = [] {
        return layer({{tone(Wave::Triangle, 300, 600, 0.3f, 0.1f), 0}, {tone(Wave::Triangle, 300, 150, 0.3f, 0.1f), 0.03f},
                      {noise(0.2f, 0.05f, 2000, 500, 61, 0.4f), 0}});
    };
    const float cratePitch[] = {1.0f, 0.9f, 1.1f, 0.8f, 1.2f};
    for (int i = 0; i < 5; ++i) {
        float p = cratePitch[i];
        // p and i are captured by value because the function runs after this loop and its
        // variables are gone. The names count from 1 and the seeds from 70, so i = 4 gives
        // DummyCrateHurt5 with seed 74.
        m["DummyCrateHurt" + std::to_string(i + 1)] = [p, i] { return crate(p, 70 + i); };
    }
    m["KnightBasicAttack"] = [] { return whoosh(0.25f, 2500, 9000, 81); };
    m["HealerBasicAttack"] = [] {
        return layer({{tone(Wave::Sine, 880, 990, 0.3f, 0.09f), 0}, {tone(Wave::Sine, 1320, 1480, 0.3f, 0.07f, 0.5f), 0}});
    };
    m["GunnerBasicAttack"] = [] { return shot(7000, 160, 91); };
    m["MageBasicAttack"] = [] {
        Voice z = tone(Wave::Square, 1200, 300, 0.25f, 0.08f);
        z.lowpassStart = 5000;
        z.lowpassEnd = 1500;
        return render(z);
    };
    m["KnightHook"] = [] {
        Buffer b = whoosh(0.3f, 1500, 6000, 101);
        // The bell enters during the last 0.1 s of the whoosh and lengthens the buffer from 0.3 to
        // 0.6 s.
        mixInto(b, bell(700, 0.4f, 0.5f), 0.2f);
        return b;
    };
    m["KnightStomp"] = [] {
        return layer({{tone(Wave::Sine, 90, 40, 0.6f, 0.18f), 0}, {noise(0.4f, 0.1f, 1500, 200, 111, 0.7f), 0}});
    };
    m["KnightDash"] = [] { return whoosh(0.5f, 600, 5000, 121); };
    m["KnightProtect"] = [] {
        Buffer b = chord({67, 71, 74, 79}, 0.8f, 0.05f);
        Voice shimmer = tone(Wave::Sine, 2400, 2600, 0.8f, 0.3f, 0.15f);
        shimmer.tremoloHz = 12;
        // A depth of 0.8 lets the level swing between full and 0.2, twelve times a second.
        shimmer.tremoloDepth = 0.8f;
        mixInto(b, render(shimmer), 0);
        return b;
    };
    m["HealerInnoculate"] = [] { return arpeggio({72, 76, 79, 84, 88}, 0.08f, 0.3f); };
    m["HealerHealingBurst"] = [] {
        Buffer b = chord({72, 76, 79, 84}, 0.8f, 0.02f);
        mixInto(b, arpeggio({84, 88, 91}, 0.05f, 0.3f), 0.05f, 0.5f);
        return b;
    };
    m["HealerShadowWaveHeal"] = [] {
        Voice v = tone(Wave::Sine, 400, 900, 0.6f, 0.25f);
        v.attack = 0.1f;
        v.vibratoHz = 6;
        v.vibratoDepth = 0.02f;
        Voice w = v;
        // Scaling both ends by 1.5 keeps the second voice about a fifth above the first through
        // the whole sweep, here 600 to 1350 Hz.
        w.freqStart *= 1.5f;
        w.freqEnd *= 1.5f;
        w.gain = 0.5f;
        return layer({{v, 0}, {w, 0.02f}});
    };
    m["HealerReverseDamage"] = [] {
        // The decay of 10 s is far longer than the sound, so the level barely falls. With the 0.65
        // s attack it swells almost to the end and then stops short.
        Voice v = tone(Wave::Saw, 200, 600, 0.7f, 10.0f);
        v.attack = 0.65f;
        v.lowpassStart = 600;
        v.lowpassEnd = 4000;
        return render(v);
    };
    m["GunnerExplosiveShot"] = [] {
        Buffer b = shot(6000, 120, 131);
        mixInto(b, render(tone(Wave::Sine, 1800, 700, 0.35f, 0.2f, 0.35f)), 0.08f);
        return b;
    };
    m["GunnerPiercingShot"] = [] {
        Buffer b = shot(9000, 220, 141);
        mixInto(b, bell(1500, 0.3f, 0.3f), 0.02f);
        return b;
    };
    m["GunnerSpree"] = [] { return repeat(shot(7500, 180, 151), 6, 0.09f); };
    m["GunnerRocketJump"] = [] {
        Buffer b = whoosh(0.5f, 800, 3000, 161);
        mixInto(b, explosion(0.6f, 3000, 162), 0.3f);
        return b;
    };
    m["GunnerExplodeHit"] = [] { return explosion(0.8f, 3500, 171); };
    m["MageShield"] = [] {
        Voice hum = tone(Wave::Saw, 110, 110, 0.7f, 0.4f, 0.6f);
        hum.attack = 0.1f;
        // Both ends are needed for a steady cutoff: lowpassEnd defaults to 0, which would stop the
        // filter from following the signal after the first sample.
        hum.lowpassStart = hum.lowpassEnd = 800;
        Buffer b = render(hum);
        mixInto(b, chord({69, 76, 81}, 0.7f, 0.1f), 0, 0.6f);
        return b;
    };
    m["MageFlames"] = [] {
        Voice roar = noise(0.8f, 0.35f, 1200, 2500, 181);
        roar.attack = 0.1f;
        Buffer b = render(roar);
        // This generator only picks the crackle times; each crackle draws its sound from its own
        // seed.
        Noise pick(182);
        for (int i = 0; i < 14; ++i) {
            // next() is mapped from -1..1 to 0..1, so the start lies between 0.05 and 0.75 s. A
            // crackle lasts 0.02 s and thus ends within the 0.8 s roar.
            float at = 0.05f + 0.7f * (pick.next() * 0.5f + 0.5f);
            mixInto(b, render(noise(0.02f, 0.004f, 8000, 4000, 183 + i, 0.7f)), at);
        }
        return b;
    };
    m["MageFrostNovaCast"] = [] {
        Buffer b = whoosh(0.6f, 3000, 9000, 201);
        mixInto(b, arpeggio({96, 91, 100, 93, 98}, 0.07f, 0.2f), 0.05f, 0.4f);
        return b;
    };
    m["MageShieldRelease"] = [] {
        return layer({{tone(Wave::Triangle, 1200, 200, 0.5f, 0.15f), 0}, {noise(0.3f, 0.08f, 6000, 800, 211, 0.6f), 0}});
    };
    m["MageFrostHit"] = [] {
        Voice crack = noise(0.15f, 0.03f, 12000, 5000, 221);
        crack.highpass = 1500;
        Buffer b = render(crack);
        mixInto(b, bell(3000, 0.35f, 0.4f), 0);
        return b;
    };
    m["MageVortex"] = [] {
        Voice v = tone(Wave::Sine, 300, 150, 1.2f, 0.6f);
        v.attack = 0.2f;
        v.vibratoHz = 9;
        v.vibratoDepth = 0.15f;
        v.tremoloHz = 6;
        v.tremoloDepth = 0.6f;
        Voice air = noise(1.2f, 0.6f, 800, 2000, 231, 0.5f);
        air.attack = 0.2f;
        // The tremolo has the same rate and depth as the tone's, and both voices start at 0, so
        // they pulse together.
        air.tremoloHz = 6;
        air.tremoloDepth = 0.6f;
        return layer({{v, 0}, {air, 0}});
    };
    m["ReviveActivate"] = [] { return arpeggio({67, 72, 76, 79, 84}, 0.1f, 0.4f, Wave::Triangle); };
    m["ReviveLoop"] = [] { return reviveLoop(); };
    m["Dead"] = [] {
        Buffer b = arpeggio({64, 60, 57, 52}, 0.2f, 0.5f, Wave::Triangle);
        // The thud starts with the fourth note, at 3 * 0.2 = 0.6 s, and outlasts it, ending at 1.4
        // s.
        mixInto(b, render(tone(Wave::Sine, 80, 50, 0.8f, 0.3f, 0.6f)), 0.6f);
        return b;
    };
    m["GhostMark"] = [] {
        Voice v = tone(Wave::Sine, 600, 450, 1.0f, 0.5f);
        v.attack = 0.2f;
        v.vibratoHz = 5;
        v.vibratoDepth = 0.06f;
        Voice w = v;
        // The ratio to the first voice is slightly above 1.5, so the two drift in phase instead of
        // locking into an exact fifth.
        w.freqStart = 905;
        w.freqEnd = 680;
        w.gain = 0.5f;
        return layer({{v, 0}, {w, 0}});
    };
    m["LifeDrain"] = [] {
        Voice v = tone(Wave::Saw, 500, 90, 0.8f, 0.4f);
        v.lowpassStart = 3000;
        v.lowpassEnd = 400;
        v.attack = 0.05f;
        Buffer b = render(v);
        mixInto(b, whoosh(0.8f, 3000, 500, 241), 0);
        return b;
    };
    m["Blink"] = [] { return render(tone(Wave::Sine, 400, 2400, 0.22f, 0.08f)); };
    m["TakeItem"] = [] { return arpeggio({76, 83}, 0.08f, 0.18f, Wave::Triangle); };
    m["ErrorSound"] = [] {
        Voice buzz = tone(Wave::Saw, 140, 130, 0.14f, 0.08f, 0.8f);
        buzz.lowpassStart = buzz.lowpassEnd = 1500;
        Buffer b;
        mixInto(b, render(buzz), 0);
        // The first buzz ends at 0.14 s, which leaves 50 ms of silence before the second.
        mixInto(b, render(buzz), 0.19f);
        return b;
    };
    m["DropItem"] = [] { return render(tone(Wave::Sine, 1400, 500, 0.4f, 0.25f)); };
    m["ItemLand"] = [] {
        Buffer b = render(tone(Wave::Sine, 160, 90, 0.2f, 0.05f));
        mixInto(b, bell(1800, 0.2f, 0.25f), 0.005f);
        return b;
    };
    m["PotionDrop"] = [] {
        Buffer b = bell(2200, 0.35f, 0.6f);
        mixInto(b, bell(2650, 0.25f, 0.4f), 0.06f);
        return b;
    };
    m["Ping"] = [] { return bell(1046.5f, 0.6f); };
    m["Revive"] = [] {
        Buffer b = chord({60, 64, 67, 72}, 1.0f, 0.03f, Wave::Triangle);
        mixInto(b, arpeggio({72, 76, 79, 84}, 0.06f, 0.5f), 0.1f, 0.6f);
        return b;
    };
    m["PlantBossRapid"] = [] {
        Buffer pop = layer({{tone(Wave::Sine, 500, 200, 0.08f, 0.025f), 0}, {noise(0.05f, 0.01f, 4000, 1500, 251, 0.6f), 0}});
        // The pop lasts 0.08 s and the gap is 0.11 s, so the three stay separate, at gains 1, 0.92
        // and 0.84.
        return repeat(pop, 3, 0.11f);
    };
    m["DeathSFX"] = [] {
        Buffer b = explosion(1.4f, 2500, 261);
        Voice fall = tone(Wave::Saw, 400, 50, 1.6f, 0.6f, 0.6f);
        fall.lowpassStart = 2000;
        fall.lowpassEnd = 300;
        mixInto(b, render(fall), 0);
        return b;
    };
    m["PlantBossHit"] = [] {
        return layer({{tone(Wave::Sine, 130, 70, 0.4f, 0.1f), 0}, {noise(0.25f, 0.05f, 2200, 500, 271, 0.8f), 0},
                      {tone(Wave::Triangle, 330, 300, 0.15f, 0.04f, 0.4f), 0}});
    };
    m["Flame"] = [] {
        Voice v = noise(0.5f, 0.2f, 900, 3000, 281);
        v.attack = 0.08f;
        return render(v);
    };
    return m;
}
