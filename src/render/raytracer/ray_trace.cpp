/*
 * Reads the surface attributes of a hit by blending the values at three corners of its polygon
 * with the weights `w`, `u` and `v` of the hit. The interpolating methods give a substitute, or
 * nothing, when the geometry lacks the array they need.
 */
#include "render/raytracer/ray_trace.h"

#include "engine/geometry/geometry.h"

#include <functional>

namespace {

/// What `read` gives of the entries of a per-binding array, blended over the triangle that was hit.
template <typename Entry, typename Read = std::identity>
auto Interpolate(const nRayTrace& hit, const std::vector<Entry>& array, Read read = {})
{
    const Entry* corners = &array[hit.geometry->polygons[hit.polygon].first_binding];
    const auto at = [&](unsigned corner) { return std::invoke(read, corners[corner]); };
    // A polygon is a fan around its first corner: triangle 0 takes corners 0, 1 and 2, triangle 1
    // takes 0, 2 and 3. Its entries have to lie one after the other in the array.
    return at(0) * hit.w + at(hit.triangle + 1) * hit.u + at(hit.triangle + 2) * hit.v;
}

} // namespace

nVector nRayTrace::GetFaceNormal() const
{
    return geometry->polygon_normals[polygon];
}

nVector nRayTrace::InterpolateNormal() const
{
    return geometry->vertex_normals.empty() ? GetFaceNormal() : Interpolate(*this, geometry->vertex_normals);
}

nMatrix3 nRayTrace::InterpolateTangentFrame(const nVector& z) const
{
    const std::vector<nTangentFrame>& frames = geometry->vertex_tangents;
    if (frames.empty())
        return {nVector(), nVector(), z};
    // Blending shortens unit vectors: halfway between two at right angles the length is about
    // 0.71. `z` is taken as given.
    return {Interpolate(*this, frames, &nTangentFrame::tangent).Normalize(),
            Interpolate(*this, frames, &nTangentFrame::binormal).Normalize(), z};
}

nColor nRayTrace::InterpolateColor() const
{
    return geometry->colors.empty() ? nColor::White : Interpolate(*this, geometry->colors);
}

std::optional<nVector2> nRayTrace::InterpolateUV(unsigned set) const
{
    if (set >= nUVMapCount || geometry->uv_sets[set].empty())
        return std::nullopt;
    return Interpolate(*this, geometry->uv_sets[set], [](const nUV& uv) { return nVector2(uv.u, uv.v); });
}
