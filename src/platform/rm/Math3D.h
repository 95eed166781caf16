// Small vector and affine-transform arithmetic of the 3-D engine.
// Platform-internal.
#pragma once

#include <cmath>

namespace rm {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
// The unit vector along a; the zero vector stays zero.
inline Vec3 Normalize(Vec3 a) {
    const float l = Length(a);
    return l > 0 ? a * (1.0f / l) : Vec3{};
}

// An affine map p -> m * p + t. The columns of m are the images of the unit
// axes: for a frame, its x, y and z axes in the parent's coordinates.
struct Affine {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // m[row][column]
    Vec3 t;

    Vec3 Column(int c) const { return {m[0][c], m[1][c], m[2][c]}; }
    void SetColumn(int c, Vec3 v) {
        m[0][c] = v.x;
        m[1][c] = v.y;
        m[2][c] = v.z;
    }
    Vec3 Linear(Vec3 p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z, m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z,
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z};
    }
    Vec3 Apply(Vec3 p) const { return Linear(p) + t; }
};

// a after b: (a * b)(p) = a(b(p)).
inline Affine operator*(const Affine& a, const Affine& b) {
    Affine r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    r.t = a.Apply(b.t);
    return r;
}

// The inverse of a map whose linear part is invertible; identity otherwise.
inline Affine Inverse(const Affine& a) {
    const auto& m = a.m;
    const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                      m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                      m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Affine r;
    if (!(std::fabs(det) > 1e-30f)) return r;
    const float k = 1.0f / det;
    r.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * k;
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * k;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * k;
    r.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * k;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * k;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * k;
    r.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * k;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * k;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * k;
    r.t = r.Linear(a.t) * -1.0f;
    return r;
}

// Turning by angle radians about a unit axis, counter-clockwise when the
// axis points at the viewer.
inline Affine Rotation(Vec3 axis, float angle) {
    Affine r;
    const Vec3 u = Normalize(axis);
    const float c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    r.m[0][0] = c + u.x * u.x * k;
    r.m[0][1] = u.x * u.y * k - u.z * s;
    r.m[0][2] = u.x * u.z * k + u.y * s;
    r.m[1][0] = u.y * u.x * k + u.z * s;
    r.m[1][1] = c + u.y * u.y * k;
    r.m[1][2] = u.y * u.z * k - u.x * s;
    r.m[2][0] = u.z * u.x * k - u.y * s;
    r.m[2][1] = u.z * u.y * k + u.x * s;
    r.m[2][2] = c + u.z * u.z * k;
    return r;
}

}  // namespace rm
