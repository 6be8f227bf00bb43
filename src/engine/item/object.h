#pragma once

#include "engine/item/hierarchy.h"
#include "engine/item/item.h"
#include "foundation/math/box.h"

#include <span>
#include <vector>

class nGeometry;

/// An item that shows a geometry, bent by a skin of bone items if the geometry has weights.
class nObject : public nItem {
public:
    using nItem::nItem;

    /// In item space: the geometry's bounds or, with a skin, a box around its pose as of the last `UpdateSkin`.
    /// Without a geometry it is the base item's box, which is in world space.
    void ComputeMinMax(nMinMax& out) const override;

    /// Null when there is none, or no longer.
    nGeometry* GetGeometry() const;
    /// Another geometry drops the skin; with `rebind`, it gets a new one.
    void SetGeometry(nGeometry* new_geometry, bool rebind = true);
    /// Queues the object on the renderer, if it has a geometry.
    void Render();

    /// Sizes the skin for the geometry, with all bones unbound. A geometry without bones needs none, which is no
    /// failure.
    virtual bool BindSkin();
    virtual void FreeSkin();
    /// `bind` is the inverse of the bone's world matrix in the bind pose; null takes its present pose for that.
    /// False for an index beyond the skin.
    virtual bool BindBone(unsigned index, nItem* bone, const nMatrix4* bind = nullptr);
    /// Takes over the geometry's box of each bone; false when they do not match the skin.
    bool BuildBoneBoundingVolumes();
    /// Recomputes the skin matrices from where the bones are now.
    void UpdateSkin();

    const nHierarchy& GetBones() const { return bones; }
    std::span<const nMatrix4> GetBindMatrices() const { return bind_matrices; }
    /// For each bone, from the bind pose into the object's item space. That of a missing bone is the identity.
    std::span<const nMatrix4> GetSkinMatrices() const { return skin_matrices; }

    /// Reads an `<Object>` tag and loads its geometries; false for any other tag.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag);
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const;

    /// Kept for files.
    ntWeakRef<nGeometry> occluder;
    /// Whether the geometry named in a file may be shared with other objects.
    bool cache_geometry = true;

private:
    nMinMax GetPosedBoneBox(unsigned index) const;

    ntWeakRef<nGeometry> geometry;

    // One entry per bone in each.
    nHierarchy bones;
    std::vector<nMatrix4> bind_matrices;
    std::vector<nMatrix4> skin_matrices;
    std::vector<nMinMax> bone_boxes; ///< Around the vertices that the bone moves, in the bind pose.
};
