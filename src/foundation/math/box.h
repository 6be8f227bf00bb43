#pragma once

#include "foundation/math/matrix4.h"

#include <array>

/// An axis-aligned box. Its faces belong to it.
struct nMinMax {
    nVector min;
    nVector max;

    constexpr nVector GetCentre() const { return (min + max) * 0.5f; }
    constexpr nVector GetSize() const { return max - min; }

    /// (min, min), (max, min), (max, max), (min, max) in x and y at min.z, then the same at max.z.
    constexpr std::array<nVector, 8> GetCorners() const
    {
        return {{{min.x, min.y, min.z},
                 {max.x, min.y, min.z},
                 {max.x, max.y, min.z},
                 {min.x, max.y, min.z},
                 {min.x, min.y, max.z},
                 {max.x, min.y, max.z},
                 {max.x, max.y, max.z},
                 {min.x, max.y, max.z}}};
    }

    /// Enlarges the box just enough to hold a point or another box.
    constexpr void Grow(const nVector& point) { Grow(nMinMax{point, point}); }
    constexpr void Grow(const nMinMax& box) { *this = {nVector::Min(min, box.min), nVector::Max(max, box.max)}; }

    constexpr bool Contains(const nVector& point) const { return Overlaps({point, point}); }
    constexpr bool Overlaps(const nMinMax& box) const
    {
        return min.x <= box.max.x && box.min.x <= max.x && min.y <= box.max.y && box.min.y <= max.y &&
               min.z <= box.max.z && box.min.z <= max.z;
    }

    /// The range of t >= 0 for which origin + t direction is in the box; false when there is none.
    bool IntersectRay(const nVector& origin, const nVector& direction, float& t_min, float& t_max) const;

    /// Where the ray from `start` enters the box, and the outward normal of that face. A start inside is itself the
    /// hit, with a zero normal. Both outputs may be written even on a miss.
    bool ClassifyLine(const nVector& start, const nVector& direction, nVector& hit, nVector* normal = nullptr) const;

    /// The same for the segment from `a` to `b`, except that when only `b` is inside, `b` is the hit (not the point of
    /// entry) and the normal is left alone.
    bool ClassifySegment(const nVector& a, const nVector& b, nVector& hit, nVector* normal = nullptr) const;
};

/// An oriented box.
struct nOBB {
    nVector centre;
    nVector size{1, 1, 1}; ///< Full edge lengths.
    nMatrix3 orientation;  ///< Its rows are the box's axes.

    nOBB() = default;
    /// Centre and size are taken only when both are given.
    nOBB(const nVector* box_centre, const nVector* box_size, const nMatrix3* box_orientation = nullptr);

    [[nodiscard]] static nOBB FromMinMax(const nMinMax& box);

    /// The size stays as it is: a scale in `transform` ends up in the orientation.
    void Transform(const nMatrix4& transform);

    /// The smallest axis-aligned box round this one.
    [[nodiscard]] nMinMax ComputeMinMax() const;
};
