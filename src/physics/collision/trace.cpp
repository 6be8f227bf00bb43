/*
 * Finds the nearest shape hit by a ray. The collision world offers the ray to each shape of the
 * unfrozen items that pass the mask. The shape carries the ray into its own frame, tests it there
 * by type, and carries the hit back. The distance is measured afresh in world space, so hits on
 * different kinds of shape compare directly.
 */
#include "engine/geometry/geometry.h"
#include "engine/geometry/geometry_bih.h"
#include "physics/collision/collision_world.h"

namespace {

// These work in the frame of the shape, and find nothing behind the origin.

bool TraceMesh(nGeometryBIH* tree, const nVector& origin, const nVector& direction, GColTraceResult& hit)
{
    if (!tree)
        return false;
    nGeometryBIHTrace trace;
    tree->RaytraceGeometry(trace, origin, direction);
    if (trace.polygon == nGeometryBIHTrace::no_polygon)
        return false;

    const nGeometry& geometry = *tree->GetGeometry();
    // `best` counts in lengths of `direction`, so it is no distance until the caller measures one.
    hit.point = origin + direction * trace.best;
    hit.normal = geometry.polygon_normals[trace.polygon];
    hit.material = geometry.GetMaterialFromIndex(geometry.polygons[trace.polygon].material);
    return true;
}

bool TraceSphere(float radius, const nVector& origin, const nVector& direction, GColTraceResult& hit)
{
    const nVector unit = direction.Normalize();
    const float to_middle = -origin.Dot(unit);
    // Below 0, the ray's line misses the sphere. With radius 1 and a ray along z from (0, 0, -3),
    // `to_middle` is 3 and this is 1 - (9 - 9) = 1, so entry is 2, exit is 4 and the hit lies at z
    // = -1.
    const float half_chord2 = radius * radius - (origin.Len2() - to_middle * to_middle);
    if (half_chord2 < 0)
        return false;

    const float entry = to_middle - std::sqrt(half_chord2), exit = to_middle + std::sqrt(half_chord2);
    hit.point = origin + unit * (entry > 0 ? entry : exit);
    hit.normal = hit.point / radius;
    return exit >= 0;
}

bool TraceCuboid(const nVector& size, const nVector& origin, const nVector& direction, GColTraceResult& hit)
{
    return nMinMax{size * -0.5f, size * 0.5f}.ClassifyLine(origin, direction, hit.point, &hit.normal);
}

bool TraceShape(const GColShape& shape, const nVector& origin, const nVector& direction, std::uint32_t flags,
                GColTraceResult& hit)
{
    switch (shape.type) {
    case GColShape::Type::Mesh:
        return (flags & GCollide::TraceMesh) && TraceMesh(shape.GetMeshTree(), origin, direction, hit);
    case GColShape::Type::Sphere:
        return (flags & GCollide::TraceSphere) && TraceSphere(shape.GetRadius(), origin, direction, hit);
    case GColShape::Type::Cuboid:
        return (flags & GCollide::TraceCuboid) && TraceCuboid(shape.dimensions, origin, direction, hit);
    case GColShape::Type::None: break;
    }
    return false;
}

} // namespace

bool GColShape::Raytrace(const nVector& start, const nVector& direction, GColTraceResult& result, std::uint32_t flags)
{
    // Written before the test, so a miss also leaves this shape in `result`: the return value
    // alone tells a hit.
    result = {.shape = this};
    const nVector origin = start * inverse_world_matrix;
    GColTraceResult local;
    if (!TraceShape(*this, origin, inverse_world_matrix.ApplyRotation(direction), flags, local))
        return false;

    // Measured from the start, so that a ray that begins in a cuboid hits at exactly 0.
    const nVector travel = world_matrix.ApplyRotation(local.point - origin);
    result.point = start + travel;
    result.normal = world_matrix.ApplyRotation(local.normal);
    result.material = local.material;
    result.distance = travel.Len();
    // NaN counts as a miss, because `GCollide::Raytrace` compares with `<`: kept as the first hit,
    // it would never give way to a real one.
    return !std::isnan(result.distance);
}

bool GCollide::Raytrace(const nVector& start, const nVector& direction, GColTraceResult& result, std::uint32_t mask,
                        std::uint32_t flags) const
{
    result = {};
    GColTraceResult hit;
    for (const GColItem* item : unfrozen.Each<GColItem>()) {
        if (!(item->self_mask & mask))
            continue;
        // At equal distances the earlier shape stays.
        for (GColShape* shape : item->GetShapes())
            if (shape->Raytrace(start, direction, hit, flags) && (!result.shape || hit.distance < result.distance))
                result = hit;
    }
    return result.shape != nullptr;
}
