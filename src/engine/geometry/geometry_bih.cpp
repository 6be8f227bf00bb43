/*
 * Builds a bounding hierarchy over a geometry's polygons and answers ray queries against it.
 * BuildFromGeometry boxes the polygons, lets the base class sort them into leaves, and then stores
 * one record per leaf entry, in leaf order, with the polygon's plane and a fan of triangles around
 * its first corner. A query enters through RaytraceGeometry; the base class hands leaves to
 * TraceLeaf, which intersects the plane of each record and lets FindInFan place the point in a
 * triangle.
 */
#include "engine/geometry/geometry_bih.h"

#include "engine/geometry/geometry.h"
#include "engine/material/material.h"

#include <limits>

namespace {

/// How far a weight may fall below 0, so that no ray slips between two triangles.
constexpr float edge_tolerance = 1e-6f;

constexpr float largest = std::numeric_limits<float>::max();
/// The box of a polygon without corners: growing a box by it changes nothing, and no clip reaches it.
constexpr nMinMax no_box{{largest, largest, largest}, {-largest, -largest, -largest}};

// Compares the components by size. Ties prefer x, then y: (1, -3, 3) gives y. If x is not the
// largest but exceeds y, z must be the largest, which is what the first test of the last line
// relies on.
unsigned DominantAxis(const nVector& direction)
{
    const nVector size = direction.Abs();
    if (size.x >= size.y && size.x >= size.z)
        return nMath::AxisX;
    return size.x > size.y || size.y < size.z ? nMath::AxisZ : nMath::AxisY;
}

float Dot(const float (&a)[3], const float (&b)[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace

bool nGeometryBIH::BuildFromGeometry(nGeometry* source)
{
    Free();
    if (!source || !source->HasMesh())
        return false;

    geometry = source;
    geometry->keep_mask |= nGeometry::KeepMesh;
    geometry->ComputePolygonNormal();

    // Polygons without corners need a box as well, because the hierarchy's item numbers are
    // positions in this array.
    std::vector<nMinMax> boxes;
    boxes.reserve(geometry->polygons.size());
    for (const nPolygon& polygon : geometry->polygons)
        boxes.push_back(polygon.binding_count > 0 ? geometry->GetPolygonBounds(polygon) : no_box);
    // Build settles the leaf order that GetItems returns, so the records can only be made after
    // it.
    if (!Build(boxes))
        return false;

    // Normals read from a file have 8 bits a component, which is too coarse for the plane test.
    polygons.reserve(boxes.size());
    for (const unsigned index : GetItems())
        geometry->polygon_normals[index] = AddPolygon(geometry->polygons[index]);
    return true;
}

nVector nGeometryBIH::AddPolygon(const nPolygon& polygon)
{
    // The record is added before the corner check because TraceLeaf finds records by leaf entry;
    // skipping a point or a line would shift all later ones. Its triangle count of 0 means that it
    // is never hit.
    nGeometryBIHAccel& accel = polygons.emplace_back();
    if (polygon.binding_count < 3)
        return {};

    const nVector area = geometry->GetAreaVector(polygon);
    const nVector normal = area.Normalize();
    const nVector& first = geometry->GetCorner(polygon, 0);
    // Dropping the dominant axis projects the polygon where its area shrinks least. A normal
    // mostly along z gives k = x and l = y.
    const unsigned k = (DominantAxis(area) + 1) % 3;
    const unsigned l = (k + 1) % 3;
    accel = {.normal = {normal.x, normal.y, normal.z},
             .plane = -first.Dot(normal),
             .axis_k = static_cast<std::uint8_t>(k),
             .axis_l = static_cast<std::uint8_t>(l),
             .corner_k = first[k],
             .corner_l = first[l],
             .material = polygon.material,
             .triangle_count = static_cast<std::uint16_t>(polygon.binding_count - 2),
             .first_triangle = static_cast<std::uint32_t>(triangles.size())};

    for (unsigned corner = 1; corner <= accel.triangle_count; ++corner) {
        const nVector e1 = geometry->GetCorner(polygon, corner) - first;
        const nVector e2 = geometry->GetCorner(polygon, corner + 1) - first;
        // A triangle without area gets weights that fail every test.
        const float area_kl = e1[k] * e2[l] - e1[l] * e2[k];
        const float det = area_kl != 0.0f ? area_kl : std::numeric_limits<float>::quiet_NaN();
        // Cramer's rule for offset = u * e1 + v * e2. With e1 = (2, 0) and e2 = (0, 4) on (k, l),
        // det is 8, and the offset (1, 1) gets u = 0.5 and v = 0.25, which leaves w = 0.25.
        triangles.push_back({-e2[k] / det, e2[l] / det, -e1[l] / det, e1[k] / det});
    }
    return normal;
}

void nGeometryBIH::Free()
{
    geometry = nullptr;
    polygons.clear();
    polygons.shrink_to_fit();
    triangles.clear();
    triangles.shrink_to_fit();
    nBIH::Free();
}

void nGeometryBIH::RaytraceGeometry(nGeometryBIHTrace& trace, const nVector& origin, const nVector& direction,
                                    float max_distance)
{
    // The other results are written only on a hit, so after a miss `geometry`, `triangle` and the
    // weights may still describe an earlier query.
    trace.polygon = nGeometryBIHTrace::no_polygon;
    trace.tested = 0;
    nBIH::Raytrace(trace, origin, direction, max_distance);
}

void nGeometryBIH::TraceLeaf(const nBIHNode& leaf, float t_near, float t_far, nBIHTrace& base_trace)
{
    auto& trace = static_cast<nGeometryBIHTrace&>(base_trace);
    const float origin[] = {trace.origin.x, trace.origin.y, trace.origin.z};
    const float direction[] = {trace.direction.x, trace.direction.y, trace.direction.z};

    for (std::uint32_t entry = leaf.first; entry < leaf.first + leaf.count; ++entry) {
        const nGeometryBIHAccel& polygon = polygons[entry];
        trace.tested += polygon.triangle_count;

        // A ray that runs along the plane gets no finite t, and so no point in the fan.
        const float slope = Dot(polygon.normal, direction);
        // For the plane z = 2 with normal (0, 0, 1), `plane` is -2; a ray from z = 5 along -z has
        // slope -1 and t = (2 - 5) / -1 = 3.
        const float t = (-polygon.plane - Dot(polygon.normal, origin)) / slope;
        const float k = origin[polygon.axis_k] + t * direction[polygon.axis_k] - polygon.corner_k;
        const float l = origin[polygon.axis_l] + t * direction[polygon.axis_l] - polygon.corner_l;
        const std::optional<FanPoint> point = FindInFan(polygon, k, l);
        if (!point)
            continue;

        // A negative slope means that the ray meets the front. The material is looked up only when
        // the fan is reached from behind, and at query time, so a changed flag needs no rebuild.
        const bool visible = slope < 0.0f || (slope > 0.0f && IsDoubleSided(polygon));
        if (!visible || t < t_near || t > t_far || (trace.hit && t >= trace.best))
            continue;

        trace.hit = true;
        trace.best = t;
        trace.geometry = geometry;
        trace.polygon = static_cast<int>(GetItems()[entry]);
        trace.triangle = point->triangle;
        trace.u = point->u;
        trace.v = point->v;
        trace.w = point->w;
        trace.back_face = slope > 0.0f;
    }
}

std::optional<nGeometryBIH::FanPoint> nGeometryBIH::FindInFan(const nGeometryBIHAccel& polygon, float k, float l) const
{
    // Triangles are tried in fan order, so a point on a shared edge goes to the lower number.
    for (unsigned i = 0; i < polygon.triangle_count; ++i) {
        const Triangle& triangle = triangles[polygon.first_triangle + i];
        const float u = l * triangle.u_per_l + k * triangle.u_per_k;
        const float v = k * triangle.v_per_k + l * triangle.v_per_l;
        const float w = 1.0f - u - v;
        // Any NaN reaches w, and as the first argument it survives std::min to fail the comparison.
        if (std::min(w, std::min(u, v)) >= -edge_tolerance)
            return FanPoint{i, u, v, w};
    }
    return std::nullopt;
}

bool nGeometryBIH::IsDoubleSided(const nGeometryBIHAccel& polygon) const
{
    // A polygon whose material cannot be found counts as single-sided.
    const nMaterial* material = geometry->GetMaterialFromIndex(polygon.material);
    return material && (material->render_word & nMaterial::DoubleSided);
}
