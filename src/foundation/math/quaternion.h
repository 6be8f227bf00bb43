#pragma once

#include "foundation/math/matrix3.h"

/// A rotation, with w the scalar part; the identity by default.
struct nQuaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    constexpr nQuaternion() = default;
    constexpr nQuaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    /// The axis is not normalised first, so one that is not a unit vector changes the angle.
    [[nodiscard]] static nQuaternion FromAxisAngle(float angle, float axis_x, float axis_y, float axis_z);

    /// The factors are multiplied in the reverse order of `nMatrix3::FromEuler`, so the two agree only about a single
    /// axis; games were tuned against this. An unknown order counts as the default.
    [[nodiscard]] static nQuaternion FromEuler(float x, float y, float z, nMath::rOrder order = nMath::rOrder::Default);

    /// The unit quaternion of a rotation matrix, with w > 0 while the trace is positive, else with a positive component
    /// for the largest diagonal element (the later of equal ones). No sign is flipped after, so w may be negative.
    [[nodiscard]] static nQuaternion FromMatrix3(const nMatrix3& rotation);

    /// `a` at t = 0, `b` at t = 1, the short way round; t is not clamped.
    [[nodiscard]] static nQuaternion Slerp(float t, const nQuaternion& a, const nQuaternion& b);

    /// Rotates by `b` first, then by this.
    constexpr nQuaternion operator*(const nQuaternion& b) const
    {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - (x * b.x + y * b.y + z * b.z)};
    }
    constexpr nQuaternion operator*(float k) const { return {x * k, y * k, z * k, w * k}; }
    constexpr nQuaternion operator+(const nQuaternion& b) const { return {x + b.x, y + b.y, z + b.z, w + b.w}; }
    constexpr bool operator==(const nQuaternion&) const = default;

    constexpr float Dot(const nQuaternion& b) const { return x * b.x + y * b.y + z * b.z + w * b.w; }

    /// The zero quaternion gives (1, 1, 1, 1).
    [[nodiscard]] nQuaternion Normalize() const;

    /// A rotation only if the quaternion has unit length.
    nMatrix3 AsMatrix3() const;

    /// A list named `name` ("Quaternion" for null) of X, Y, Z and W.
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file, const char* name = nullptr) const;
    /// Takes four children by position and does not normalise. False when one is missing, with the earlier ones already
    /// stored.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag);
};
