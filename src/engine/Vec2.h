#pragma once
#include <cmath>

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    Vec2() = default;
    Vec2(float x_, float y_) : x(x_), y(y_) {}

    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    // One reciprocal, two products: dividing by 0 gives infinities.
    Vec2 operator/(float s) const { float r = 1.0f / s; return {x * r, y * r}; }
    bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    float lengthSquared() const { return x * x + y * y; }
};

inline float vec2Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

inline float distanceSquared(Vec2 a, Vec2 b) {
    return (a.y - b.y) * (a.y - b.y) + (a.x - b.x) * (a.x - b.x);
}

// v divided by its length, as the platform's 2-D normalisation computes it:
// the zero vector stays zero.
inline Vec2 unit(Vec2 v) {
    float len = vec2Length(v);
    if (len == 0.0f) return {0.0f, 0.0f};
    return v / len;
}
