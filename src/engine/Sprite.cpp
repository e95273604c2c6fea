/*
 * Keeps a table of frame lists, one per animation id, and a fixed pool of animated sprites, both
 * held in one state object. initSpritePool has to run first: until then the lists are empty and
 * acquireSprite finds no slot. A caller takes a slot, starts an animation with play, and
 * animateSprites then moves it on by elapsed time, copying frame numbers from the table into the
 * sprite. Slots come and go by their inUse flag, so nothing is allocated during play.
 */
#include "engine/Sprite.h"

#include <array>

namespace {

struct SpriteState {
    std::array<std::vector<int>, kAnimationCount> animations;
    // The builders only append, so a second build without this guard would double every list.
    bool tableBuilt = false;
    // acquireSprite hands out pointers into this vector, so it must not be resized while sprites
    // are held.
    std::vector<AnimatedSprite> pool;
};
// Never destroyed: a library may end the process with exit() in the middle of
// a game (Xlib does when the X server goes away), and the world's lists, which
// are destroyed then in no set order, hand their sprites back on the way out.
SpriteState& state = *new SpriteState;

const std::vector<int> kNoFrames;

// Both ends are included. The id is not checked here, so it must be below kAnimationCount.
void appendFrameRange(int id, int first, int last) {
    for (int f = first; f <= last; ++f) state.animations[id].push_back(f);
}
void appendFrameRangeDown(int id, int first, int last) {
    for (int f = first; f >= last; --f) state.animations[id].push_back(f);
}
void appendFrames(int id, std::initializer_list<int> frames) {
    for (int f : frames) state.animations[id].push_back(f);
}

// The shared stepping rule of AnimatedSprite::update and animateSprites.
void step(AnimatedSprite& s, float dt) {
    const std::vector<int>& frames = animationFrames(s.animation);
    uint32_t length = static_cast<uint32_t>(frames.size());
    s.animTimer += dt;
    // Until a frame's time has run out, s.frame is left alone, so a frame set by hand stays until
    // the next advance.
    if (!(s.animTimer > s.secondsPerFrame)) return;
    // At most five advances a call; time left over stays in animTimer for later calls. With 0.25 s
    // per frame, a dt of 0.625 from zero advances two frames and keeps 0.125. The cap also ends
    // the loop when secondsPerFrame is zero.
    for (int i = 0; i < 5 && s.animTimer > s.secondsPerFrame; ++i) {
        s.frameIndex += 1;
        s.animTimer -= s.secondsPerFrame;
        if (s.frameIndex >= length) break;
    }
    // The last frame gets its full time before the end is noticed: with three frames the index
    // must reach 3, then goes back to 0 when looping or stays at 2 with finished set. An empty
    // list also lands here and shows frame 0.
    if (s.frameIndex >= length) {
        if (s.loop) {
            s.frameIndex = 0;
        } else {
            s.playing = false;
            s.finished = true;
            s.frameIndex = length == 0 ? 0 : length - 1;
        }
    }
    s.frame = length == 0 ? 0 : frames[s.frameIndex];
}

}  // namespace

void Sprite::reset() {
    active = false;
    inUse = false;
    cameraFlags = CameraWorld;
    x = y = 0.0f;
    offsetX = offsetY = 0.0f;
    angle = 0.0f;
    scaleX = scaleY = 1.0f;
    colour = 0x00FFFFFFu;
    alpha = 1.0f;
    layer = 0;
    texture = 0;
    frame = 0;
    frameWidth = frameHeight = 0;
}

// inUse and active stay false, and drawSprites skips the sprite until the owner sets both.
AnimatedSprite::AnimatedSprite(float x_, float y_, float scale, int layer_) {
    x = x_;
    y = y_;
    scaleX = scaleY = scale;
    layer = layer_;
}

void AnimatedSprite::reset() {
    Sprite::reset();
    loop = false;
    playing = false;
    finished = false;
    animation = 0;
    secondsPerFrame = 1.0f;
    animTimer = 0.0f;
    frameIndex = 0;
}

// Restarts even when the same animation is already running. secondsPerFrame is kept, so the speed
// has to be set separately.
void AnimatedSprite::play(int animationId, bool loop_) {
    if (animationId < 0 || animationId >= kAnimationCount) return;
    animTimer = 0.0f;
    loop = loop_;
    playing = true;
    finished = false;
    frameIndex = 0;
    animation = animationId;
    const std::vector<int>& frames = animationFrames(animationId);
    frame = frames.empty() ? 0 : frames.front();
}

// For sprites outside the pool; a pool sprite is already stepped by animateSprites and would run
// at double speed.
void AnimatedSprite::update(float dt) {
    if (playing) step(*this, dt);
}

const std::vector<int>& animationFrames(int animationId) {
    if (animationId < 0 || animationId >= kAnimationCount) return kNoFrames;
    return state.animations[animationId];
}

void buildAnimationTable() {
    if (state.tableBuilt) return;
    state.tableBuilt = true;
    // Ascending runs first..last, "down" runs first..last descending.
    struct Run { int id, first, last; bool down; };
    // Each id belongs in one row only, since a second would append to the first. With the pieced
    // rows below, every id from 0 to 122 gets a list.
    static const Run runs[] = {
        {0, 0, 0, false},    {1, 10, 11, false},  {2, 0, 1, false},    {3, 30, 37, false},
        {4, 20, 27, false},  {5, 12, 14, false},  {6, 2, 4, false},    {7, 8, 11, false},
        {8, 8, 11, false},   {9, 8, 11, false},   {10, 12, 14, false}, {11, 2, 4, false},
        {12, 50, 52, false}, {13, 40, 42, false}, {14, 54, 57, false}, {15, 44, 47, false},
        {16, 76, 76, false}, {17, 66, 66, false}, {18, 70, 74, false}, {19, 60, 64, false},
        {20, 50, 50, false}, {21, 40, 40, false}, {22, 50, 52, false}, {23, 40, 42, false},
        {24, 5, 7, false},   {25, 0, 2, false},   {26, 5, 7, false},   {27, 0, 2, false},
        {28, 8, 9, false},   {29, 3, 4, false},   {30, 13, 13, false}, {31, 12, 12, false},
        {32, 11, 11, false}, {33, 10, 10, false},
        {38, 8, 5, true},    {39, 18, 15, true},
        {40, 0, 1, false},   {41, 0, 1, false},   {42, 10, 12, false}, {43, 20, 22, false},
        {44, 5, 5, false},   {45, 15, 15, false}, {46, 5, 5, false},   {47, 15, 15, false},
        {48, 0, 1, false},   {49, 5, 6, false},   {50, 0, 0, false},   {51, 5, 5, false},
        {52, 0, 0, false},   {53, 5, 5, false},   {54, 0, 2, false},   {55, 5, 7, false},
        {56, 0, 2, false},   {57, 5, 7, false},
        {60, 0, 0, false},   {61, 7, 7, false},   {62, 0, 0, false},   {63, 7, 7, false},
        {64, 0, 0, false},   {65, 8, 8, false},   {66, 0, 5, false},   {67, 8, 13, false},
        {70, 0, 0, false},   {71, 8, 8, false},   {72, 0, 0, false},   {73, 8, 8, false},
        {76, 5, 8, false},   {77, 0, 3, false},   {78, 5, 8, false},   {79, 0, 3, false},
        {80, 12, 13, false}, {81, 10, 11, false}, {82, 5, 5, false},   {83, 0, 0, false},
        {84, 16, 16, false}, {85, 15, 15, false},
        {88, 1, 1, false},   {89, 17, 20, false}, {91, 147, 150, false},
        {92, 51, 51, false}, {93, 0, 3, false},   {94, 8, 10, false},  {95, 10, 8, true},
        {96, 48, 0, true},   {97, 0, 3, false},   {98, 2, 0, true},    {99, 5, 5, false},
        {100, 0, 0, false},  {101, 5, 8, false},  {102, 0, 3, false},  {103, 15, 17, false},
        {104, 10, 12, false}, {105, 20, 21, false}, {106, 22, 23, false}, {107, 0, 2, false},
        {110, 22, 20, true}, {111, 70, 72, false}, {112, 40, 41, false}, {113, 10, 12, false},
        {114, 52, 54, false}, {116, 32, 30, true}, {117, 80, 82, false}, {118, 40, 41, false},
        {119, 5, 7, false},  {120, 20, 22, false}, {121, 30, 32, false}, {122, 3, 0, true},
    };
    for (const Run& r : runs) {
        if (r.down) appendFrameRangeDown(r.id, r.first, r.last);
        else appendFrameRange(r.id, r.first, r.last);
    }
    // Rows made of several pieces.
    appendFrames(34, {5, 5, 10, 10});
    // A repeated number holds that frame longer: here 15 and 20 each show for two frame times.
    appendFrames(35, {15, 15, 20, 20});
    appendFrameRange(36, 5, 8);   appendFrames(36, {0});
    appendFrameRange(37, 15, 18); appendFrames(37, {0});
    appendFrames(58, {10, 1, 2});
    appendFrames(59, {5, 6, 15});
    // Gives 16, 17, 18, 17, which swings back and forth when looped.
    appendFrameRange(68, 16, 18); appendFrames(68, {17});
    appendFrameRange(69, 20, 22); appendFrames(69, {21});
    appendFrames(74, {24, 24, 24});
    appendFrames(75, {28, 28, 28});
    appendFrameRange(86, 0, 4);   appendFrames(86, {4});
    appendFrameRange(87, 8, 12);  appendFrames(87, {12});
    appendFrames(90, {18, 22});
    appendFrames(108, {60, 61, 61, 62});
    appendFrameRange(109, 20, 22); appendFrames(109, {40});
    appendFrameRange(115, 30, 32); appendFrames(115, {40});
}

void freeAnimationTable() {
    for (auto& list : state.animations) list.clear();
    state.tableBuilt = false;
}

void initSpritePool() {
    buildAnimationTable();
    // Overwrites every slot with an idle sprite, so calling this again takes back sprites still
    // held.
    state.pool.assign(kSpritePoolSize, AnimatedSprite(0.0f, 0.0f, 1.0f, 0));
}

// Pointers from acquireSprite are dead after this, even for releaseSprite, which writes through
// them.
void destroySpritePool() {
    state.pool.clear();
    state.pool.shrink_to_fit();
    freeAnimationTable();
}

// Takes the lowest free slot. Slot order also decides which of two pool sprites on the same layer
// is drawn first, as the draw sort is stable.
AnimatedSprite* acquireSprite(int texture, int frameWidth, int frameHeight, int frame,
                              float x, float y, float scale) {
    for (AnimatedSprite& s : state.pool) {
        if (s.inUse) continue;
        s.reset();
        s.texture = texture;
        s.x = x;
        s.y = y;
        s.frameWidth = frameWidth;
        s.frameHeight = frameHeight;
        s.frame = frame;
        s.inUse = true;
        s.active = true;
        s.scaleX = s.scaleY = scale;
        // reset leaves blend mode and shader alone, so without these two lines a reused slot would
        // keep its last user's.
        s.blendMode = BlendAlpha;
        s.shader = 3;
        return &s;
    }
    return nullptr;
}

// The other fields keep their values until the slot is taken again. Release once only: a late
// second call would free the slot under its new owner.
void releaseSprite(Sprite* sprite) {
    if (!sprite) return;
    sprite->active = false;
    sprite->inUse = false;
}

// Does not look at active, so a hidden sprite keeps animating.
void animateSprites(float dt) {
    for (AnimatedSprite& s : state.pool)
        if (s.inUse && s.playing) step(s, dt);
}

std::vector<AnimatedSprite>& spritePool() { return state.pool; }
