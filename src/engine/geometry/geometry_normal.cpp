/*
 * Computes polygon normals and smooths them into vertex normals, one for each binding, so that a
 * vertex can have a different normal in each polygon that uses it. ComputeVertexNormal first calls
 * the routines that fill `polygon_normals` and the vertices' polygon lists, because SmoothNormal
 * reads both. Polygon normals already present are kept.
 */
#include "engine/geometry/geometry.h"

#include "engine/material/material.h"
#include "foundation/system/log.h"

namespace {

/// The cosine above which neighbours are smoothed together, stored back into the material. Exporters write 1 for
/// "smooth everything"; taken as a cosine, it would not even pass a polygon's own normal.
float SettleSmoothingThreshold(nMaterial& material)
{
    float& cosine = material.max_smoothing_angle;
    if (cosine >= 1.0f || cosine < -1.0f)
        cosine = -1.0f;
    return cosine;
}

// Sums the polygon normals around a vertex that are close enough to `own`, without regard to
// polygon size. With a threshold of 0.5, a neighbour tilted by 45 degrees (cosine 0.71) joins in
// and one tilted by 90 degrees does not.
nVector SmoothNormal(const nGeometry& geometry, std::uint32_t vertex, const nVector& own, float threshold)
{
    nVector sum;
    for (const std::uint32_t neighbour : geometry.GetVertexPolygons(vertex)) {
        const nVector& normal = geometry.polygon_normals[neighbour];
        if (own.Dot(normal) > threshold)
            sum += normal;
    }
    return sum.Normalize();
}

} // namespace

nVector nGeometry::GetAreaVector(const nPolygon& polygon) const
{
    if (polygon.binding_count < 3)
        return {};
    const nVector& first = GetCorner(polygon, 0);
    return (GetCorner(polygon, 1) - first).Cross(GetCorner(polygon, 2) - first);
}

void nGeometry::ComputePolygonNormal()
{
    if (!HasMesh() || !polygon_normals.empty())
        return;

    LOG_INFO << "Compute polygon normal for " << name << ".";
    polygon_normals.reserve(polygons.size());
    // Degenerate polygons get an entry too, since the array is indexed by polygon number.
    for (const nPolygon& polygon : polygons)
        polygon_normals.push_back(GetAreaVector(polygon).Normalize());
}

void nGeometry::ComputeVertexNormal(bool force)
{
    if (!HasMesh() || (!vertex_normals.empty() && !force))
        return;
    if (bindings.empty()) {
        LOG_ERROR << "The total binding count is wrong. Check that the importer did properly update this flag.";
        ComputeExtras();
    }

    ComputePolygonNormal();
    ComputePolygonTangent();
    ComputeVertexToPolygon();

    LOG_INFO << "Compute vertex normal for " << name << ".";
    vertex_normals.assign(bindings.size(), nVector());
    for (std::size_t p = 0; p < polygons.size(); ++p) {
        nMaterial* material = GetMaterialFromIndex(polygons[p].material);
        // Without a material there is no threshold, so these bindings keep the default vector
        // assigned above.
        if (!material)
            continue;
        const float threshold = SettleSmoothingThreshold(*material);
        std::uint32_t binding = polygons[p].first_binding;
        for (const std::uint32_t vertex : GetBindings(polygons[p]))
            vertex_normals[binding++] = SmoothNormal(*this, vertex, polygon_normals[p], threshold);
    }
}
