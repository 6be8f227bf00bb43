#include "engine/geometry/geometry.h"
#include "foundation/math/closest_point.h"
#include "physics/collision/box_frame.h"
#include "physics/collision/collision_world.h"

#include <limits>

namespace {

/// A squared length up to this gives no direction.
constexpr float negligible_length2 = 1e-6f;
/// How far a barycentric weight may fall below 0, so that no point slips between two triangles.
constexpr float edge_tolerance = 1e-6f;

unsigned ReportHit(GColCtcInfo* info, const nVector& normal, const nVector& point, float penetration)
{
    if (info) {
        info->normal = normal;
        info->depth = -penetration;
        if (!info->contacts.empty())
            info->contacts[0] = {point, -penetration};
    }
    return 1;
}

/// For a point in the polygon's plane.
bool IsInFan(const nGeometry& geometry, const nPolygon& polygon, const nVector& normal, const nVector& point)
{
    const nVector& first = geometry.GetCorner(polygon, 0);
    const nVector offset = point - first;
    for (unsigned corner = 1; corner + 1 < polygon.binding_count; ++corner) {
        const nVector e1 = geometry.GetCorner(polygon, corner) - first;
        const nVector e2 = geometry.GetCorner(polygon, corner + 1) - first;
        const float area = e1.Cross(e2).Dot(normal);
        if (area == 0)
            continue;
        const float u = offset.Cross(e2).Dot(normal) / area;
        const float v = e1.Cross(offset).Dot(normal) / area;
        if (u >= -edge_tolerance && v >= -edge_tolerance && 1 - u - v >= -edge_tolerance)
            return true;
    }
    return false;
}

/// Moves a point of the polygon's plane to the nearest point of the polygon; true when it was inside already.
bool GetClosestPointToPolygon(const nGeometry& geometry, const nPolygon& polygon, const nVector& normal, nVector& point)
{
    if (IsInFan(geometry, polygon, normal, point))
        return true;

    const nVector outside = point;
    float least = std::numeric_limits<float>::max();
    for (unsigned corner = 0; corner < polygon.binding_count; ++corner) {
        nVector on_edge;
        nTools::SegmentClosestPoint(geometry.GetCorner(polygon, corner),
                                    geometry.GetCorner(polygon, (corner + 1) % polygon.binding_count), outside,
                                    &on_edge);
        if (const float distance2 = nVector::Dist2(on_edge, outside); distance2 < least) {
            least = distance2;
            point = on_edge;
        }
    }
    return false;
}

struct PolygonHit {
    nVector point;
    float penetration;
};

std::optional<PolygonHit> IntersectIntervalSpherePolygon(const nVector& start, const nVector& end, float radius,
                                                         const nGeometry& geometry, unsigned index)
{
    // A polygon without area has a zero normal.
    const nVector& normal = geometry.polygon_normals[index];
    if (normal.Len2() == 0 || (end - start).Dot(normal) > 0)
        return std::nullopt;

    const nPolygon& polygon = geometry.polygons[index];
    const float height = (end - geometry.GetCorner(polygon, 0)).Dot(normal);
    if (height < 0 || height >= radius)
        return std::nullopt;

    nVector point = end - normal * height;
    const float distance =
        GetClosestPointToPolygon(geometry, polygon, normal, point) ? height : nVector::Dist(point, end);
    if (!(distance < radius))
        return std::nullopt;
    return PolygonHit{point, radius - distance};
}

} // namespace

unsigned GCollide::SphereSweptSphere(const nVector& centre_a, float radius_a, const nVector& centre_b, float radius_b,
                                     GColCtcInfo* info)
{
    const nVector offset = centre_b - centre_a;
    const float distance = offset.Len(), reach = radius_a + radius_b;
    if (offset.Len2() <= negligible_length2 || !(distance < reach))
        return 0;

    const nVector normal = offset / distance;
    return ReportHit(info, normal, centre_b - normal * radius_b, reach - distance);
}

unsigned GCollide::OBBSweptSphere(const nOBB& previous_box, const nOBB& box, const nVector& previous_centre,
                                  const nVector& centre, float radius, GColCtcInfo* info)
{
    const nVector local = ToBoxFrame(box, centre);
    const nVector motion = local - ToBoxFrame(previous_box, previous_centre);
    const nVector to_box = ClosestPointToAABB(local, GetHalfSize(box)) - local;
    const float distance = to_box.Len();
    if (motion.Len2() <= negligible_length2 || !(distance < radius))
        return 0;

    const bool centre_is_inside = to_box.Len2() <= negligible_length2;
    const nVector normal = (centre_is_inside ? motion : to_box).Normalize() * box.orientation;
    // The point is as deep as the sphere reached before it moved, but in line with where its centre is now. Left behind
    // the centre, it would rise with a rolling sphere's spin, and the sphere would sink at the same rate.
    const float reach = radius + normal.Dot(previous_centre - centre);
    return ReportHit(info, normal, centre + normal * reach, radius - distance);
}

unsigned GCollide::SweptSpherePolygon(const nVector& previous_centre, const nVector& centre, float radius,
                                      unsigned polygon, nGeometry& geometry, GColCtcInfo* info)
{
    // Building the tree also gives the geometry exact polygon normals.
    if (!geometry.CreateTree())
        return 0;
    const auto hit = IntersectIntervalSpherePolygon(previous_centre, centre, radius, geometry, polygon);
    return hit ? ReportHit(info, (hit->point - previous_centre).Normalize(), hit->point, hit->penetration) : 0;
}
