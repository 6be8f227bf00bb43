#pragma once

#include <numbers>

namespace nMath {

constexpr float pi = std::numbers::pi_v<float>;

/// Lengths and differences below this count as zero.
constexpr float epsilon = 1e-6f;

/// The order of three Euler rotations. The letters name the factors of the matrix product from left to right, so the
/// last letter is applied first. Scripts and data files store the values.
enum class rOrder : int {
    ZYX = 0,
    YZX = 1,
    ZXY = 2,
    XZY = 3,
    YXZ = 4,
    XYZ = 5,
    XY = 6, ///< Ignores the z angle.
    Default = YXZ,
};

/// The index of a vector component.
enum Axis : unsigned { AxisX, AxisY, AxisZ };

/// The lower bound is tested first; NaN gives `high`.
constexpr float Clamp(float value, float low, float high)
{
    return value < low ? low : (value <= high ? value : high);
}

/// `a` at t = 0, `b` at t = 1; t is not clamped.
constexpr float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

constexpr float Radians(float degrees)
{
    return degrees / 180.0f * pi;
}

constexpr float Degrees(float radians)
{
    return radians / pi * 180.0f;
}

} // namespace nMath
