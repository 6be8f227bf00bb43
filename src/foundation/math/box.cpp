/*
 * Tests rays, lines and segments against axis-aligned boxes, and fits such boxes round oriented
 * ones. The ray test narrows an interval of distances axis by axis. The line and segment tests
 * first settle a start inside the box, then rule out misses, and share one search over the faces
 * turned toward the start.
 */
#include "foundation/math/box.h"

#include <limits>

namespace {

/// +1 where the point is beyond the box's maximum along the axis, -1 where it is below the minimum, else 0.
float SideOf(const nMinMax& box, const nVector& point, unsigned axis)
{
    if (point[axis] > box.max[axis])
        return 1;
    return point[axis] < box.min[axis] ? -1 : 0;
}

bool HitFromInside(const nVector& start, nVector& hit, nVector* normal)
{
    hit = start;
    if (normal)
        *normal = {};
    return true;
}

/// Tries the faces that `start` lies in front of, for a line known to head toward each of them.
bool HitFromOutside(const nMinMax& box, nVector start, nVector direction, nVector& hit, nVector* normal)
{
    // For the box 0..1 on each axis, start (-1, -3, 0.5) and direction (1, 2, 0), the x face gives
    // (0, -1, 0.5), which is outside. The y face gives (0.5, 0, 0.5), a hit with normal (0, -1,
    // 0). After a miss, `hit` and `normal` keep the last face tried.
    for (unsigned axis = 0; axis < 3; ++axis) {
        const float side = SideOf(box, start, axis);
        if (side == 0)
            continue;

        const float face = side > 0 ? box.max[axis] : box.min[axis];
        hit.SetXYZ(start + direction * (face - start[axis]) / direction[axis]);
        // Rounding could leave this coordinate just off the face, and `Contains` might then reject
        // a true hit.
        hit[axis] = face;
        if (normal) {
            *normal = {};
            (*normal)[axis] = side;
        }
        if (box.Contains(hit))
            return true;
    }
    return false;
}

} // namespace

bool nMinMax::IntersectRay(const nVector& origin, const nVector& direction, float& t_min, float& t_max) const
{
    // Starting at 0 ignores whatever lies behind the origin; an origin inside the box keeps
    // `t_min` at 0.
    t_min = 0;
    t_max = std::numeric_limits<float>::max();
    for (unsigned axis = 0; axis < 3; ++axis) {
        // A slab from 2 to 4, seen from 0 with direction 2, is crossed from t = 1 to t = 2. A
        // nearly parallel ray would divide by almost zero, so it only has to start within the
        // slab.
        if (std::abs(direction[axis]) > nMath::epsilon) {
            const float inverse = 1 / direction[axis];
            const float at_min = (min[axis] - origin[axis]) * inverse;
            const float at_max = (max[axis] - origin[axis]) * inverse;
            t_min = std::max(t_min, std::min(at_min, at_max));
            t_max = std::min(t_max, std::max(at_min, at_max));
            if (t_max < t_min)
                return false;
        } else if (SideOf(*this, origin, axis) != 0) {
            return false;
        }
    }
    return true;
}

bool nMinMax::ClassifyLine(const nVector& start, const nVector& direction, nVector& hit, nVector* normal) const
{
    if (Contains(start))
        return HitFromInside(start, hit, normal);
    for (unsigned axis = 0; axis < 3; ++axis) {
        const float side = SideOf(*this, start, axis);
        // The line must move back toward the box on each axis where it starts outside. Rejecting 0
        // as well keeps `HitFromOutside` from dividing by zero.
        if (side != 0 && side * direction[axis] >= 0)
            return false;
    }
    return HitFromOutside(*this, start, direction, hit, normal);
}

bool nMinMax::ClassifySegment(const nVector& a, const nVector& b, nVector& hit, nVector* normal) const
{
    if (Contains(a))
        return HitFromInside(a, hit, normal);
    if (Contains(b)) {
        hit = b;
        return true;
    }
    // Where `a` is outside along an axis, an overlapping extent means that `b` lies toward the
    // box, so the direction there is not zero and the face is reached before the segment ends.
    const nMinMax extent{nVector::Min(a, b), nVector::Max(a, b)};
    return Overlaps(extent) && HitFromOutside(*this, a, b - a, hit, normal);
}

nOBB::nOBB(const nVector* box_centre, const nVector* box_size, const nMatrix3* box_orientation)
{
    // Centre and size are taken only as a pair; the orientation is independent of them.
    if (box_centre && box_size) {
        centre = *box_centre;
        size = *box_size;
    }
    if (box_orientation)
        orientation = *box_orientation;
}

nOBB nOBB::FromMinMax(const nMinMax& box)
{
    nOBB result;
    result.centre = box.GetCentre();
    result.size = box.GetSize();
    return result;
}

void nOBB::Transform(const nMatrix4& transform)
{
    orientation = nMatrix3::FromMatrix4(transform) * orientation;
    centre = centre * transform;
}

nMinMax nOBB::ComputeMinMax() const
{
    const nVector half = size * 0.5f;
    nVector reach;
    for (unsigned axis = 0; axis < 3; ++axis)
        reach += (orientation.GetRow(axis) * half[axis]).Abs();
    return {centre - reach, centre + reach};
}
