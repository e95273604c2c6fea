// What each VisualEffectId starts, what each emitter keeps making, and how
// each kind of particle moves, scales and fades.

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Helpers.h"
#include "engine/Random.h"
#include "engine/VisualEffectsPools.h"

using namespace effects_detail;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

ParticleLook look(int texture, int fw, int fh, int frame, float scale, float life, int layer, int blend,
                  float alpha = 1.0f, float angle = 0.0f) {
    ParticleLook s;
    s.texture = texture;
    s.frameWidth = fw;
    s.frameHeight = fh;
    s.frame = frame;
    s.scale = scale;
    s.life = life;
    s.layer = layer;
    s.blend = blend;
    s.alpha = alpha;
    s.angle = angle;
    return s;
}

Vec2 polar(float r, float a) { return {r * std::cos(a), r * std::sin(a)}; }

// The heading of a unit vector: acos(x), negated below the x axis.
float heading(Vec2 v) {
    // The angle comes from x alone, so v must have length 1; the clamp keeps a small rounding
    // excess over 1 from making acos return NaN. For (0, -1), acos(0) is 90 degrees and the sign
    // makes it -90.
    float a = std::acos(std::clamp(v.x, -1.0f, 1.0f));
    return v.y >= 0.0f ? a : -a;
}

EffectHandle handleOf(EffectParticle* p) {
    return p ? effectState().particles.handleOf(*p, EffectPool::Particle) : EffectHandle{};
}

EffectHandle tinted(EffectParticle* p, uint32_t rgb) {
    if (p && p->sprite) p->sprite->colour = rgb & 0x00FFFFFFu;
    return handleOf(p);
}

bool particlesFull() { return effectState().particles.count >= kMaxParticles; }

void setScale(Sprite& s, float v) { s.scaleX = s.scaleY = v; }
// Takes scaleX as the base and writes both axes, so a sprite with unequal scales becomes uniform
// again. There is no lower limit when d is negative.
void addScale(Sprite& s, float d) { setScale(s, s.scaleX + d); }
// "while above 0": the last step may take it a little below.
void fadeWhileAbove(Sprite& s, float d) {
    if (s.alpha > 0.0f) s.alpha -= d;
}
void fadeNotBelow(Sprite& s, float d) { s.alpha = std::max(0.0f, s.alpha - d); }

// Starts eight particles on a ring of radius 10, 45 degrees apart, converted from world to screen
// coordinates because the bar they fly to is a screen position. The caller gets the handle of the
// last one made, or an empty one if there was none.
EffectHandle essenceToBar(int id, Vec2 position) {
    const Camera& cam = getCamera();
    Vec2 start = (position - cam.position) * cam.zoom;
    Vec2 bar = balanceBar();
    EffectHandle last;
    for (int k = 0; k < 8; ++k) {
        float angle = static_cast<float>(k) * kPi / 4.0f;
        Vec2 p = start + polar(10.0f, angle);
        ParticleLook s = look(20, 64, 64, id == 62 ? 0 : 1, 0.25f, 15.0f, 113, id == 62 ? BlendAlpha : BlendAdditive,
                              0.6f);
        s.screenSpace = true;
        EffectParticle* q = addParticle(id, p, unit(bar - p), s);
        if (!q) break;
        // The spare fields carry the ring's centre and this particle's angle on it; particleRule
        // turns and moves the ring from them, so they must be set before the first step.
        q->spareX = start.x;
        q->spareY = start.y;
        q->spareAngle = angle;
        last = handleOf(q);
    }
    return last;
}

}  // namespace

// Either starts particles at once or sets up an emitter whose particles emitterStream makes later.
// The id is shared by all three switches, so a new emitter needs a case here and in emitterStream,
// and one in particleRule if its particles change with time. Case 61 returns an empty handle even
// when its particle was made.
EffectHandle spawnEffect(int id, Vec2 pos, Vec2 second, int param) {
    const Vec2 still{0.0f, 0.0f};
    // The particle carries the same id as the effect, which is how particleRule later finds its
    // rule.
    auto P = [&](const ParticleLook& s, Vec2 v) { return handleOf(addParticle(id, pos, v, s)); };
    switch (id) {
        case 0: return spawnEmitter(0, pos, second, 0.0f, 100.0f, 1, 0);
        case 1: return spawnBeam(1, pos, second, R() * 2.0f - 1.0f);
        case 2:
        case 3: {
            // The size doubles as the sprite's angle, which the rule reads back.
            float size = second.x;
            return P(look(55, 256, 256, id == 2 ? 5 : 6, 0.5f * size, 0.3f, 103, 1, 1.0f, size), still);
        }
        case 4:
        case 5: return spawnEmitter(id, pos, second, 0.0125f, static_cast<float>(param) * 5.0f + 30.0f, 0, 0);
        case 6: return spawnEmitter(6, pos, second, TA(81 + param), 30.0f, 999, param);
        case 7: return spawnEmitter(7, pos, second, 4.0f, 60.0f, 200, param);
        case 8: {
            ParticleLook s = look(20, 128, 128, 44, TA(11 + param) / 90.0f, param == 2 ? TA(19) : 1.0f, 25, 1);
            s.shader = 12;
            return P(s, second);
        }
        case 9: return P(look(20, 128, 128, 13, TA(11 + param) * 0.01f, 0.5f, 25, 1), second);
        case 10:
        case 13:
        case 25: return spawnEmitter(id, pos, second, 0.0f, 1000.0f, 1, 0);
        case 11: return tinted(addParticle(id, pos, second, look(20, 128, 128, 9, 0.7f, 0.35f, 103, 1, 0.8f)), 0x202020);
        case 12: return spawnEmitter(12, pos, second, param == 2 ? TA(62) - 1.0f : 0.5f, 7.0f, 99, param);
        case 14: return P(look(20, 128, 128, 14, 0.2f, 0.5f, 25, 1), second);
        case 15: return spawnEmitter(15, pos, second, 0.0125f, 30.0f, 0, param);
        case 16: return spawnEmitter(16, pos, second, 0.0f, 1000.0f, 70, param);
        case 17: return spawnEmitter(17, pos, second, 0.0f, 300.0f, 35, 0);
        case 18: return spawnEmitter(18, pos, second, 0.0f, 1000.0f, 35, 0);
        case 19: return spawnEmitter(19, pos, second, 0.0f, 1000.0f, 30, 0);
        case 20:
        case 21:
        case 28: return spawnEmitter(id, pos, second, 0.0f, 1000.0f, 1, 0);
        case 22: {
            ParticleLook s = look(20, 128, 128, 13, 3.3333333f, 1.0f, 25, 1);
            s.shader = 12;
            return P(s, second);
        }
        case 23: return spawnEmitter(23, pos, second, 0.0f, 1000.0f, 1, param);
        case 24: return spawnEmitter(24, pos, second, 0.0f, 300.0f, 12, param);
        case 26:
        case 27: return spawnEmitter(id, pos, second, 0.0125f, 30.0f, 0, 0);
        case 29: return spawnEmitter(29, pos, second, 0.5f, 100.0f, 1, param);
        case 30: return spawnEmitter(30, pos, second, 1.0f, 30.0f, 0, param);
        // Both start at scale 0 and are grown by particleRule: 31 to about 0.8 at 3.2 a second, 32
        // to about 1.3 at 5.2 a second, each in a quarter of a second.
        case 31:
        case 32: return P(look(20, 64, 64, id == 31 ? 31 : 30, 0.0f, 1.0f, 103, 1), second);
        case 33: return P(look(20, 128, 128, 9, 1.0f, 1.0f, 103, 1), second);
        case 34:
        case 40: return P(look(20, 128, 128, 16, 1.0f, 1.0f, 103, 1), second);
        case 35: return P(look(20, 128, 128, 16, 0.5f, 1.0f, 103, 1), second);
        case 36:
        case 37:
        case 49:
        case 50:
        case 51:
        case 60: return spawnEmitter(id, pos, second, 1.0f, 15.0f, 0, 0);
        case 38: return P(look(20, 64, 64, 145, 1.0f, 1.0f, 103, 1), second);
        case 39: return P(look(20, 64, 64, 144, 1.0f, 1.0f, 103, 1), second);
        case 42: return P(look(20, 64, 64, 146, 1.0f, 1.0f, 103, 1), second);
        case 41:
        case 44: return P(look(20, 128, 128, id == 41 ? 17 : 18, 1.0f, 1.0f, 103, 1), second);
        case 43: return P(look(20, 64, 64, 30, 1.0f, 1.0f, 103, 1), second);
        case 45: return P(look(20, 32, 64, 5, 1.3f, 1.0f, 103, 1), second);
        case 47: return P(look(4, 128, 128, 21, 2.0f, 1.0f, 10, 1, 0.65f), still);
        case 48: return P(look(61, 192, 192, 51, 1.5f, 2.0f, 32, 1), still);
        // The velocity must start at zero, because the rule for 52 reads vx = 0 as its first
        // phase. The angle is a tilt of -12 degrees, in radians.
        case 52:
            return tinted(addParticle(id, pos, still, look(20, 256, 64, 1, 0.5f, 1.0f, 103, 1, 1.0f, -0.20943952f)),
                          0xE00202);
        case 53: return spawnEmitter(53, pos, second, 1.3f, 400.0f, 150, 0);
        case 54: return spawnEmitter(54, pos, second, 1.3f, 800.0f, 90, 0);
        case 55: return spawnEmitter(55, pos, second, 4.0f, 12.0f, 999, 0);
        case 56: {
            EffectHandle last;
            // Places up to 256 particles on a circle of radius 200 and stops early when the pool
            // is full. Alpha falls by 0.2 a second over a life of 5, so each has just faded out
            // when it ends.
            for (int i = 0; i < 256 && !particlesFull(); ++i) {
                float a = randomRange(0.0f, kTwoPi);
                Vec2 p = pos + polar(200.0f, a);
                float scale = randomRange(0.1f, 0.7f);
                float vx = randomRange(-1000.0f, 1000.0f);
                float vy = randomRange(100.0f, 1000.0f);
                if (EffectParticle* q = addParticle(56, p, {vx, vy}, look(20, 64, 64, 3, scale, 5.0f, 103, 1)))
                    last = handleOf(q);
            }
            return last;
        }
        case 57: return spawnEmitter(57, pos, second, 1.8f, 100.0f, 400, 0);
        // Only the direction of second is kept; emitterStream makes it a unit vector again and
        // applies its own speed. A zero second stays zero and gives particles with no speed.
        case 59: return spawnEmitter(59, pos, unit(second) * 0.01f, 2.5f, 15.0f, 80, 0);
        case 61: {
            ParticleLook s = look(24, 64, 64, 8, 1.0f, 0.3f, 108, 1, 0.4f);
            s.screenSpace = true;
            addParticle(61, pos, still, s);
            return {};
        }
        case 62:
        case 63: return essenceToBar(id, pos);
        // The position and direction passed in are ignored: the emitter starts at the origin, and
        // emitterStream switches its particles to screen coordinates.
        case 64: return spawnEmitter(64, still, still, 1.0f, 110.0f, 0, 0);
        case 65:
        case 66:
        case 67:
        case 68: {
            // Indexed by id - 65, so the four ids must stay consecutive: 67 takes frames[2], which
            // is 1, at scale 0.55.
            static constexpr int frames[4] = {18, 17, 1, 2};
            float scale = (id == 65 || id == 68) ? 0.6f : 0.55f;
            return P(look(69, 128, 128, frames[id - 65], scale, 0.39f, 103, 1), second);
        }
        default: return {};  // 46, 58 and unknown ids start nothing
    }
}

namespace effects_detail {

// Makes the particles for one step of an emitter, due being how many are wanted. Cases that go
// through times respect that number and the pool limit; those that call emit directly, such as 10,
// 20 or 25, try to make theirs at every call, even when due is 0.
void emitterStream(EffectEmitter& e, int due) {
    const Vec2 E{e.x, e.y};
    const Vec2 V{e.vx, e.vy};
    const int id = e.effectId;
    const EffectHandle self = effectState().emitters.handleOf(e, EffectPool::Emitter);
    auto emit = [&](Vec2 p, Vec2 v, const ParticleLook& s) { return addParticle(id, p, v, s, self); };
    auto times = [&](auto&& make) {
        // The pool is tested before each round, so a full pool ends the loop and the rest of due
        // is dropped here.
        for (int i = 0; i < due && !particlesFull(); ++i) make();
    };
    switch (id) {
        case 0:
            // 72 and -18 degrees are a right angle apart, so the particle leaves along a tangent,
            // 40 out from the emitter, and the rule for 0 then bends its path inwards.
            times([&] {
                emit(E + polar(40.0f, 72.0f * kPi / 180.0f), polar(300.0f, -18.0f * kPi / 180.0f),
                     look(20, 64, 64, 0, 0.3f, 0.15f, 103, 1));
            });
            break;
        case 4:
        case 5: times([&] { emit(E, {}, look(6, 192, 192, id == 4 ? 76 : 66, 1.0f, 0.5f, 30, 1)); }); break;
        case 6:
            times([&] {
                float r = R() * (0.5f * TA(75 + e.param) - 0.1f) + 0.1f;
                float a = R() * kTwoPi;
                Vec2 p = E + polar(r, a);
                Vec2 v{0.0f, R() * 20.0f + 30.0f};
                float life = (R() + 1.0f) * 0.6f;
                emit(p, v, look(20, 64, 64, 8, 0.8f, life, layerFromY(p.y + 35.0f, getCamera().position.y), 1, 0.0f));
            });
            break;
        case 7:
            times([&] {
                // The velocity is cut to a thousandth, so the trail piece all but stands still yet
                // keeps the direction its rule needs to tell whether the emitter is still ahead.
                // Adding pi turns the sprite half round from that heading.
                emit(E, V * 0.001f,
                     look(20, 32, 32, 24, 1.0f, e.life == 0.0f ? 0.0f : 2.0f, 34, 1, 1.0f, heading(V) + kPi));
            });
            break;
        case 10:
        case 13: emit(E, V, look(20, 64, 64, id == 10 ? 0 : 1, 0.125f, 0.25f, 93, 1)); break;
        case 12: {
            auto one = [&] { emit(E, {0.0f, 300.0f}, look(20, 128, 128, 9, TA(69 + e.param) * 0.01f, 0.3f, 93, 1)); };
            // The starting rate of 7, set in spawnEffect, marks the first shot, so the two numbers
            // must change together. It is then replaced by 1.6666666, which is 1 / 0.6, and the
            // timer is set to one full interval; later calls therefore take the other branch.
            if (e.rate == 7.0f && due > 0) {
                // After the first shot, one more every 0.6 s.
                one();
                e.rate = 1.6666666f;
                e.emitted = 1;
                e.timer = 0.6f;
            } else {
                times(one);
            }
            break;
        }
        case 15: times([&] { emit(E, {}, look(20, 64, 64, 14, 1.6f, 0.4f, 30, 1)); }); break;
        case 16:
        case 17:
            times([&] {
                float r = id == 16 ? R() * (0.45f * TA(97 + e.param) - 0.1f) + 0.1f : R() * 77.9f + 0.1f;
                float a = R() * kTwoPi;
                float dir = a + R() * kTwoPi;
                float speed = id == 16 ? (R() + 1.0f) * 60.0f : R() * 60.0f + 30.0f;
                float life = id == 16 ? R() * 0.2f + 1.2f : (R() + 1.0f) * 0.8f;
                emit(E + polar(r, a), polar(speed, dir),
                     look(20, 64, 64, id == 16 ? 16 : 23, 1.5f, life, 93, id == 16 ? BlendAdditive : BlendAlpha, 1.0f, a));
            });
            break;
        case 18:
            times([&] {
                float vx = R() * 200.0f - 100.0f;
                float vy = R() * 200.0f - 100.0f;
                float angle = R() * kTwoPi;
                float scale = (R() + 1.0f) * 0.2f;
                float life = R() * 0.8f + 0.3f;
                emit(E, {vx, vy}, look(20, 64, 64, 3, scale, life, 93, BlendAdditive, 1.0f, angle));
            });
            break;
        case 19:
            times([&] {
                float dir = heading(V) + R() * kPi / 6.0f - kPi / 12.0f;
                float speed = R() * 200.0f + 1000.0f;
                emit(E, polar(speed, dir), look(20, 64, 64, 0, 0.3f, R() * 0.07f + 0.08f, 103, 1));
            });
            break;
        case 20:
        case 21: emit(E, V, look(20, 128, 128, id == 20 ? 22 : 12, 2.5f, 1.0f, id == 20 ? 93 : 30, 1)); break;
        // Makes two particles with the same life, one on frame 0 and a dark ring on frame 9;
        // particleRule tells them apart by that frame number. The ring is null if it could not be
        // made, so it is tested before being tinted.
        case 23: {
            float life = TA(134 + e.param);
            emit(E, V, look(20, 64, 64, 0, 3.0f, life, 93, 1));
            EffectParticle* ring = emit(E, V, look(20, 128, 128, 9, TA(131 + e.param) * 0.01f, life, 93, 1));
            if (ring) ring->sprite->colour = 0x050505;
            break;
        }
        case 24:
            times([&] {
                float r = R() * 10.0f + 130.0f;
                float a = R() * kTwoPi;
                Vec2 p = E + polar(r, a);
                // (-dy, dx) is at right angles to the offset from the emitter, so the particle
                // sets off round it. Its speed is 3 times the radius: 390 at r = 130.
                emit(p, Vec2{-(p.y - E.y), p.x - E.x} * 3.0f,
                     look(20, 64, 64, 0, 0.2f, TA(134 + e.param), 103, 1));
            });
            break;
        case 25: emit(E, V, look(20, 128, 128, 12, 8.0f, 1.0f, 25, 1)); break;
        case 26:
        case 27: times([&] { emit(E, {}, look(54, 384, 384, id == 26 ? 17 : 12, 1.5f, 0.4f, 30, 1)); }); break;
        case 28: emit(E, V, look(20, 128, 128, 22, 1.0f, 1.0f, 93, 1)); break;
        case 29: times([&] { emit(E, {0.0f, 100.0f}, look(20, 64, 64, 9, 0.8f, 0.45f, 93, BlendAdditive)); }); break;
        case 30:
            times([&] {
                float a = R() * kTwoPi;
                float speed = R() * 15.0f + 30.0f;
                float dir = R() * kPi / 2.0f + kPi / 4.0f;
                float scale = R() * 0.1f + 0.3f;
                float angle = R() * 0.17453294f - 0.17453294f;
                float life = R() * 0.5f + 1.1f;
                emit(E + polar(15.0f, a), polar(speed, dir),
                     look(51, 64, 64, 6, scale, life, 30, BlendAdditive, 0.7f, angle));
            });
            break;
        case 51:
            times([&] {
                Vec2 v{0.0f, R() * 15.0f + 20.0f};
                emit(E, v, look(20, 128, 128, 18, R() * 0.25f + 0.4f, 0.4f, 103, 1));
            });
            break;
        case 53:
            times([&] {
                float speed = R() * 200.0f + 250.0f;
                float dir = R() * 2.0839233f + 0.5235988f;
                float scale = R() * 0.6f + 0.9f;
                float life = R() * 0.3f + 1.0f;
                emit(E, polar(speed, dir), look(4, 128, 128, 6, scale, life, 108, 1, R() * 0.25f + 0.5f));
            });
            break;
        case 54:
        case 55:
            times([&] {
                Vec2 p = E + Vec2{R() * 80.0f - 40.0f, R() * 100.0f - 50.0f};
                if (id == 54) {
                    float vx = R() * 100.0f + 150.0f;
                    if (rand15() % 2 == 0) vx = -vx;
                    float vy = R() * 85.0f - 70.0f;
                    float scale = R() * 0.5f + 1.0f;
                    float life = R() * 0.4f + 0.8f;
                    emit(p, {vx, vy}, look(4, 128, 128, 6, scale, life, 108, 1, R() * 0.25f + 0.5f));
                } else {
                    float speed = R() * 200.0f + 120.0f;
                    float dir = R() * kTwoPi;
                    float scale = R() * 0.3f + 1.0f;
                    float life = R() * 0.4f + 0.8f;
                    emit(p, polar(speed, dir), look(4, 128, 128, 6, scale, life, 108, 1, 0.75f));
                    // Each round speeds the emitter up: after ten, the starting rate of 12 has
                    // become 13. The number for this call was fixed beforehand and does not
                    // change.
                    e.rate += 0.1f;
                }
            });
            break;
        case 57:
            times([&] {
                float vx = R() * 400.0f - 200.0f;
                float vy = R() * 400.0f - 200.0f;
                emit(E, {vx, vy}, look(20, 64, 64, 23, R() * 0.9f + 1.6f, R() * 0.4f + 0.8f, 30, 1));
            });
            break;
        case 59:
            times([&] {
                Vec2 v = unit(V) * (R() * 30.0f + 220.0f);
                emit(E, v, look(20, 64, 64, 16, R() * 0.2f + 0.1f, R() * 0.1f + 1.9f, 30, BlendAdditive));
            });
            break;
        case 64:
            times([&] {
                float d = R() * 250.0f;
                float b = R() * kPi / 2.0f + kPi / 4.0f;
                float scale = R() * 0.3f + 0.7f;
                float life = R() * 0.2f + 0.6f;
                // Each round makes a mirrored pair, frame 1 at +d and frame 0 at -d, with the same
                // velocity, scale and life. The pool is tested once per pair, so the second may
                // still fail and is checked for null.
                for (int frame : {1, 0}) {
                    Vec2 p{frame == 1 ? E.x + d : E.x - d, E.y};
                    if (EffectParticle* q = emit(p, polar(25.0f, b), look(20, 64, 64, frame, scale, life, 103, 1)))
                        q->sprite->cameraFlags = CameraScreen;
                }
            });
            break;
        case 36:
        case 37:
        case 49:
        case 50:
        case 60: {
            uint32_t tint = id == 37 ? 0x104CEA : id == 49 ? 0x5F2976 : id == 60 ? 0x851515 : 0x006400;
            times([&] {
                float r = R() * 35.0f + 5.0f;
                float a = R() * kTwoPi;
                float speed = R() * 5.0f + 15.0f;
                float life = R() * 0.35f + 0.65f;
                if (EffectParticle* q = emit(E + polar(r, a), polar(speed, a), look(20, 64, 64, 151, 1.0f, life, 103, 1, 0.6f)))
                    q->sprite->colour = tint;
            });
            break;
        }
        default: break;
    }
}

// Changes one particle over a step of dt. Position is written only for 61, 62 and 63; life is only
// read, except that 7, 62 and 63 set it to 0 to end the particle. The fade rates are tied to the
// lives and alphas given at creation, so check both places before changing either.
void particleRule(EffectParticle& p, float dt) {
    if (!p.sprite) return;
    Sprite& s = *p.sprite;
    auto fadeOut33 = [&] {
        // 6.6666665 times 0.15 is 1, so a sprite at full alpha reaches 0 just as its life ends.
        if (p.life < 0.15f) fadeWhileAbove(s, 6.6666665f * dt);
    };
    switch (p.effectId) {
        case 0: {
            addScale(s, 3.0f * dt);
            // The push is at right angles to the velocity and grows with speed squared, which
            // bends the path into a circle of radius 1 / 0.035, about 28.6, at any speed.
            float speed2 = p.vx * p.vx + p.vy * p.vy;
            Vec2 turn = unit({p.vy, -p.vx}) * (speed2 * dt * 0.035f);
            p.vx += turn.x;
            p.vy += turn.y;
            break;
        }
        case 2:
        case 3:
            // Eases towards 1.5 times the size stored in angle, covering a share of the gap each
            // step: size 2 starts at scale 1 and heads for 3, so a first step of 0.02 adds 0.02 *
            // 5 * 2 = 0.2.
            addScale(s, dt * 5.0f * (1.5f * s.angle - s.scaleX));
            if (p.life <= 0.1f) s.alpha -= 10.0f * dt;
            break;
        case 4:
        case 5:
        case 15:
        case 26:
        case 27:
            // A full fade takes 0.5. Particles of 15, 26 and 27 live only 0.4, so they fade from
            // the first step and end at about alpha 0.2.
            if (p.life < 0.5f) fadeWhileAbove(s, 2.0f * dt);
            break;
        case 6:
            if (p.life < 0.4f) {
                fadeWhileAbove(s, 2.0f * dt);
            } else {
                s.alpha = std::min(1.0f, s.alpha + 2.0f * dt);
            }
            break;
        case 7: {
            // A trail ends where it has passed its emitter, or when that is gone.
            const EffectEmitter* owner = findEmitter(p.owner);
            // The sum is negative once the emitter lies behind the piece: at x = 10 with velocity
            // 1 along x and the emitter at x = 8, it is 1 * (8 - 10) = -2. A piece at the
            // emitter's own position gives 0 and lives on.
            if (!owner || p.vx * (owner->x - p.x) + p.vy * (owner->y - p.y) < 0.0f) {
                p.life = 0.0f;
                s.alpha = 0.0f;
            }
            break;
        }
        case 8:
            if (p.life < 0.4f) fadeNotBelow(s, 2.5f * dt);
            break;
        case 9:
            addScale(s, 5.0f * dt);
            if (p.life < 0.4f) fadeNotBelow(s, 3.3333333f * dt);
            break;
        case 10:
        // From a life of 0.25 the sprite grows for 0.13, to about 2.08, then shrinks for 0.12, to
        // about 0.28.
        case 13: addScale(s, p.life > 0.12f ? 15.0f * dt : -15.0f * dt); break;
        case 11:
            s.scaleX += dt * 10.0f * (2.25f - s.scaleX);
            s.scaleY = 0.8f * s.scaleX;
            if (p.life < 0.2f) s.alpha -= 5.0f * dt;
            break;
        case 12:
            s.scaleY = 0.7f * s.scaleX;
            s.alpha -= 4.0f * dt;
            break;
        case 14:
            addScale(s, 6.0f * dt);
            if (p.life < 0.2f) s.alpha -= 5.0f * dt;
            break;
        case 16:
            if (p.life > 0.3f) fadeNotBelow(s, 2.0f * dt);
            break;
        case 17:
            if (s.alpha < (R() + 0.6f) * dt) {
                s.alpha = 0.0f;
            } else {
                s.alpha -= 2.0f * dt;
            }
            break;
        case 18: fadeNotBelow(s, 0.5f * dt); break;
        case 19:
            if (p.life < 0.04f) fadeWhileAbove(s, 10.0f * dt);
            break;
        case 20:
            addScale(s, 3.0f * dt);
            if (p.life < 0.7f) fadeNotBelow(s, 5.0f * dt);
            break;
        case 21:
            if (p.life < 0.65f) fadeNotBelow(s, 1.5f * dt);
            break;
        case 25:
        case 28:
            if (p.life < 0.65f) fadeWhileAbove(s, 1.5f * dt);
            break;
        case 23:
            s.angle += 4.0f * kPi * dt;
            // The ring on frame 9 keeps its size and only fades at the end, while its partner
            // shrinks slowly and then five times as fast in its last 0.2.
            if (s.frame == 9) {
                if (p.life < 0.2f) s.alpha -= 5.0f * dt;
            } else if (p.life < 0.2f) {
                addScale(s, -2.0f * dt);
                s.alpha -= 5.0f * dt;
            } else {
                addScale(s, -0.4f * dt);
            }
            break;
        case 24: {
            // The second term, speed squared / 140, is the pull that holds a circle of radius 140.
            // The first adds 200 for each unit of life below 3, so the path tightens with age: at
            // life 2 the extra pull is 200.
            float pull = (3.0f - p.life) * 200.0f + (p.vx * p.vx + p.vy * p.vy) * 0.007142857f;
            Vec2 side = unit({-p.vy, p.vx}) * (pull * dt);
            p.vx += side.x;
            p.vy += side.y;
            break;
        }
        case 29:
            p.vy += 80.0f * dt;
            if (p.life < 0.05f) s.alpha -= 20.0f * dt;
            break;
        case 30:
            p.vy += 30.0f * dt;
            s.alpha -= 0.8333333f * dt;
            break;
        case 31:
            s.angle += kTwoPi * dt;
            if (s.scaleX < 0.8f) addScale(s, 3.2f * dt);
            break;
        case 32:
        case 43:
            s.angle += kTwoPi * dt;
            // 43 shares this rule but starts at scale 1, so it reaches 1.3 in under 0.06 and from
            // then on only turns.
            if (s.scaleX < 1.3f) addScale(s, 5.2f * dt);
            break;
        case 33:
        case 34:
        case 35:
        case 38:
        case 39:
        case 40:
        case 42:
        case 45:
        case 51: fadeOut33(); break;
        case 36:
        case 37:
        case 49:
        case 50:
        case 60:
            // These particles start at alpha 0.6, so at this rate they are gone after 0.27, before
            // their life runs out.
            if (p.life < 0.45f) fadeWhileAbove(s, 2.2222223f * dt);
            break;
        case 41:
            s.angle += 4.0f * kPi * dt;
            fadeOut33();
            break;
        case 44:
            setScale(s, 1.0f + R());
            fadeOut33();
            break;
        case 47:
            s.colour = 0x99F893;
            addScale(s, 2.5f * dt);
            fadeWhileAbove(s, 0.5f * dt);
            break;
        case 52:
            // A pulse kept in the velocity fields: x the phase, y a timer.
            p.vy += dt;
            // Phase 0 grows the sprite past 0.85, phase 1 shrinks it and pins it to exactly 0.5,
            // so overshoot does not carry into the next pulse, and phase 2 waits. The timer runs
            // from the start of the pulse, so pulses begin about 0.7 apart. The equality tests
            // rely on vx holding exactly 0, 1 or 2.
            if (p.vx == 0.0f) {
                addScale(s, 10.0f * dt);
                if (s.scaleX > 0.85f) p.vx = 1.0f;
            } else if (p.vx == 1.0f) {
                addScale(s, -10.0f * dt);
                if (s.scaleX < 0.5f) {
                    setScale(s, 0.5f);
                    p.vx = 2.0f;
                }
            } else if (p.vy > 0.7f) {
                p.vx = 0.0f;
                p.vy = 0.0f;
            }
            fadeOut33();
            break;
        case 53:
        case 54:
            p.vx -= 0.5f * p.vx * dt;
            p.vy -= 0.5f * p.vy * dt;
            s.alpha -= 0.9f * dt;
            break;
        case 55: s.alpha -= 0.9f * dt; break;
        case 56:
            p.vy -= 800.0f * dt;
            s.alpha -= 0.2f * dt;
            break;
        case 57: s.alpha -= 0.5f * dt; break;
        case 59:
            s.alpha -= 0.35f * dt;
            if (s.alpha < 0.1f) s.alpha = 0.0f;
            if (s.scaleX < 2.0f) addScale(s, 2.0f * dt);
            break;
        case 61: {
            s.layer = 108;
            s.alpha -= 2.0f * dt;
            addScale(s, 6.0f * dt);
            Vec2 bar = balanceBar();
            p.x = bar.x;
            p.y = bar.y;
            break;
        }
        case 62:
        case 63: {
            Vec2 centre{p.spareX, p.spareY};
            float r = std::sqrt(distanceSquared({p.x, p.y}, centre));
            float before = r;
            float speed = 0.0f;
            // For the first 0.3 of a life of 15 the centre rests while the ring opens from radius
            // 10 to about 70; after that the centre travels at 400 a second and the ring closes at
            // 100 a second.
            if (p.life > 14.7f) {
                if (r < 70.0f) r += 400.0f * dt;
            } else {
                speed = 400.0f;
                r -= 100.0f * dt;
            }
            Vec2 bar = balanceBar();
            // Arrival is when the bar comes within the ring's radius as measured before this step;
            // the added 5 leaves a reach of about 2.2 when the ring has closed to nothing. Each
            // arriving particle starts its own flash. That adds to the pool while p is still used
            // below, so adding must not move stored particles.
            if (distanceSquared(centre, bar) <= before * before + 5.0f) {
                p.life = 0.0f;
                spawnEffect(61, bar, {}, 0);
            }
            p.spareAngle += 10.0f * dt;
            p.x = centre.x + r * std::cos(p.spareAngle);
            p.y = centre.y + r * std::sin(p.spareAngle);
            Vec2 step = unit(bar - centre) * (speed * dt);
            p.spareX += step.x;
            p.spareY += step.y;
            break;
        }
        case 64: {
            float v = s.frame == 1 ? balance() - 50.0f : 50.0f - balance();
            float w = 0.02f * v;
            // The side favoured by the balance shrinks more slowly. At balance 100, w is 1 for
            // frame 1, a factor of 0.5, and -1 for frame 0, a factor of 4 capped at 3; at 50 both
            // get 1. Shrinking stops once the scale is 0.1 or less.
            if (s.scaleX > 0.1f) addScale(s, -dt * 0.7f * std::min(3.0f, 1.25f * w * w - 1.75f * w + 1.0f));
            p.vy += 25.0f * dt;
            if (p.life < 0.3f) fadeWhileAbove(s, 2.5f * dt);
            break;
        }
        case 65:
        case 66:
        case 67:
        case 68:
            if (p.life < 0.1f) fadeWhileAbove(s, 10.0f * dt);
            break;
        // Ids without a case, such as 22 and 48, keep the scale and alpha that spawnEffect gave
        // them as far as this function goes.
        default: break;
    }
}

}  // namespace effects_detail
