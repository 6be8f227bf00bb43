/*
 * Builds 3x3 rotations from angles or directions, recovers the angles, and inverts or straightens
 * matrices. Braced results list the images of the three axes, while `EulerAngles` indexes the
 * stored lines directly. In a product the rightmost factor acts first. `AsEuler` names the axes in
 * the left-to-right order in which `FromEuler` multiplies them, so the two switches must change
 * together.
 */
#include "foundation/math/matrix3.h"

#include "foundation/math/matrix4.h"

using namespace nMath;

namespace {

// The two orders that items use every frame are multiplied out.
nMatrix3 RotationYXZ(float x, float y, float z)
{
    const float sx = std::sin(x), cx = std::cos(x);
    const float sy = std::sin(y), cy = std::cos(y);
    const float sz = std::sin(z), cz = std::cos(z);
    // The product Y * X * Z. Its last row is the z axis, which the z turn leaves alone, tilted by
    // x to (0, -sx, cx) and then swung by y to (sy * cx, -sx, cy * cx).
    return {{cy * cz + sy * sx * sz, cx * sz, cy * sx * sz - sy * cz},
            {sy * sx * cz - cy * sz, cx * cz, sy * sz + cy * sx * cz},
            {sy * cx, -sx, cy * cx}};
}

nMatrix3 RotationZXY(float x, float y, float z)
{
    const float sx = std::sin(x), cx = std::cos(x);
    const float sy = std::sin(y), cy = std::cos(y);
    const float sz = std::sin(z), cz = std::cos(z);
    return {{cz * cy - sz * sx * sy, sz * cy + cz * sx * sy, -cx * sy},
            {-sz * cx, cz * cx, sx},
            {cz * sy + sz * sx * cy, sz * sy - cz * sx * cy, cx * cy}};
}

/// What to do when the middle rotation is a quarter turn, so that the other two share their axis.
enum class AtPole { GiveAllToFirst, NothingSpecial };

/// The angles of the product Ri * Rj * Rk of rotations about three different axes.
nVector EulerAngles(const nMatrix3& rotation, Axis i, Axis j, Axis k, AtPole at_pole = AtPole::GiveAllToFirst)
{
    const auto at = [&](Axis line, Axis column) { return rotation.m[3 * line + column]; };
    // Positive when j follows i in the cycle X, Y, Z. The element at (i, k) is sin y for XYZ but
    // -sin x for YXZ, and this factor restores the sign.
    const float handedness = j == (i + 1) % 3 ? 1.0f : -1.0f;
    const float middle_sine = handedness * at(i, k);

    nVector angles;
    // Rounding can push the sine just past 1, where asin would give NaN.
    angles[j] = std::asin(Clamp(middle_sine, -1, 1));
    // At a quarter turn only the sum or difference of the outer angles can be recovered. For XYZ
    // angles of 20, 90 and 10 degrees, x takes the whole 30 and z stays 0.
    if (at_pole == AtPole::GiveAllToFirst && std::abs(middle_sine) >= 1) {
        angles[i] = std::atan2(handedness * at(k, j), at(j, j));
    } else {
        angles[i] = std::atan2(-handedness * at(j, k), at(k, k));
        angles[k] = std::atan2(-handedness * at(i, j), at(i, i));
    }
    return angles;
}

} // namespace

nMatrix3 nMatrix3::RotationMatrixXAxis(float angle)
{
    const float s = std::sin(angle), c = std::cos(angle);
    return {{1, 0, 0}, {0, c, s}, {0, -s, c}};
}

nMatrix3 nMatrix3::RotationMatrixYAxis(float angle)
{
    const float s = std::sin(angle), c = std::cos(angle);
    return {{c, 0, -s}, {0, 1, 0}, {s, 0, c}};
}

nMatrix3 nMatrix3::RotationMatrixZAxis(float angle)
{
    const float s = std::sin(angle), c = std::cos(angle);
    return {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
}

nMatrix3 nMatrix3::FromEuler(float x, float y, float z, rOrder order)
{
    switch (order) {
    case rOrder::ZYX: return RotationMatrixZAxis(z) * RotationMatrixYAxis(y) * RotationMatrixXAxis(x);
    case rOrder::YZX: return RotationMatrixYAxis(y) * RotationMatrixZAxis(z) * RotationMatrixXAxis(x);
    case rOrder::ZXY: return RotationZXY(x, y, z);
    case rOrder::XZY: return RotationMatrixXAxis(x) * RotationMatrixZAxis(z) * RotationMatrixYAxis(y);
    case rOrder::YXZ: return RotationYXZ(x, y, z);
    case rOrder::XYZ: return RotationMatrixXAxis(x) * RotationMatrixYAxis(y) * RotationMatrixZAxis(z);
    case rOrder::XY: return RotationMatrixXAxis(x) * RotationMatrixYAxis(y);
    }
    return {};
}

nVector nMatrix3::AsEuler(rOrder order) const
{
    switch (order) {
    case rOrder::ZYX: return EulerAngles(*this, AxisZ, AxisY, AxisX);
    case rOrder::YZX: return EulerAngles(*this, AxisY, AxisZ, AxisX);
    case rOrder::XY:
    case rOrder::ZXY: return EulerAngles(*this, AxisZ, AxisX, AxisY);
    case rOrder::XZY: return EulerAngles(*this, AxisX, AxisZ, AxisY);
    case rOrder::YXZ: return EulerAngles(*this, AxisY, AxisX, AxisZ, AtPole::NothingSpecial);
    case rOrder::XYZ: return EulerAngles(*this, AxisX, AxisY, AxisZ);
    }
    return {};
}

nMatrix3 nMatrix3::FromOrthonormalBasis(const nVector& direction, const nVector* up)
{
    const float length = direction.Len();
    if (length == 0)
        return {};

    const nVector z = direction / length;
    if (up) {
        // The x axis below is not normalised, so it has unit length only when `up` is at right
        // angles to `direction`.
        const nVector y = up->Normalize();
        return {y.Cross(z), y, z};
    }
    // For a vertical direction (z.z, 0, -z.x) has almost no length to normalise, hence the fixed x
    // axis. Direction (1, 0, 0) gives x = (0, 0, -1) and y = (0, 1, 0).
    const bool vertical = std::abs(z.x) <= epsilon && std::abs(z.z) <= epsilon;
    const nVector x = vertical ? nVector(-1, 0, 0) : nVector(z.z, 0, -z.x).Normalize();
    return {x, z.Cross(x), z};
}

nMatrix3 nMatrix3::FromMatrix4(const nMatrix4& transform)
{
    return {transform.GetRow(0), transform.GetRow(1), transform.GetRow(2)};
}

bool nMatrix3::Inverse(nMatrix3& out) const
{
    // These copies are what lets `out` be this matrix. For a scale of (2, 4, 5) the determinant is
    // 40, and the first element goes from 20 to 20 / 40 = 0.5.
    const nVector a = GetColumn(0), b = GetColumn(1), c = GetColumn(2);
    out.Set(b.Cross(c), c.Cross(a), a.Cross(b));

    const float determinant = a.Dot(out.GetRow(0));
    if (determinant == 0)
        return false;
    const float scale = 1 / determinant;
    for (float& element : out.m)
        element *= scale;
    return true;
}

nMatrix3 nMatrix3::AsOrthonormalBase() const
{
    const nVector x = GetRow(0).Normalize();
    // Row 2 is not read, so a mirrored matrix loses its mirroring.
    const nVector z = x.Cross(GetRow(1)).Normalize();
    return {x, z.Cross(x).Normalize(), z};
}
