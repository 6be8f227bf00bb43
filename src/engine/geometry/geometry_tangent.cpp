/*
 * Builds tangent frames in two passes. The first makes one frame per polygon from its positions
 * and UVs, and the second blends those around a vertex into one frame per binding. The second pass
 * calls the first itself, after the vertex normals and before the vertex-to-polygon table, because
 * the blend reads all three.
 */
#include "engine/geometry/geometry.h"

#include "engine/material/material.h"
#include "foundation/system/log.h"

namespace {

const nTextureStage* FindNormalMap(const nGeometry& geometry, const nPolygon& polygon)
{
    const nMaterial* material = geometry.GetMaterialFromIndex(polygon.material);
    return material ? material->GetChannelStage(nMaterial::Channel::Normal, true) : nullptr;
}

/// The directions in which u and v grow across the first three corners, both reversed if that brings their cross
/// product round to the side of `normal`.
nTangentFrame ComputeFrame(const nGeometry& geometry, const nPolygon& polygon, const nVector& normal,
                           std::span<const nUV> uv_set)
{
    const nVector a = geometry.GetCorner(polygon, 0) - geometry.GetCorner(polygon, 1);
    const nVector b = geometry.GetCorner(polygon, 2) - geometry.GetCorner(polygon, 1);
    // UVs are stored per binding, so the polygon's corners start at `first_binding`. Corners 0 to
    // 2 are read unchecked: the caller must rule out polygons with fewer than three.
    const std::span<const nUV> uv = uv_set.subspan(polygon.first_binding);
    const nUV along_a(uv[0].u - uv[1].u, uv[0].v - uv[1].v);
    const nUV along_b(uv[2].u - uv[1].u, uv[2].v - uv[1].v);

    // Weighting each edge by the other's change in v cancels v, which leaves a direction along
    // which only u varies. The binormal cancels u in the same way.
    const nVector tangent = (a * along_b.v - b * along_a.v).Normalize().Reverse();
    const nVector binormal = (a * along_b.u - b * along_a.u).Normalize();
    if (tangent.Cross(binormal).Dot(normal) < 0.0f)
        return {tangent.Reverse(), binormal.Reverse()};
    return {tangent, binormal};
}

/// Averages the tangents around a vertex, each turned to agree with `own`, and squares the result up with `normal`.
nTangentFrame SmoothFrame(const nGeometry& geometry, std::uint32_t vertex, const nVector& own, const nVector& normal)
{
    nVector sum;
    for (const std::uint32_t neighbour : geometry.GetVertexPolygons(vertex)) {
        const nVector& tangent = geometry.polygon_tangents[neighbour].tangent;
        // Without the flip, tangents (1,0,0) and (-1,0,0) would cancel to a zero sum.
        sum += tangent.Dot(own) < 0.0f ? tangent.Reverse() : tangent;
    }
    // Takes out the part along `normal`, which must have unit length. With normal (0,0,1), a sum
    // of (2,0,1) becomes (2,0,0), then (1,0,0), and the binormal is (0,1,0).
    const nVector tangent = (sum - normal * normal.Dot(sum)).Normalize();
    return {tangent, normal.Cross(tangent)};
}

} // namespace

void nGeometry::ComputePolygonTangent()
{
    if (!HasMesh() || !polygon_tangents.empty())
        return;

    ComputePolygonNormal();
    // Every polygon gets an entry, even one skipped below, so that indices match those of
    // `polygons`.
    polygon_tangents.resize(polygons.size());
    bool uv_set_missing = false;
    for (std::size_t p = 0; p < polygons.size(); ++p) {
        const nTextureStage* normal_map = FindNormalMap(*this, polygons[p]);
        if (!normal_map || polygons[p].binding_count < 3)
            continue;
        if (normal_map->uv_set < nUVMapCount && !uv_sets[normal_map->uv_set].empty())
            polygon_tangents[p] = ComputeFrame(*this, polygons[p], polygon_normals[p], uv_sets[normal_map->uv_set]);
        else
            uv_set_missing = true;
    }
    if (uv_set_missing)
        LOG_WARNING << "Missing UV sets to compute tangent frame in '" << name << "'.";
}

void nGeometry::ComputeVertexTangent(bool force)
{
    if (!HasMesh() || (!vertex_tangents.empty() && !force))
        return;

    LOG_INFO << "Compute vertex tangent for " << name << ".";
    if (bindings.empty()) {
        LOG_ERROR << "ComputeVertexTangent() pol_binding_count member wasn't set! "
                     "Check that the importer updates this flag.";
        ComputeExtras();
    }
    ComputeVertexNormal();
    ComputePolygonTangent();
    ComputeVertexToPolygon();

    vertex_tangents.resize(bindings.size());
    for (std::size_t p = 0; p < polygons.size(); ++p) {
        // Runs in step with the loop below: results belong to bindings, so a vertex shared by two
        // polygons can hold a different frame in each.
        std::uint32_t binding = polygons[p].first_binding;
        for (const std::uint32_t vertex : GetBindings(polygons[p])) {
            vertex_tangents[binding] = SmoothFrame(*this, vertex, polygon_tangents[p].tangent, vertex_normals[binding]);
            ++binding;
        }
    }
}
