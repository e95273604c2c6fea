#pragma once
// 4x4 float matrix in the row-vector convention (v' = v * M), so that a
// chain reads in the order the transforms apply: scale * rotate * translate.

#include <cmath>

namespace plat {

struct Mat4 {
    float m[4][4];

    static Mat4 identity() {
        Mat4 r{};
        for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
        return r;
    }
    static Mat4 scaling(float sx, float sy, float sz = 1.0f) {
        Mat4 r = identity();
        r.m[0][0] = sx; r.m[1][1] = sy; r.m[2][2] = sz;
        return r;
    }
    static Mat4 translation(float tx, float ty, float tz = 0.0f) {
        Mat4 r = identity();
        r.m[3][0] = tx; r.m[3][1] = ty; r.m[3][2] = tz;
        return r;
    }
    // Counter-clockwise by `radians` about z (y up).
    static Mat4 rotationZ(float radians) {
        Mat4 r = identity();
        float c = std::cos(radians), s = std::sin(radians);
        r.m[0][0] = c;  r.m[0][1] = s;
        r.m[1][0] = -s; r.m[1][1] = c;
        return r;
    }
    Mat4 operator*(const Mat4& o) const {
        Mat4 r{};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k) sum += m[i][k] * o.m[k][j];
                r.m[i][j] = sum;
            }
        return r;
    }
    // Transforms the point (x, y, 0, 1).
    void apply(float x, float y, float& ox, float& oy) const {
        ox = x * m[0][0] + y * m[1][0] + m[3][0];
        oy = x * m[0][1] + y * m[1][1] + m[3][1];
    }
};

}  // namespace plat
