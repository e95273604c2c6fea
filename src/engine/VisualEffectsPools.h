#pragma once
// Inside the effect module: the three pools and the hooks shared by the
// pool code and the tables of effect kinds.

#include <array>
#include <vector>

#include "engine/VisualEffects.h"

namespace effects_detail {

// Records live in [0, count); removal swaps the last one in. Each record
// carries a key whose slot maps back to its index, with a generation that
// changes when the key is freed, so handles never reach a newer record.
template <class R, int N>
struct Pool {
    std::vector<R> records;
    std::array<int, N> indexOfKey{};
    std::array<uint32_t, N> generation{};
    std::vector<uint16_t> freeKeys;
    int count = 0;

    // Generations survive a re-init, so a handle from before never comes back to life.
    void init() {
        release();
        records.resize(N);
        freeKeys.clear();
        freeKeys.reserve(N);
        for (int k = N - 1; k >= 0; --k) freeKeys.push_back(static_cast<uint16_t>(k));
        count = 0;
    }
    bool ready() const { return static_cast<int>(records.size()) == N; }
    R* add() {
        if (!ready() || count >= N) return nullptr;
        uint16_t key = freeKeys.back();
        freeKeys.pop_back();
        R& r = records[count];
        r = R{};
        r.key = key;
        indexOfKey[key] = count;
        ++count;
        return &r;
    }
    void remove(int index) {
        uint16_t key = records[index].key;
        ++generation[key];
        freeKeys.push_back(key);
        int last = count - 1;
        if (index != last) {
            records[index] = std::move(records[last]);
            indexOfKey[records[index].key] = index;
        }
        records[last] = R{};
        --count;
    }
    void removeAll() {
        while (count > 0) remove(count - 1);
    }
    void release() {
        removeAll();
        records.clear();
        records.shrink_to_fit();
        freeKeys.clear();
    }
    R* find(uint16_t key, uint32_t gen) {
        if (!ready() || key >= N || generation[key] != gen) return nullptr;
        int i = indexOfKey[key];
        return (i >= 0 && i < count && records[i].key == key) ? &records[i] : nullptr;
    }
    EffectHandle handleOf(const R& r, EffectPool pool) const { return EffectHandle(pool, r.key, generation[r.key]); }
};

struct EffectState {
    Pool<EffectEmitter, kMaxEmitters> emitters;
    Pool<EffectBeam, kMaxBeams> beams;
    Pool<EffectParticle, kMaxParticles> particles;
    EffectWorldLinks links;
    void reset();
};
EffectState& effectState();

// A fresh random value in 0..1.
float R();
// Entry k of the talent attribute table (0 when unknown).
float TA(int k);
Vec2 balanceBar();
float balance();

EffectParticle* addParticle(int effectId, Vec2 position, Vec2 velocity, const ParticleLook& look,
                            EffectHandle owner = {});
void releaseParticleSprite(EffectParticle& p);

// The kinds' tables.
void emitterStream(EffectEmitter& e, int due);
void particleRule(EffectParticle& p, float dt);

}  // namespace effects_detail
