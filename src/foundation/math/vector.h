#pragma once

#include "foundation/math/math.h"

#include <algorithm>
#include <cmath>
#include <memory>

class nMetaFile;
class nMetaTag;

/// A point, a direction, a scale or three Euler angles in radians.
///
/// Arithmetic works on x, y and z. An operation that makes a new vector gives it w = 1; one that works in place leaves
/// w alone. The products with matrices are in matrix3.h and matrix4.h.
struct nVector {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    constexpr nVector() = default;
    constexpr nVector(float x, float y, float z, float w = 1) : x(x), y(y), z(z), w(w) {}

    /// Component 0 to 3.
    constexpr float& operator[](unsigned i) { return this->*components[i]; }
    constexpr float operator[](unsigned i) const { return this->*components[i]; }

    constexpr nVector operator+(const nVector& b) const { return {x + b.x, y + b.y, z + b.z}; }
    constexpr nVector operator-(const nVector& b) const { return {x - b.x, y - b.y, z - b.z}; }
    constexpr nVector operator*(const nVector& b) const { return {x * b.x, y * b.y, z * b.z}; }
    constexpr nVector operator/(const nVector& b) const { return {x / b.x, y / b.y, z / b.z}; }
    constexpr nVector operator*(float k) const { return {x * k, y * k, z * k}; }
    /// Dividing by 0 gives the zero vector.
    constexpr nVector operator/(float k) const { return k == 0 ? nVector() : nVector(x / k, y / k, z / k); }

    constexpr nVector& operator+=(const nVector& b) { return SetXYZ(*this + b); }
    constexpr nVector& operator-=(const nVector& b) { return SetXYZ(*this - b); }
    constexpr nVector& operator*=(float k) { return SetXYZ(*this * k); }
    constexpr nVector& operator/=(float k) { return SetXYZ(*this / k); }

    /// Takes x, y and z from `b` and keeps w.
    constexpr nVector& SetXYZ(const nVector& b) { return *this = {b.x, b.y, b.z, w}; }

    /// Equal means that x, y and z each differ by less than a millionth; w is ignored.
    bool operator==(const nVector& b) const
    {
        return IsNegligible(x - b.x) && IsNegligible(y - b.y) && IsNegligible(z - b.z);
    }

    constexpr float Dot(const nVector& b) const { return x * b.x + y * b.y + z * b.z; }
    constexpr nVector Cross(const nVector& b) const
    {
        return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x};
    }
    constexpr float Len2() const { return Dot(*this); }
    float Len() const { return std::sqrt(Len2()); }
    static constexpr float Dist2(const nVector& a, const nVector& b) { return (a - b).Len2(); }
    static float Dist(const nVector& a, const nVector& b) { return (a - b).Len(); }

    constexpr nVector Reverse() const { return {-x, -y, -z}; }
    nVector Abs() const { return {std::abs(x), std::abs(y), std::abs(z)}; }

    /// The unit vector, or the zero vector when the length is below a millionth.
    [[nodiscard]] nVector Normalize() const
    {
        const float length = Len();
        return IsNegligible(length) ? nVector() : nVector(x / length, y / length, z / length);
    }

    /// This incoming direction mirrored about the unit normal `n`.
    constexpr nVector Reflect(const nVector& n) const { return n * (2 * Reverse().Dot(n)) - Reverse(); }

    /// This direction bent along `n` on passing from one refractive index to another. A cheap look-alike, not Snell's
    /// law; the result is not a unit vector.
    constexpr nVector Refract(const nVector& n, float index_from, float index_to) const
    {
        const float ratio = index_from / index_to;
        return *this * ratio + n * (ratio - 1);
    }

    /// Each component held between its bounds, the lower one tested first.
    [[nodiscard]] constexpr nVector Clamp(const nVector& low, const nVector& high) const
    {
        const auto clamp = [](float c, float lo, float hi) { return c < lo ? lo : (c > hi ? hi : c); };
        return {clamp(x, low.x, high.x), clamp(y, low.y, high.y), clamp(z, low.z, high.z)};
    }
    [[nodiscard]] constexpr nVector Clamp(float low, float high) const
    {
        return Clamp({low, low, low}, {high, high, high});
    }

    /// Rescaled to a length between `min` and `max`. A vector that is already in range, or too short to have a
    /// direction, comes back as it is, w included.
    [[nodiscard]] nVector ClampMagnitude(float min, float max) const
    {
        const float length2 = Len2();
        if ((min * min <= length2 && length2 <= max * max) || IsNegligible(length2))
            return *this;
        const float length = std::sqrt(length2);
        return *this * (nMath::Clamp(length, min, max) / length);
    }

    static constexpr nVector Min(const nVector& a, const nVector& b)
    {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    }
    static constexpr nVector Max(const nVector& a, const nVector& b)
    {
        return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    }
    /// `a` at t = 0, `b` at t = 1; t is not clamped.
    static constexpr nVector Lerp(const nVector& a, const nVector& b, float t) { return a + (b - a) * t; }

    /// Three draws in [min, max) from the engine's generator: z first, then y, then x.
    [[nodiscard]] static nVector Randomize(float min, float max);

    /// Writes the vector to the log.
    void Dump(const char* name = nullptr) const;

    /// A list named `name` ("Vector" for null) of X, Y, Z and, if asked for, W.
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file, const char* name = nullptr, bool with_w = false) const;
    /// Takes the children by position, whatever their names; without a fourth, w is kept. False when there are fewer
    /// than three, with those present already stored.
    bool FromMetaTag(const nMetaTag& tag);

private:
    /// Below a millionth, which the float `epsilon` itself just is.
    static bool IsNegligible(float value) { return std::abs(value) <= nMath::epsilon; }

    static constexpr float nVector::*components[] = {&nVector::x, &nVector::y, &nVector::z, &nVector::w};
};

struct nVector2 {
    float x = 0;
    float y = 0;

    constexpr nVector2() = default;
    constexpr nVector2(float x, float y) : x(x), y(y) {}
    constexpr void Set(float new_x, float new_y) { *this = {new_x, new_y}; }

    constexpr nVector2 operator+(const nVector2& b) const { return {x + b.x, y + b.y}; }
    constexpr nVector2 operator-(const nVector2& b) const { return {x - b.x, y - b.y}; }
    constexpr nVector2 operator*(float k) const { return {x * k, y * k}; }
    constexpr bool operator==(const nVector2&) const = default;

    /// A list named `name` ("Vector2" for null) of X and Y.
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file, const char* name = nullptr) const;
    /// Takes the first two children, following shortcuts; false when one is missing.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag);
};

/// A texture coordinate.
struct nUV {
    float u = 0;
    float v = 0;

    constexpr nUV() = default;
    constexpr nUV(float u, float v) : u(u), v(v) {}

    constexpr bool operator==(const nUV&) const = default;
};
