/*
 * Builds the corners and outward planes of a view volume and classifies shapes against those
 * planes. `SetPerspective` and `SetOrthographic` leave the two ends to `SetEnds` and add the four
 * sides themselves, so either one fills the whole struct. The tests look only at signed distances:
 * a shape wholly beyond one plane is outside, and one that crosses a plane is intersecting.
 */
#include "foundation/math/frustum.h"

namespace {

/// Sets the corners and the near and far planes, from the (+x, +y) corner at each end.
void SetEnds(nFrustum& frustum, const nVector& near_corner, const nVector& far_corner, const nMatrix4* transform)
{
    auto corner = frustum.corners.begin();
    for (const nVector& c : {near_corner, far_corner}) {
        *corner++ = {-c.x, c.y, c.z};
        *corner++ = {c.x, c.y, c.z};
        *corner++ = {c.x, -c.y, c.z};
        *corner++ = {-c.x, -c.y, c.z};
    }
    if (transform)
        transform->Apply(frustum.corners.data(), frustum.corners.data(), frustum.corners.size());

    // These points stay in the volume's own space because `Set` receives the transform as well,
    // whereas the corners have already been transformed.
    const nVector near_centre(0, 0, near_corner.z), far_centre(0, 0, far_corner.z);
    frustum.planes[nFrustum::Near].Set(&near_centre, {0, 0, -1}, transform);
    frustum.planes[nFrustum::Far].Set(&far_centre, {0, 0, 1}, transform);
}

} // namespace

void nFrustum::SetPerspective(float fov, float z_near, float z_far, const nMatrix4* transform, float divisor_x,
                              float divisor_y)
{
    const float tangent = std::tan(fov / 2);
    // With z = 1, multiplying by a depth gives the corner there. For a tangent of 1, a `divisor_x`
    // of 2 and a near depth of 2, the near corner is (1, 2, 2).
    const nVector edge(tangent / divisor_x, tangent / divisor_y, 1);
    SetEnds(*this, edge * z_near, edge * z_far, transform);

    // The divisors change the slopes, so the half angles are taken from the edge and not from
    // `fov`. At 45 degrees the top normal is (0, 0.707, -0.707), perpendicular to the edge
    // direction (0, 1, 1). The sides meet at the origin and need no point of their own.
    const float angle_x = std::atan(edge.x), angle_y = std::atan(edge.y);
    planes[Top].Set(nullptr, {0, std::cos(angle_y), -std::sin(angle_y)}, transform);
    planes[Bottom].Set(nullptr, {0, -std::cos(angle_y), -std::sin(angle_y)}, transform);
    planes[Left].Set(nullptr, {-std::cos(angle_x), 0, -std::sin(angle_x)}, transform);
    planes[Right].Set(nullptr, {std::cos(angle_x), 0, -std::sin(angle_x)}, transform);
}

void nFrustum::SetOrthographic(float width, float height, float z_near, float z_far, const nMatrix4* transform,
                               float scale_x, float scale_y)
{
    const float half_width = width * scale_x / 2, half_height = height * scale_y / 2;
    SetEnds(*this, {half_width, half_height, z_near}, {half_width, half_height, z_far}, transform);

    const auto set_side = [&](Side side, const nVector& normal, float distance) {
        // The sides run parallel to z, so a point at depth 0 fixes them whatever the near depth
        // is.
        const nVector point = normal * distance;
        planes[side].Set(&point, normal, transform);
    };
    set_side(Top, {0, 1, 0}, half_height);
    set_side(Bottom, {0, -1, 0}, half_height);
    set_side(Left, {-1, 0, 0}, half_width);
    set_side(Right, {1, 0, 0}, half_width);
}

nFrustum::Visibility nFrustum::ClassifySphere(const nVector& centre, float radius) const
{
    Visibility visibility = Inside;
    for (const nPlane& plane : planes) {
        const float distance = plane.Distance(centre);
        // For a radius of 2, a distance of 3 is outside, 1 is intersecting and -2 is still inside.
        // The loop goes on after an intersection because a later plane may yet rule the sphere
        // out.
        if (distance > radius)
            return Outside;
        if (distance > -radius)
            visibility = Intersecting;
    }
    return visibility;
}

nFrustum::Visibility nFrustum::ClassifySet(std::span<const nVector> points, float tolerance) const
{
    Visibility visibility = Inside;
    for (const nPlane& plane : planes) {
        size_t beyond = 0;
        for (const nVector& point : points)
            beyond += plane.Distance(point) > tolerance;
        // All points must be beyond the same plane. Points beyond different planes give
        // Intersecting, since their hull may still pass through the volume.
        if (beyond == points.size())
            return Outside;
        if (beyond > 0)
            visibility = Intersecting;
    }
    return visibility;
}

nFrustum::Visibility nFrustum::ClassifyMinMax(const nMinMax& box, const nMatrix4* transform) const
{
    // Transforming the corners tests a rotated box in its true shape, not as a larger axis-aligned
    // box around it.
    std::array<nVector, 8> points = box.GetCorners();
    if (transform)
        transform->Apply(points.data(), points.data(), points.size());
    return ClassifySet(points);
}
