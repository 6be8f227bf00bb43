/*
 * Finds closest points by projection: the segment's parameter is clamped to its ends, while the
 * two lines lead to a pair of linear equations.
 */
#include "foundation/math/closest_point.h"

float nTools::SegmentClosestPoint(const nVector& a, const nVector& b, const nVector& p, nVector* closest)
{
    const nVector along = b - a;
    const float length2 = along.Len2();
    const float t = length2 == 0 ? 0 : nMath::Clamp((p - a).Dot(along) / length2, 0, 1);
    if (closest)
        *closest = a + along * t;
    return t;
}

bool nTools::LineClosestPointToLine(const nVector& a0, const nVector& a1, const nVector& b0, const nVector& b1,
                                    float out[2])
{
    constexpr float parallel_limit = 1e-8f;

    const nVector u = a1 - a0, v = b1 - b0;
    const float uu = u.Dot(u), uv = u.Dot(v), vv = v.Dot(v);
    const float determinant = uu * vv - uv * uv;
    // The determinant is |u|²|v|² times the squared sine of the angle between the lines, so the
    // limit depends on their lengths too. A line without length also ends here.
    if (std::abs(determinant) < parallel_limit)
        return false;

    const float gap_along_u = (b0 - a0).Dot(u);
    const float gap_along_v = (a0 - b0).Dot(v);
    out[0] = (vv * gap_along_u + uv * gap_along_v) / determinant;
    out[1] = (uv * gap_along_u + uu * gap_along_v) / determinant;
    return true;
}
