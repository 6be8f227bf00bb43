#pragma once

#include "foundation/math/box.h"

#include <memory>

/// A point of the world in the frame of `box`.
inline nVector ToBoxFrame(const nOBB& box, const nVector& point)
{
    return (point - box.centre) * box.orientation.Transpose();
}

inline nVector FromBoxFrame(const nOBB& box, const nVector& local)
{
    return local * box.orientation + box.centre;
}

inline nVector GetHalfSize(const nOBB& box)
{
    return box.size * 0.5f;
}

/// The point of the box from -`half` to `half` that is nearest to `point`.
inline nVector ClosestPointToAABB(const nVector& point, const nVector& half)
{
    return point.Clamp(half.Reverse(), half);
}

/// Clips a segment, in place, to the box from -`window` to `window`; false when none of it is inside. Axes on which the
/// window is not above 0 are not clipped.
bool WindowLine(nVector& p0, nVector& p1, const nVector& window);

/// Up to `Capacity` points on the stack. Unlike an array of vectors, it costs nothing to make.
template <unsigned Capacity>
class PointList {
public:
    PointList() {} // NOLINT(modernize-use-equals-default): a defaulted one is deleted by the union.

    void Add(const nVector& point) { std::construct_at(points + count++, point); }
    void Clear() { count = 0; }

    unsigned size() const { return count; }
    const nVector& operator[](unsigned i) const { return points[i]; }
    /// The point after the ith, going round: the first comes after the last.
    const nVector& Following(unsigned i) const { return points[i + 1 == count ? 0 : i + 1]; }
    const nVector* begin() const { return points; }
    const nVector* end() const { return points + count; }

private:
    union {
        nVector points[Capacity];
    };
    unsigned count = 0;
};
