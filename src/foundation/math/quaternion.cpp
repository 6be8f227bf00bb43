#include "foundation/math/quaternion.h"

using nMath::rOrder;

namespace {

/// Rotations whose 1 - cos is below this are blended linearly: the spherical weights would divide by almost zero.
constexpr float linear_blend_limit = 0.05f;

/// Solves for w while the trace is positive, else for the component of the largest diagonal element, and divides by it
/// to get the others. The component solved for is then at least 1/2 and comes out positive, so rounding noise stays
/// small: solving for w whenever 1 + the trace is positive would divide a half turn's noise by noise.
nQuaternion SolveRotation(const std::array<float, 9>& m)
{
    const float four_w_squared = 1 + m[0] + m[4] + m[8];
    if (four_w_squared > 1) {
        const float s = 2 * std::sqrt(four_w_squared);
        return {(m[7] - m[5]) / s, (m[2] - m[6]) / s, (m[3] - m[1]) / s, 0.25f * s};
    }
    if (m[0] > m[4] && m[0] > m[8]) {
        const float s = 2 * std::sqrt(1 + m[0] - m[4] - m[8]);
        return {0.25f * s, (m[1] + m[3]) / s, (m[6] + m[2]) / s, (m[7] - m[5]) / s};
    }
    if (m[4] > m[8]) {
        const float s = 2 * std::sqrt(1 + m[4] - m[0] - m[8]);
        return {(m[1] + m[3]) / s, 0.25f * s, (m[5] + m[7]) / s, (m[2] - m[6]) / s};
    }
    const float s = 2 * std::sqrt(1 + m[8] - m[0] - m[4]);
    return {(m[2] + m[6]) / s, (m[5] + m[7]) / s, 0.25f * s, (m[3] - m[1]) / s};
}

} // namespace

nQuaternion nQuaternion::FromAxisAngle(float angle, float axis_x, float axis_y, float axis_z)
{
    const float s = std::sin(angle / 2);
    return nQuaternion(axis_x * s, axis_y * s, axis_z * s, std::cos(angle / 2)).Normalize();
}

nQuaternion nQuaternion::FromEuler(float x, float y, float z, rOrder order)
{
    const nQuaternion qx = FromAxisAngle(x, 1, 0, 0);
    const nQuaternion qy = FromAxisAngle(y, 0, 1, 0);
    const nQuaternion qz = FromAxisAngle(z, 0, 0, 1);
    switch (order) {
    case rOrder::ZYX: return qx * qy * qz;
    case rOrder::YZX: return qx * qz * qy;
    case rOrder::ZXY: return qy * qx * qz;
    case rOrder::XZY: return qy * qz * qx;
    case rOrder::XYZ: return qz * qy * qx;
    case rOrder::XY: return qy * qx;
    case rOrder::YXZ:
    default: return qz * qx * qy;
    }
}

nQuaternion nQuaternion::FromMatrix3(const nMatrix3& rotation)
{
    return SolveRotation(rotation.m).Normalize();
}

nQuaternion nQuaternion::Slerp(float t, const nQuaternion& a, const nQuaternion& b)
{
    const float dot = a.Dot(b);
    const nQuaternion target = dot < 0 ? b * -1 : b;
    const float cosine = std::abs(dot);
    if (1 - cosine < linear_blend_limit)
        return (a * (1 - t) + target * t).Normalize();

    const float angle = std::acos(cosine);
    const float sine = std::sin(angle);
    return (a * (std::sin((1 - t) * angle) / sine) + target * (std::sin(t * angle) / sine)).Normalize();
}

nQuaternion nQuaternion::Normalize() const
{
    const float length = std::sqrt(Dot(*this));
    if (length == 0)
        return {1, 1, 1, 1};
    return {x / length, y / length, z / length, w / length};
}

nMatrix3 nQuaternion::AsMatrix3() const
{
    return {{1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)},
            {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)},
            {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)}};
}
