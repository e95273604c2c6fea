#pragma once
// Every picture is a Sprite: one quad of one frame of a sheet. World visuals
// come from the fixed pool of AnimatedSprites and go back by clearing flags.

#include <cstdint>
#include <vector>

// Camera steps applied when drawing: translate, scale by zoom, rotate.
enum CameraFlags : uint8_t {
    CameraRotate = 1,
    CameraScale = 2,
    CameraTranslate = 4,
    CameraWorld = 7,
    CameraScreen = 0,
};

enum BlendMode : int { BlendOff = 0, BlendAlpha = 1, BlendAdditive = 2 };

class Sprite {
public:
    bool active = false;
    bool inUse = false;
    uint8_t cameraFlags = CameraWorld;
    float x = 0.0f, y = 0.0f;
    float offsetX = 0.0f, offsetY = 0.0f;
    float angle = 0.0f;  // radians, counter-clockwise
    float scaleX = 1.0f, scaleY = 1.0f;
    uint32_t colour = 0x00FFFFFFu;  // 0x00RRGGBB tint
    float alpha = 1.0f;
    int layer = 0;
    int texture = 0;  // TextureId
    int frame = 0;
    int frameWidth = 0, frameHeight = 0;
    int shader = 3;  // ShaderId
    int blendMode = BlendAlpha;

    virtual ~Sprite() = default;
    // Every field back to its default; shader and blend mode stay.
    virtual void reset();

    int getTexture() const { return texture; }
    int getFrame() const { return frame; }
    bool isInUse() const { return inUse; }
    bool isActive() const { return active; }
    float getX() const { return x; }
    float getY() const { return y; }
    float getScaleX() const { return scaleX; }
    int getFrameWidth() const { return frameWidth; }
    int getFrameHeight() const { return frameHeight; }
    float getAngle() const { return angle; }
    int getLayer() const { return layer; }
    void setFrame(int f) { frame = f; }
};

class AnimatedSprite : public Sprite {
public:
    bool loop = false;
    bool playing = false;
    bool finished = false;
    int animation = 0;  // AnimationId
    float secondsPerFrame = 1.0f;
    float animTimer = 0.0f;
    uint32_t frameIndex = 0;

    AnimatedSprite() = default;
    // A free-standing sprite; the owner sets texture, frame and frame size.
    AnimatedSprite(float x, float y, float scale, int layer);

    void reset() override;
    // Starts an animation from its first frame; an unknown id is ignored.
    void play(int animationId, bool loop);
    void update(float dt);
};

constexpr int kSpritePoolSize = 4096;
constexpr int kAnimationCount = 123;

// Frame lists by AnimationId (built once; empty until initSpritePool).
const std::vector<int>& animationFrames(int animationId);
void buildAnimationTable();
void freeAnimationTable();

void initSpritePool();
void destroySpritePool();
// The first free pool sprite, reset and set up; nullptr when all are in use.
AnimatedSprite* acquireSprite(int texture, int frameWidth, int frameHeight, int frame,
                              float x, float y, float scale);
void releaseSprite(Sprite* sprite);
// Advances every in-use, playing pool sprite.
void animateSprites(float dt);
// The pool in slot order: the list the world draw walks. Empty before init.
std::vector<AnimatedSprite>& spritePool();
