/*
 * Starts, moves and retires sprite effects kept in three fixed pools inside one static state
 * object. The spawn functions fill a record and return a handle made of a key and a generation,
 * which is looked up again on every access because records change places. updateEmitters turns
 * elapsed time into particles due, moveEffects advances the records and copies their positions to
 * the sprites, and recycleEffects then frees what has run out. Spawning fails until
 * initEffectPools has sized the pools.
 */
#include "engine/VisualEffects.h"

#include "engine/Random.h"
#include "engine/VisualEffectsPools.h"

namespace effects_detail {

// Sprites are released before the records, since a record holds the pointer needed to give its
// sprite back. The links are cleared last because releasing a screen-space particle still calls
// removeHudSprite through them.
void EffectState::reset() {
    for (int i = 0; i < particles.count; ++i) releaseParticleSprite(particles.records[i]);
    for (int i = 0; i < beams.count; ++i) releaseSprite(beams.records[i].sprite);
    emitters.release();
    beams.release();
    particles.release();
    links = {};
}

EffectState& effectState() {
    static EffectState state;
    return state;
}

// A draw of 32767 gives exactly 1.0, so code that scales this to an index has to allow for the top
// end.
float R() { return static_cast<float>(rand15()) / 32767.0f; }

float TA(int k) {
    const auto& f = effectState().links.talentAttribute;
    return f ? f(k) : 0.0f;
}

Vec2 balanceBar() {
    const auto& f = effectState().links.balanceBarPosition;
    return f ? f() : Vec2{};
}

// Without a link this reads 50, unlike the talent lookup above, which falls back to 0.
float balance() {
    const auto& f = effectState().links.balanceValue;
    return f ? f() : 50.0f;
}

EffectParticle* addParticle(int effectId, Vec2 position, Vec2 velocity, const ParticleLook& look,
                            EffectHandle owner) {
    EffectState& s = effectState();
    // Capacity is checked before a sprite is acquired, so a full pool cannot strand a sprite that
    // no record would release. It also guarantees that add() below returns a record.
    if (!s.particles.ready() || s.particles.count >= kMaxParticles) return nullptr;
    AnimatedSprite* sprite = nullptr;
    std::unique_ptr<AnimatedSprite> own;
    if (look.screenSpace) {
        // A screen-space particle owns its sprite instead of drawing on the shared sprite pool, so
        // the fields passed to acquireSprite in the other branch are set by hand here.
        own = std::make_unique<AnimatedSprite>();
        own->texture = look.texture;
        own->frameWidth = look.frameWidth;
        own->frameHeight = look.frameHeight;
        own->frame = look.frame;
        own->x = position.x;
        own->y = position.y;
        own->scaleX = own->scaleY = look.scale;
        own->cameraFlags = CameraScreen;
        own->active = own->inUse = true;
        sprite = own.get();
    } else {
        sprite = acquireSprite(look.texture, look.frameWidth, look.frameHeight, look.frame, position.x,
                               position.y, look.scale);
        if (!sprite) return nullptr;  // the sprite pool is full: nothing to show
    }
    sprite->layer = look.layer;
    sprite->blendMode = look.blend;
    sprite->alpha = look.alpha;
    sprite->angle = look.angle;
    sprite->shader = look.shader;

    EffectParticle* p = s.particles.add();
    p->sprite = sprite;
    // Moving the unique_ptr does not move the sprite itself. The raw pointer in the record and the
    // one given to addHudSprite therefore stay correct when the pool later shifts this record to
    // another index.
    p->ownSprite = std::move(own);
    p->effectId = effectId;
    p->x = position.x;
    p->y = position.y;
    p->vx = velocity.x;
    p->vy = velocity.y;
    p->life = look.life;
    p->owner = owner;
    p->screenSpace = look.screenSpace;
    if (p->screenSpace && s.links.addHudSprite) s.links.addHudSprite(sprite);
    return p;
}

// Gives back the sprite only; the caller still has to remove the record or release the pool.
void releaseParticleSprite(EffectParticle& p) {
    if (p.screenSpace) {
        const auto& remove = effectState().links.removeHudSprite;
        // The HUD list must drop the pointer while the sprite exists, because the reset that
        // follows deletes it.
        if (remove && p.ownSprite) remove(p.ownSprite.get());
        p.ownSprite.reset();
    } else {
        releaseSprite(p.sprite);
    }
    p.sprite = nullptr;
}

}  // namespace effects_detail

using namespace effects_detail;

namespace {

// Resolves a handle to the shared part of its record, or null. A default handle has pool None and
// so never resolves. Removing a record raises its key's generation: a handle with key 5 and
// generation 2 stops matching once that slot holds 3.
EffectCommon* common(EffectPool pool, uint16_t key, uint32_t gen) {
    EffectState& s = effectState();
    switch (pool) {
        case EffectPool::Emitter: return s.emitters.find(key, gen);
        case EffectPool::Beam: return s.beams.find(key, gen);
        case EffectPool::Particle: return s.particles.find(key, gen);
        default: return nullptr;
    }
}

}  // namespace

bool EffectHandle::valid() const { return common(pool_, key_, generation_) != nullptr; }

Vec2 EffectHandle::position() const {
    const EffectCommon* c = common(pool_, key_, generation_);
    return c ? Vec2{c->x, c->y} : Vec2{};
}

// Changes the record alone. A beam or particle sprite follows in the next moveEffects, after that
// frame's velocity has been added.
void EffectHandle::setPosition(Vec2 p) {
    if (EffectCommon* c = common(pool_, key_, generation_)) {
        c->x = p.x;
        c->y = p.y;
    }
}

Vec2 EffectHandle::velocity() const {
    const EffectCommon* c = common(pool_, key_, generation_);
    return c ? Vec2{c->vx, c->vy} : Vec2{};
}

void EffectHandle::setVelocity(Vec2 v) {
    if (EffectCommon* c = common(pool_, key_, generation_)) {
        c->vx = v.x;
        c->vy = v.y;
    }
}

float EffectHandle::life() const {
    const EffectCommon* c = common(pool_, key_, generation_);
    return c ? c->life : 0.0f;
}

// A negative life is what makes recycleEffects drop a record, and end() relies on this by writing
// -1.
void EffectHandle::setLife(float life) {
    if (EffectCommon* c = common(pool_, key_, generation_)) c->life = life;
}

void setEffectWorldLinks(EffectWorldLinks links) { effectState().links = std::move(links); }

void initEffectPools() {
    EffectState& s = effectState();
    // Pool::init clears live records without touching their sprites, so the sprites have to be
    // given back first.
    freeEffectPools();
    s.emitters.init();
    s.beams.init();
    s.particles.init();
}

// Does the same as EffectState::reset but keeps the world links, so the pools can be rebuilt
// without setting the links again. With empty pools the loops do nothing, which allows the call
// before the first init.
void freeEffectPools() {
    EffectState& s = effectState();
    for (int i = 0; i < s.particles.count; ++i) releaseParticleSprite(s.particles.records[i]);
    for (int i = 0; i < s.beams.count; ++i) releaseSprite(s.beams.records[i].sprite);
    s.emitters.release();
    s.beams.release();
    s.particles.release();
}

// Beams and emitters go at once, but particles are only hidden and set to life 0. Their records
// still count as live, and their handles still resolve, until moveEffects takes the life below
// zero and recycleEffects removes them.
void clearEffects(bool keepLobbyArrows) {
    EffectState& s = effectState();
    for (int i = 0; i < s.particles.count; ++i) {
        EffectParticle& p = s.particles.records[i];
        if (keepLobbyArrows && p.effectId >= 65 && p.effectId <= 68) continue;
        p.life = 0.0f;
        if (p.sprite) p.sprite->active = false;
    }
    for (int i = 0; i < s.beams.count; ++i) releaseSprite(s.beams.records[i].sprite);
    s.beams.removeAll();
    s.emitters.removeAll();
}

EffectHandle spawnEmitter(int effectId, Vec2 position, Vec2 velocity, float life, float rate, int count, int param) {
    EffectState& s = effectState();
    EffectEmitter* e = s.emitters.add();
    if (!e) return {};
    e->effectId = effectId;
    e->x = position.x;
    e->y = position.y;
    e->vx = velocity.x;
    e->vy = velocity.y;
    e->rate = rate;
    e->count = count;
    e->param = param;
    // A life of 0 asks for the time needed to emit the whole count: 30 particles at rate 10 give 3
    // seconds. With count 0 and a positive rate the result is 0, which does not end the emitter,
    // because moveEffects ages only those with a count.
    e->life = life != 0.0f ? life : static_cast<float>(count) / rate;
    return s.emitters.handleOf(*e, EffectPool::Emitter);
}

EffectHandle spawnBeam(int effectId, Vec2 position, Vec2 velocity, float angle) {
    EffectState& s = effectState();
    // As in addParticle, room is checked before the sprite is taken, so b below cannot be null.
    if (!s.beams.ready() || s.beams.count >= kMaxBeams) return {};
    AnimatedSprite* sprite = acquireSprite(20, 256, 64, 1, position.x, position.y, 1.5f);
    if (!sprite) return {};
    sprite->layer = 103;
    sprite->blendMode = BlendAdditive;
    sprite->shader = 3;
    sprite->angle = angle;
    sprite->play(88, false);
    sprite->secondsPerFrame = 1.0f;
    EffectBeam* b = s.beams.add();
    b->sprite = sprite;
    b->effectId = effectId;
    b->animation = 88;
    b->x = position.x;
    b->y = position.y;
    b->vx = velocity.x;
    b->vy = velocity.y;
    // Beam life does not run down with time. It stays at 1 until the animation finishes, when
    // moveEffects makes it negative, or until a handle changes it.
    b->life = 1.0f;
    return s.beams.handleOf(*b, EffectPool::Beam);
}

EffectHandle spawnParticle(int effectId, Vec2 position, Vec2 velocity, const ParticleLook& look, EffectHandle owner) {
    EffectParticle* p = addParticle(effectId, position, velocity, look, owner);
    return p ? effectState().particles.handleOf(*p, EffectPool::Particle) : EffectHandle{};
}

void updateEmitters(float dt) {
    EffectState& s = effectState();
    // Streams may spawn emitters' particles only, so the emitter list is stable here.
    for (int i = 0; i < s.emitters.count; ++i) {
        EffectEmitter& e = s.emitters.records[i];
        e.timer += dt;
        // The total owed so far minus what was already emitted, so fractions carry over between
        // frames. At rate 10 with timer 0.25 and 1 emitted, int(2.5) - 1 gives 1.
        int due = static_cast<int>(e.timer * e.rate) - e.emitted;
        if (due > 0) {
            // The count is tested before the batch is added, so the last batch goes out whole:
            // with count 5, 4 emitted and 3 due, emitted becomes 7. Code that looks for completion
            // must therefore compare with >=.
            if (e.emitted < e.count || e.count == 0) {
                e.emitted += due;
            } else {
                due = 0;
            }
        }
        // Runs for every emitter in each update, also when due is 0.
        emitterStream(e, due);
    }
}

void moveEffects(float dt) {
    EffectState& s = effectState();
    for (int i = 0; i < s.emitters.count; ++i) {
        EffectEmitter& e = s.emitters.records[i];
        e.x += e.vx * dt;
        e.y += e.vy * dt;
        if (e.count != 0) e.life -= dt;
    }
    for (int i = 0; i < s.beams.count; ++i) {
        EffectBeam& b = s.beams.records[i];
        b.x += b.vx * dt;
        b.y += b.vy * dt;
        if (!b.sprite) continue;
        b.sprite->x = b.x;
        b.sprite->y = b.y;
        // Any negative value would do; it marks the beam for recycleEffects.
        if (b.sprite->finished) b.life = -0.5f;
        if (b.effectId == 1) {
            // Fades by 3 per second, so an alpha of 1 reaches 0 after a third of a second.
            b.sprite->alpha -= 3.0f * dt;
            if (b.sprite->alpha < 0.0f) b.sprite->alpha = 0.0f;
        }
    }
    // A rule may start a particle (effect 61); it is appended and moved this frame too.
    for (int i = 0; i < s.particles.count; ++i) {
        // The records never move during the pass: the pool's storage is fixed.
        EffectParticle& q = s.particles.records[i];
        // The rule runs before the move, so a velocity or life it changes already counts in this
        // frame.
        particleRule(q, dt);
        q.x += q.vx * dt;
        q.y += q.vy * dt;
        if (q.sprite) {
            q.sprite->x = q.x;
            q.sprite->y = q.y;
        }
        q.life -= dt;
    }
}

void recycleEffects() {
    EffectState& s = effectState();
    // The record swapped into a freed place waits for the next frame.
    int end = s.particles.count;
    // With 5 records and index 1 expired, record 4 moves into place 1, end drops to 4 and the loop
    // goes on with 2 and 3.
    for (int i = 0; i < end && i < s.particles.count; ++i) {
        // A life of exactly 0 is still alive; only a negative one ends the record.
        if (!(s.particles.records[i].life < 0.0f)) continue;
        // The sprite must go first, because remove() overwrites this record.
        releaseParticleSprite(s.particles.records[i]);
        s.particles.remove(i);
        --end;
    }
    end = s.beams.count;
    for (int i = 0; i < end && i < s.beams.count; ++i) {
        if (!(s.beams.records[i].life < 0.0f)) continue;
        releaseSprite(s.beams.records[i].sprite);
        s.beams.remove(i);
        --end;
    }
    end = s.emitters.count;
    for (int i = 0; i < end && i < s.emitters.count; ++i) {
        const EffectEmitter& e = s.emitters.records[i];
        // An emitter with a count ends once it is reached, even with life left, while an unlimited
        // one ends only through a negative life. Particles naming it as owner remain, but their
        // owner handle stops resolving.
        if ((e.count != 0 && e.emitted >= e.count) || e.life < 0.0f) {
            s.emitters.remove(i);
            --end;
        }
    }
}

int liveEmitterCount() { return effectState().emitters.count; }
int liveBeamCount() { return effectState().beams.count; }
int liveParticleCount() { return effectState().particles.count; }
// at() checks against the pool's capacity, not the live count: with 3 live emitters, index 10
// returns a blank record. After the pools are freed, any index throws.
const EffectEmitter& emitterAt(int index) { return effectState().emitters.records.at(index); }
const EffectBeam& beamAt(int index) { return effectState().beams.records.at(index); }
const EffectParticle& particleAt(int index) { return effectState().particles.records.at(index); }

// Keys are numbered separately in each pool, so the pool tag must be checked or a beam's key could
// match a particle. Keep the handle rather than the pointer, since a removal may move another
// record into this place.
EffectParticle* findParticle(const EffectHandle& h) {
    return h.pool() == EffectPool::Particle ? effectState().particles.find(h.key(), h.generation()) : nullptr;
}
EffectEmitter* findEmitter(const EffectHandle& h) {
    return h.pool() == EffectPool::Emitter ? effectState().emitters.find(h.key(), h.generation()) : nullptr;
}
EffectBeam* findBeam(const EffectHandle& h) {
    return h.pool() == EffectPool::Beam ? effectState().beams.find(h.key(), h.generation()) : nullptr;
}
