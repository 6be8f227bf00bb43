#pragma once

#include "engine/geometry/geometry_bih.h"
#include "foundation/core/weak_ref.h"

#include <memory>

class nItem;
class nObject;
class nScene;

/// A ray query against a scene. The ray and the distance are in world space.
struct nSceneBIHTrace : nGeometryBIHTrace {
    nItem* item = nullptr;
};

/// The hierarchy over a scene's objects. Each is traced in its own space, so objects that share a geometry share its
/// tree as well.
///
/// It records which objects take part, their bounds and their skins' poses. An object that moves later is traced where
/// it is, but only within its old bounds; one that is deleted, or whose geometry is, is no longer hit.
class nSceneBIH final : public nBIH {
public:
    nSceneBIH();
    ~nSceneBIH() override;

    /// Takes the active objects that are not wholly transparent and still have a mesh, and gives their geometries
    /// normals, tangents and a tree. With `shadows` it takes what casts their shadows instead.
    /// False when there is nothing to see; having no shadows is no failure.
    bool SetScene(const nScene* scene, bool shadows);
    void Free() override;

    /// A `max_distance` above 0 limits the ray, in lengths of `direction`. Allocates nothing.
    void RaytraceScene(nSceneBIHTrace& trace, const nVector& origin, const nVector& direction, float max_distance = -1);

    /// The rays traced since `ResetStats`.
    std::uint64_t GetRayCount() const { return ray_count; }
    void ResetStats() { ray_count = 0; }

private:
    struct Instance {
        ntWeakRef<nItem> item;
        ntWeakRef<nGeometry> geometry;
    };

    /// The geometry, or a posed copy of it, ready to be traced; null when it cannot be.
    nGeometry* Prepare(nGeometry& geometry, const nObject& object);
    /// `trace` must be an `nSceneBIHTrace`.
    void TraceLeaf(const nBIHNode& leaf, float t_near, float t_far, nBIHTrace& trace) override;

    std::vector<Instance> instances;
    std::vector<std::unique_ptr<nGeometry>> posed_geometries;
    std::uint64_t ray_count = 0;
};
