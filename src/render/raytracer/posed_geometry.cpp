/*
 * Bends a copy of a skinned mesh into a pose. Normals and tangent frames are computed on the copy
 * while it is still unposed, then each vertex that has a skin record is moved by the blend of its
 * bones' matrices, and the frames are turned by the same blends. The source is only read.
 */
#include "render/raytracer/posed_geometry.h"

#include "engine/geometry/geometry.h"

namespace {

std::unique_ptr<nGeometry> CopyMesh(const nGeometry& source)
{
    auto copy = std::make_unique<nGeometry>(source.GetEngine());
    copy->materials = source.materials;
    copy->vertices = source.vertices;
    copy->polygons = source.polygons;
    copy->bindings = source.bindings;
    copy->vertex_normals = source.vertex_normals;
    copy->vertex_tangents = source.vertex_tangents;
    copy->colors = source.colors;
    copy->uv_sets = source.uv_sets;
    copy->uv_count = source.uv_count;
    return copy;
}

/// The weighted sum of a vertex's bones. The first weight of 0 ends the list.
nMatrix4 BlendBones(const nSkinWeight& skin, std::span<const nMatrix4> bones)
{
    // The sum starts from zeros, as an identity would be added to the bones. Weights are used as
    // they are: two bones that shift x by 4 and by 0, weighted 0.75 and 0.25, shift it by 3.
    nMatrix4 sum = nMatrix4::FromStored({});
    for (int i = 0; i < nSkinWeight::influence_count && skin.weights[i] != 0; ++i) {
        const nMatrix4& bone = skin.bones[i] < bones.size() ? bones[skin.bones[i]] : nMatrix4::static_identity;
        for (std::size_t element = 0; element < sum.m.size(); ++element)
            sum.m[element] += bone.m[element] * skin.weights[i];
    }
    return sum;
}

} // namespace

void ComputeShadingFrames(nGeometry& geometry)
{
    geometry.ComputeVertexNormal();
    geometry.ComputeVertexTangent();
}

std::unique_ptr<nGeometry> MakePosedGeometry(const nGeometry& source, std::span<const nMatrix4> bones)
{
    std::unique_ptr<nGeometry> posed = CopyMesh(source);
    ComputeShadingFrames(*posed);

    // A vertex that the skin has no record of stays where it is.
    std::vector<nMatrix4> poses(posed->vertices.size());
    for (std::size_t vertex = 0; vertex < std::min(poses.size(), source.skin_weights.size()); ++vertex) {
        poses[vertex] = BlendBones(source.skin_weights[vertex], bones);
        posed->vertices[vertex] *= poses[vertex];
    }
    // Normals and frames are stored for each binding, not for each vertex, so the pose is looked
    // up through the vertex that the binding refers to. Both arrays need an entry for each
    // binding.
    for (std::size_t binding = 0; binding < posed->bindings.size(); ++binding) {
        const nMatrix4& pose = poses[posed->bindings[binding]];
        nTangentFrame& frame = posed->vertex_tangents[binding];
        frame = {pose.ApplyRotation(frame.tangent), pose.ApplyRotation(frame.binormal)};
        posed->vertex_normals[binding] = pose.ApplyRotation(posed->vertex_normals[binding]);
    }
    return posed;
}
