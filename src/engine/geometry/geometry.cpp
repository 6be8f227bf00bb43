/*
 * Manages a mesh from its creation in a resource set to its release. Polygons come from
 * `AddPolygon`, or are filled by hand and completed by `ComputeExtras` and `BuildPolyIndex`;
 * `Setup` then derives what the materials need and passes the result to the renderer. `Cleanup`
 * drops the groups missing from `keep_mask`, so whatever must outlive the mesh is measured before
 * the renderer gets it. The lookup tables and the ray tree are built on request and reused while
 * they exist.
 */
#include "engine/geometry/geometry.h"

#include "engine/device/renderer.h"
#include "engine/engine.h"
#include "engine/geometry/geometry_bih.h"
#include "engine/geometry/geometry_octree.h"
#include "engine/resource/resource_set.h"
#include "foundation/system/system.h"

#include <numeric>

namespace {

/// Empties the vectors and, unlike `clear`, gives their memory back.
template <typename... Vectors>
void Release(Vectors&... vectors)
{
    ((vectors = Vectors()), ...);
}

} // namespace

nGeometry::nGeometry(nEngine& engine) : engine(engine) {}

nGeometry::~nGeometry()
{
    Free();
    SetResourceSet(nullptr);
}

nGeometry* nGeometry::New(nEngine& engine, const char* name)
{
    nSystemScope area(Area::Core);
    auto* geometry = new nGeometry(engine);
    geometry->name = name;
    geometry->SetResourceSet(&engine.GetResourceSet());
    return geometry;
}

void nGeometry::SetResourceSet(nResourceSet* set)
{
    // The entry is a node of the old set's list, so it has to go while `resource_set` still names
    // that set.
    if (resource_set)
        resource_set->geometries.Erase(resource_entry);
    resource_set = set;
    resource_entry = set ? set->geometries.Append(this) : nullptr;
}

void nGeometry::Setup()
{
    nSystemScope area(Area::Core);
    CallHook(SetupCallback, "Geometry Setup");
    set_up = true;
    // This must precede the tests of `render_word` below, which decide whether normals and
    // tangents are computed.
    UpdateRenderWord();
    if (!HasMesh() && !octree)
        return;

    // An octree may be all that is left of a released mesh; the earlier bounds and centre then
    // stay valid.
    if (HasMesh())
        Measure();
    if (render_word & Lit)
        ComputeVertexNormal();
    if (render_word & UseTangent)
        ComputeVertexTangent();
    SetupMaterials();
    // Marked before the renderer is called, so that a `Cleanup` from then on spares them. Starting
    // from 0 the mask becomes 0x31, which still lets the mesh, the UVs and the colours go.
    keep_mask |= KeepMaterials | KeepProxies | KeepRendererData;

    if (octree)
        SetupOctree();
    else if (!renderer_data)
        engine.GetRenderer().SetupGeometry(this);
}

// Needs at least one vertex, since it divides by their number. The centre is a mean, not the
// middle of the box: x values of 0, 0 and 3 give 1, not 1.5.
void nGeometry::Measure()
{
    nVector sum;
    for (const nVector& vertex : vertices)
        sum += vertex;
    centre = sum * (1.0f / static_cast<float>(vertices.size()));
    ComputeMinMax(bounds);
    ComputeBoneBounds();
}

void nGeometry::Cleanup()
{
    const auto releases = [this](Keep group) { return !(keep_mask & group); };

    if (releases(KeepRendererData) && renderer_data) {
        // The renderer lets go first, while its data is still attached to the geometry.
        engine.GetRenderer().ReleaseGeometry(this);
        renderer_data.reset();
    }
    if (releases(KeepMesh)) {
        Release(vertices, polygons, bindings, polygon_normals, polygon_tangents, vertex_normals, vertex_tangents);
        ray_tree.reset();
    }
    if (releases(KeepUVAndColors))
        Release(uv_sets, colors);
    if (releases(KeepVertexToPolygon))
        Release(vertex_polygons, vertex_polygon_start);
    if (releases(KeepMaterials)) {
        Release(materials);
        z_far = no_z_far;
    }
    if (releases(KeepProxies)) {
        lod_proxy = shadow_proxy = nullptr;
        lod_distance = default_lod_distance;
        lod_null = shadow_null = false;
    }
    if (releases(KeepOctree))
        octree.reset();
}

void nGeometry::Free()
{
    set_up = false;
    // An empty mask makes `Cleanup` release every group.
    keep_mask = 0;
    Cleanup();
    Release(bone_ids, skin_weights, bone_bounds);
}

nMinMax nGeometry::GetPolygonBounds(const nPolygon& polygon) const
{
    if (polygon.binding_count == 0)
        return {};
    // Starting at a corner, not from a default box, keeps the origin out of the result.
    nMinMax box{GetCorner(polygon, 0), GetCorner(polygon, 0)};
    for (const std::uint32_t vertex : GetBindings(polygon))
        box.Grow(vertices[vertex]);
    return box;
}

// Arrays kept per binding or per polygon are not extended, so add all polygons before filling
// those. The indices must not view `bindings` itself, which the insertion may reallocate.
void nGeometry::AddPolygon(std::span<const std::uint32_t> vertex_indices, std::uint16_t material)
{
    polygons.push_back({.binding_count = static_cast<std::uint16_t>(vertex_indices.size()),
                        .material = material,
                        .first_binding = static_cast<std::uint32_t>(bindings.size())});
    bindings.insert(bindings.end(), vertex_indices.begin(), vertex_indices.end());
}

void nGeometry::ComputeExtras()
{
    std::size_t total = 0;
    for (const nPolygon& polygon : polygons)
        total += polygon.binding_count;
    bindings.resize(total);
}

// Keeps a running sum of the corner counts: polygons of 3, 4 and 3 corners start at 0, 3 and 7.
void nGeometry::BuildPolyIndex()
{
    std::uint32_t first = 0;
    for (nPolygon& polygon : polygons) {
        polygon.first_binding = first;
        first += polygon.binding_count;
    }
}

void nGeometry::ComputeMinMax(nMinMax& out, const nMatrix4* matrix) const
{
    out = nMinMax();
    if (vertices.empty())
        return;

    // Transforming each vertex gives a tighter box than transforming the finished box would.
    const auto place = [matrix](const nVector& vertex) { return matrix ? vertex * *matrix : vertex; };
    nMinMax box{place(vertices[0]), place(vertices[0])};
    for (const nVector& vertex : vertices)
        box.Grow(place(vertex));
    out = box;
}

void nGeometry::ComputeBoneBounds()
{
    bone_bounds.resize(bone_ids.size());
    if (vertices.empty() || skin_weights.size() != vertices.size())
        return;

    // The first vertex found for a bone replaces its old box and later ones grow it, so repeated
    // calls do not accumulate. A bone without vertices keeps the box it had.
    std::vector<bool> seen(bone_ids.size());
    for (std::size_t v = 0; v < vertices.size(); ++v)
        for (int i = 0; i < nSkinWeight::influence_count; ++i) {
            const unsigned bone = skin_weights[v].bones[i];
            // Unused slots must not count. With weights 0.7, 0.3, 0, 0 and bones 2, 5, 0, 0 the
            // vertex grows boxes 2 and 5, but not box 0.
            if (skin_weights[v].weights[i] <= 0.0f || bone >= bone_ids.size())
                continue;
            if (seen[bone])
                bone_bounds[bone].Grow(vertices[v]);
            else
                bone_bounds[bone] = {vertices[v], vertices[v]};
            seen[bone] = true;
        }
}

void nGeometry::ComputeVertexToPolygon()
{
    if (!HasMesh() || !vertex_polygon_start.empty())
        return;

    // A counting sort: each start begins at the end of its vertex's range and is walked back as the range fills.
    nSystemScope area(Area::Core);
    // The extra last element stays at the total and ends the range of the last vertex. Triangles
    // (0, 1, 2) and (0, 2, 3) give counts 2, 1, 2, 1, 0, then sums 2, 3, 5, 6, 6, and after
    // filling the starts 0, 2, 3, 5, 6.
    vertex_polygon_start.resize(vertices.size() + 1);
    for (const std::uint32_t vertex : bindings)
        ++vertex_polygon_start[vertex];
    std::partial_sum(vertex_polygon_start.begin(), vertex_polygon_start.end(), vertex_polygon_start.begin());

    vertex_polygons.resize(bindings.size());
    // Ranges fill from the back, so walking the polygons backwards leaves each range in ascending
    // order.
    for (auto polygon = static_cast<std::uint32_t>(polygons.size()); polygon-- > 0;)
        for (const std::uint32_t vertex : GetBindings(polygons[polygon]))
            vertex_polygons[--vertex_polygon_start[vertex]] = polygon;
}

// Requires the table from `ComputeVertexToPolygon`. The span points into it and is invalid once
// `Cleanup` releases that group.
std::span<const std::uint32_t> nGeometry::GetVertexPolygons(std::uint32_t vertex) const
{
    const std::uint32_t start = vertex_polygon_start[vertex];
    return {vertex_polygons.data() + start, vertex_polygon_start[vertex + 1] - start};
}

bool nGeometry::CreateTree()
{
    if (ray_tree)
        return true;

    nSystemScope area(Area::Core);
    ray_tree = std::make_unique<nGeometryBIH>();
    // A failed tree is discarded, so a later call tries again instead of finding a useless one.
    if (!ray_tree->BuildFromGeometry(this))
        ray_tree.reset();
    return ray_tree != nullptr;
}
