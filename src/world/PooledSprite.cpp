#include "world/PooledSprite.h"

#include <utility>

PooledSprite::PooledSprite(int texture, int frameWidth, int frameHeight, int frame, float x, float y,
                           float scale) {
    acquire(texture, frameWidth, frameHeight, frame, x, y, scale);
}

PooledSprite::~PooledSprite() { release(); }

// The source's pointer is nulled so its destructor returns nothing to the pool. A private sprite
// keeps its heap address when the unique_ptr moves, so sprite_ still points at it.
PooledSprite::PooledSprite(PooledSprite&& other) noexcept
    : sprite_(std::exchange(other.sprite_, nullptr)), fallback_(std::move(other.fallback_)) {}

PooledSprite& PooledSprite::operator=(PooledSprite&& other) noexcept {
    if (this != &other) {
        release();
        sprite_ = std::exchange(other.sprite_, nullptr);
        fallback_ = std::move(other.fallback_);
    }
    return *this;
}

void PooledSprite::acquire(int texture, int frameWidth, int frameHeight, int frame, float x, float y,
                           float scale) {
    release();
    sprite_ = acquireSprite(texture, frameWidth, frameHeight, frame, x, y, scale);
    if (sprite_) return;
    // Pool full: a sprite of our own that is neither in use nor drawn.
    fallback_ = std::make_unique<AnimatedSprite>();
    fallback_->texture = texture;
    fallback_->frameWidth = frameWidth;
    fallback_->frameHeight = frameHeight;
    fallback_->frame = frame;
    fallback_->x = x;
    fallback_->y = y;
    fallback_->scaleX = fallback_->scaleY = scale;
    sprite_ = fallback_.get();
}

void PooledSprite::release() {
    // This test must come before the reset below, because isFallback compares sprite_ with
    // fallback_.
    if (sprite_ && !isFallback()) releaseSprite(sprite_);
    sprite_ = nullptr;
    fallback_.reset();
}
