#include "engine/geometry/geometry_bih.h"

#include "engine/geometry/geometry.h"
#include "engine/material/material.h"

#include <limits>

namespace {

/// How far a weight may fall below 0, so that no ray slips between two triangles.
constexpr float edge_tolerance = 1e-6f;

unsigned DominantAxis(const nVector& direction)
{
    const nVector size = direction.Abs();
    if (size.x >= size.y && size.x >= size.z)
        return nMath::AxisX;
    return size.x > size.y || size.y < size.z ? nMath::AxisZ : nMath::AxisY;
}

float Dot(const float (&a)[3], const nVector& b)
{
    return a[0] * b.x + a[1] * b.y + a[2] * b.z;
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

    const std::size_t count = geometry->polygons.size();
    std::vector<nMinMax> boxes(count);
    polygons.reserve(count);
    for (std::size_t p = 0; p < count; ++p) {
        // Normals read from a file have 8 bits a component: too coarse for the plane test.
        geometry->polygon_normals[p] = AddPolygon(geometry->polygons[p]);
        boxes[p] = geometry->GetPolygonBounds(geometry->polygons[p]);
    }
    return Build(boxes);
}

nVector nGeometryBIH::AddPolygon(const nPolygon& polygon)
{
    nGeometryBIHAccel& accel = polygons.emplace_back();
    if (polygon.binding_count < 3)
        return {};

    const nVector area = geometry->GetAreaVector(polygon);
    const nVector normal = area.Normalize();
    const nVector& first = geometry->GetCorner(polygon, 0);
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
    trace.polygon = nGeometryBIHTrace::no_polygon;
    trace.tested = 0;
    nBIH::Raytrace(trace, origin, direction, max_distance);
}

// Every test here and in FindTriangle is written so that NaN fails it.
void nGeometryBIH::TraceLeaf(const nBIHNode& leaf, float t_near, float t_far, nBIHTrace& base_trace)
{
    auto& trace = static_cast<nGeometryBIHTrace&>(base_trace);
    for (const unsigned index : GetItems(leaf)) {
        const nGeometryBIHAccel& polygon = polygons[index];
        trace.tested += polygon.triangle_count;

        const float slope = Dot(polygon.normal, trace.direction);
        const bool back_face = slope > 0.0f;
        if (!(back_face ? IsDoubleSided(polygon) : slope < 0.0f))
            continue;

        const float t = (-polygon.plane - Dot(polygon.normal, trace.origin)) / slope;
        const bool in_reach = t >= t_near && t <= t_far && (!trace.hit || t < trace.best);
        if (!in_reach || !FindTriangle(polygon, t, trace))
            continue;

        trace.hit = true;
        trace.best = t;
        trace.geometry = geometry;
        trace.polygon = static_cast<int>(index);
        trace.back_face = back_face;
    }
}

bool nGeometryBIH::IsDoubleSided(const nGeometryBIHAccel& polygon) const
{
    const nMaterial* material = geometry->GetMaterialFromIndex(polygon.material);
    return material && (material->render_word & nMaterial::DoubleSided);
}

bool nGeometryBIH::FindTriangle(const nGeometryBIHAccel& polygon, float t, nGeometryBIHTrace& trace) const
{
    const float k = trace.origin[polygon.axis_k] + t * trace.direction[polygon.axis_k] - polygon.corner_k;
    const float l = trace.origin[polygon.axis_l] + t * trace.direction[polygon.axis_l] - polygon.corner_l;
    for (unsigned i = 0; i < polygon.triangle_count; ++i) {
        const Triangle& triangle = triangles[polygon.first_triangle + i];
        const float u = l * triangle.u_per_l + k * triangle.u_per_k;
        const float v = k * triangle.v_per_k + l * triangle.v_per_l;
        const float w = 1.0f - u - v;
        if (u >= -edge_tolerance && v >= -edge_tolerance && w >= -edge_tolerance) {
            trace.triangle = i;
            trace.u = u;
            trace.v = v;
            trace.w = w;
            return true;
        }
    }
    return false;
}
