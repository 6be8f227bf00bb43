#pragma once

#include "foundation/core/weak_ref.h"
#include "foundation/math/box.h"
#include "foundation/math/frustum.h"

#include <memory>
#include <span>
#include <vector>

class nGeometry;
class nGeometryOctree;

/// The leaves made by the latest `nGeometry::CreateOctree`, and the polygons in them.
extern unsigned gnleaf;
extern unsigned gnpoly;

/// Where a pass of `nGeometryOctree::PoolCullingResult` has got to. Each pass takes a new one.
struct nOctreeDisplayPool {
    const nGeometryOctree* node = nullptr;
};

/// A node of the tree that cuts a large mesh into leaf geometries, so that only those in view are drawn. Despite the
/// name it is a binary tree: a node has either a leaf or two parts, whose boxes may overlap.
///
///     octree.Cull(frustum, world_matrix);
///     nOctreeDisplayPool pool;
///     while (nGeometry* leaf = octree.PoolCullingResult(pool))
///         Draw(*leaf);
class nGeometryOctree {
public:
    static constexpr unsigned max_depth = 48;

    explicit nGeometryOctree(const nGeometryOctree* parent = nullptr) : parent(parent) {}
    ~nGeometryOctree() { Release(); }
    nGeometryOctree(const nGeometryOctree&) = delete;
    nGeometryOctree& operator=(const nGeometryOctree&) = delete;

    /// Fills an empty node with one or more polygons, halving them up to `depth` times until at most `max` are left.
    void Split(const nGeometry& source, std::vector<unsigned> polygons, unsigned depth, unsigned max);
    /// Destroys all nodes and leaf geometries from here down.
    void Release();
    /// Sets up every leaf geometry.
    void Setup();

    /// Classifies the nodes for one view; `matrix` is the object's world matrix.
    void Cull(const nFrustum& frustum, const nMatrix4& matrix) { CullNode(frustum, matrix); }
    /// The next leaf geometry that the latest `Cull` found visible, low parts first; null after the last.
    nGeometry* PoolCullingResult(nOctreeDisplayPool& pool) const;

    const nMinMax& GetBounds() const { return bounds; }
    /// The part whose polygons reach below the split position.
    const nGeometryOctree* GetChild() const { return child.get(); }
    /// The other part.
    const nGeometryOctree* GetNext() const { return next.get(); }
    nGeometry* GetLeaf() const;

private:
    /// Moves the high part out of `polygons`. It is empty when no position separates them.
    std::vector<unsigned> TakeHighPart(const nGeometry& source, std::vector<unsigned>& polygons) const;
    /// Bisects [min, max] for the position that has half of the polygons' lowest coordinates below it.
    static float TestSplitAxis(std::span<const float> lowest, float min, float max);
    void CreateLeaf(const nGeometry& source, std::span<const unsigned> polygons);
    void CullNode(const nFrustum& frustum, const nMatrix4& matrix);
    bool IsVisible() const { return visibility != nFrustum::Outside; }
    /// The node that follows this one in pre-order, passing over all that lies below a node out of view.
    const nGeometryOctree* FindSuccessor() const;

    nMinMax bounds;
    nFrustum::Visibility visibility = nFrustum::Outside;
    const nGeometryOctree* const parent;
    std::unique_ptr<nGeometryOctree> child;
    std::unique_ptr<nGeometryOctree> next;
    ntWeakRef<nGeometry> leaf; ///< Owned, unless the resource set that also lists it deletes it first.
};
