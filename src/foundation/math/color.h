#pragma once

#include "foundation/math/vector.h"

#include <bit>
#include <cstdint>

/// Red, green, blue and opacity, nominally 0 to 1. Arithmetic works on all four.
struct nColor {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    static const nColor White, Grey, Black, Red, Green, Blue, Yellow, Purple;

    constexpr nColor() = default;
    constexpr nColor(float r, float g, float b, float a = 1) : r(r), g(g), b(b), a(a) {}

    /// Scripts and data files hold a colour as the vector (r, g, b, a).
    constexpr explicit nColor(const nVector& v) : nColor(v.x, v.y, v.z, v.w) {}
    constexpr nVector AsVector() const { return {r, g, b, a}; }

    constexpr nColor operator+(const nColor& c) const { return {r + c.r, g + c.g, b + c.b, a + c.a}; }
    constexpr nColor operator-(const nColor& c) const { return {r - c.r, g - c.g, b - c.b, a - c.a}; }
    constexpr nColor operator*(const nColor& c) const { return {r * c.r, g * c.g, b * c.b, a * c.a}; }
    constexpr nColor operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
    constexpr nColor& operator+=(const nColor& c) { return *this = *this + c; }
    constexpr nColor& operator*=(const nColor& c) { return *this = *this * c; }
    constexpr nColor& operator*=(float k) { return *this = *this * k; }
    constexpr nColor& operator/=(float k) { return *this *= 1 / k; }
    constexpr bool operator==(const nColor&) const = default;

    /// `a` at t = 0, `b` at t = 1; t is not clamped.
    static constexpr nColor Lerp(const nColor& a, const nColor& b, float t) { return a + (b - a) * t; }

    /// The number 0xRRGGBBAA. Components are clamped to 0..1 and truncated: 0.5 gives 127.
    constexpr uint32_t AsIntegerRGBA() const { return AsByte(r) << 24 | AsByte(g) << 16 | AsByte(b) << 8 | AsByte(a); }

    [[nodiscard]] static constexpr nColor FromIntegerRGBA(uint32_t rgba)
    {
        const auto channel = [rgba](int shift) { return static_cast<float>(rgba >> shift & 0xFF) * (1.0f / 255); };
        return {channel(24), channel(16), channel(8), channel(0)};
    }

    /// The tag of the colour's vector.
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file, const char* name = nullptr, bool with_alpha = false) const;
    /// Reads a vector's tag; without a fourth child the opacity is kept.
    bool FromMetaTag(const nMetaTag& tag);

private:
    static constexpr uint32_t AsByte(float component)
    {
        // Between 256 and 512 a float's unit is mantissa bit 15, so the integer part can be read off directly.
        constexpr float bias = 256;
        constexpr int unit_bit = 15;
        return std::bit_cast<uint32_t>(255 * nMath::Clamp(component, 0, 1) + bias) >> unit_bit & 0xFF;
    }
};

inline constexpr nColor nColor::White{1, 1, 1};
inline constexpr nColor nColor::Grey{0.5f, 0.5f, 0.5f};
inline constexpr nColor nColor::Black{0, 0, 0};
inline constexpr nColor nColor::Red{1, 0, 0};
inline constexpr nColor nColor::Green{0, 1, 0};
inline constexpr nColor nColor::Blue{0, 0, 1};
inline constexpr nColor nColor::Yellow{1, 1, 0};
inline constexpr nColor nColor::Purple{1, 0, 1};
