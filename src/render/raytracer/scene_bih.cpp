/*
 * Gathers a scene's objects into a bounding hierarchy and traces world-space rays through it.
 * `SetScene` picks each object's geometry, `Prepare` makes it traceable, and the base class builds
 * the tree from the world boxes. `RaytraceScene` then walks that tree, which hands its leaves to
 * `TraceLeaf`, where the ray goes on into the geometry's own tree. Leaves hold indices, so
 * `instances` must keep the order of the boxes given to `Build`.
 */
#include "render/raytracer/scene_bih.h"

#include "engine/geometry/geometry.h"
#include "render/raytracer/posed_geometry.h"
#include "scene/item/managed_object.h"
#include "scene/scene.h"

namespace {

/// Testing an object costs far more than testing a polygon.
constexpr unsigned objects_per_leaf = 3;

nGeometry* GetTracedGeometry(const nMObject& object, bool shadows)
{
    nGeometry* geometry = object.GetGeometry();
    if (!geometry || !object.isActive() || object.alpha == 0)
        return nullptr;
    // Checked before the proxy, so a geometry marked this way casts no shadow even if it has one.
    if (shadows && geometry->shadow_null)
        return nullptr;
    return shadows && geometry->shadow_proxy ? geometry->shadow_proxy.Get() : geometry;
}

void TakeHit(nSceneBIHTrace& trace, const nGeometryBIHTrace& hit, nItem* item)
{
    trace.hit = true;
    trace.best = hit.best;
    trace.geometry = hit.geometry;
    trace.polygon = hit.polygon;
    trace.triangle = hit.triangle;
    trace.u = hit.u;
    trace.v = hit.v;
    trace.w = hit.w;
    trace.back_face = hit.back_face;
    trace.tested += hit.tested;
    trace.item = item;
}

} // namespace

nSceneBIH::nSceneBIH()
{
    leaf_size = objects_per_leaf;
}

nSceneBIH::~nSceneBIH() = default;

bool nSceneBIH::SetScene(const nScene* scene, bool shadows)
{
    // Runs before the check, so a null scene leaves an empty hierarchy and not the previous one.
    Free();
    if (!scene)
        return false;

    std::vector<nMinMax> boxes;
    for (nMObject* object : scene->GetObjects()) {
        nGeometry* source = GetTracedGeometry(*object, shadows);
        if (nGeometry* geometry = source ? Prepare(*source, *object) : nullptr) {
            // A box and an instance are added together or not at all; a skipped object that added
            // just one would shift every later index.
            geometry->ComputeMinMax(boxes.emplace_back(), &object->GetMatrix());
            instances.push_back({object, geometry});
        }
    }
    return Build(boxes) || shadows;
}

nGeometry* nSceneBIH::Prepare(nGeometry& geometry, const nObject& object)
{
    if (!geometry.HasMesh())
        return nullptr;

    nGeometry* traced = &geometry;
    // Objects can share a skinned geometry in different poses, so each gets a copy of its own.
    // `posed_geometries` owns these copies, while the instances hold weak references.
    if (geometry.HasSkin())
        traced = posed_geometries.emplace_back(MakePosedGeometry(geometry, object.GetSkinMatrices())).get();
    else
        ComputeShadingFrames(geometry);
    return traced->CreateTree() ? traced : nullptr;
}

void nSceneBIH::Free()
{
    instances.clear();
    posed_geometries.clear();
    nBIH::Free();
}

void nSceneBIH::RaytraceScene(nSceneBIHTrace& trace, const nVector& origin, const nVector& direction,
                              float max_distance)
{
    ++ray_count;
    trace.tested = 0;
    Raytrace(trace, origin, direction, max_distance);
}

void nSceneBIH::TraceLeaf(const nBIHNode& leaf, float /*t_near*/, float t_far, nBIHTrace& base_trace)
{
    auto& trace = static_cast<nSceneBIHTrace&>(base_trace);
    for (const unsigned index : GetItems(leaf)) {
        // Nothing beyond the nearest hit so far is of use: with `t_far` at 10 and a hit at 4, the
        // next object is searched up to 4.
        const float reach = trace.hit ? std::min(t_far, trace.best) : t_far;
        if (reach <= 0) // The geometry's tree would take that for no limit.
            return;
        nItem* item = instances[index].item;
        nGeometry* geometry = instances[index].geometry;
        // The references are empty once their target is deleted. A tree that has gone since
        // `SetScene` is built again here.
        if (!item || !geometry || (!geometry->ray_tree && !geometry->CreateTree()))
            continue;

        // The direction is not normalised again, so that distances stay those of the world.
        const nMatrix4& to_local = item->GetInverseMatrix();
        // A fresh record for each object, so that an earlier object's hit cannot pass for one of
        // this geometry.
        nGeometryBIHTrace local;
        geometry->ray_tree->RaytraceGeometry(local, trace.origin * to_local, to_local.ApplyRotation(trace.direction),
                                             reach);
        if (local.hit && (!trace.hit || local.best < trace.best))
            TakeHit(trace, local, item);
    }
}
