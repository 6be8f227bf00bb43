#pragma once

#include "foundation/math/matrix3.h"

#include <bit>
#include <cstdint>

/// Four floats that are computed side by side, each exactly as a lone float would be.
using Lanes = float __attribute__((vector_size(16)));
/// What comparing `Lanes` gives: all bits set in the lanes where it holds.
using LaneMask = std::int32_t __attribute__((vector_size(16)));

inline constexpr unsigned lane_count = sizeof(Lanes) / sizeof(float);

constexpr std::int32_t LaneBits(bool on)
{
    return on ? -1 : 0;
}

inline bool AnyLane(LaneMask mask)
{
    const auto halves = std::bit_cast<std::array<std::uint64_t, 2>>(mask);
    return (halves[0] | halves[1]) != 0;
}

/// Zero in the lanes outside `mask`.
inline Lanes Keep(LaneMask mask, Lanes value)
{
    return std::bit_cast<Lanes>(mask & std::bit_cast<LaneMask>(value));
}

/// An `nVector` in each lane. The operations round as its own do.
struct LaneVector {
    Lanes x{};
    Lanes y{};
    Lanes z{};

    nVector Get(unsigned lane) const { return {x[lane], y[lane], z[lane]}; }
    void Set(unsigned lane, const nVector& v)
    {
        x[lane] = v.x;
        y[lane] = v.y;
        z[lane] = v.z;
    }

    LaneVector operator+(const LaneVector& b) const { return {x + b.x, y + b.y, z + b.z}; }
    LaneVector operator-(const LaneVector& b) const { return {x - b.x, y - b.y, z - b.z}; }
    LaneVector operator*(Lanes k) const { return {x * k, y * k, z * k}; }
    LaneVector Reverse() const { return {-x, -y, -z}; }
    Lanes Dot(const LaneVector& b) const { return x * b.x + y * b.y + z * b.z; }
    LaneVector Cross(const LaneVector& b) const { return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x}; }
};

inline LaneVector Keep(LaneMask mask, const LaneVector& v)
{
    return {Keep(mask, v.x), Keep(mask, v.y), Keep(mask, v.z)};
}

/// An `nMatrix3` in each lane.
struct LaneMatrix {
    std::array<LaneVector, 3> lines;

    void Set(unsigned lane, const nMatrix3& matrix)
    {
        for (unsigned i = 0; i < lines.size(); ++i)
            lines[i].Set(lane, matrix.GetColumn(i));
    }
};

inline LaneVector operator*(const LaneVector& v, const LaneMatrix& matrix)
{
    return {matrix.lines[0].Dot(v), matrix.lines[1].Dot(v), matrix.lines[2].Dot(v)};
}
