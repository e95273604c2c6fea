#pragma once
// A world object's hold on one pool sprite. When the pool is full the object
// gets a private sprite that is never drawn, so every caller can still read and
// write position, frame and colour without checking for a null.

#include <memory>

#include "engine/Sprite.h"

class PooledSprite {
public:
    PooledSprite() = default;
    PooledSprite(int texture, int frameWidth, int frameHeight, int frame, float x, float y, float scale);
    ~PooledSprite();
    PooledSprite(const PooledSprite&) = delete;
    PooledSprite& operator=(const PooledSprite&) = delete;
    PooledSprite(PooledSprite&& other) noexcept;
    PooledSprite& operator=(PooledSprite&& other) noexcept;

    // Releases what is held and acquires anew.
    void acquire(int texture, int frameWidth, int frameHeight, int frame, float x, float y, float scale);
    // Returns a pool sprite to the pool (a fallback is simply dropped).
    void release();

    AnimatedSprite* get() const { return sprite_; }
    AnimatedSprite* operator->() const { return sprite_; }
    AnimatedSprite& operator*() const { return *sprite_; }
    explicit operator bool() const { return sprite_ != nullptr; }
    bool isFallback() const { return sprite_ != nullptr && sprite_ == fallback_.get(); }

private:
    AnimatedSprite* sprite_ = nullptr;
    std::unique_ptr<AnimatedSprite> fallback_;
};
