/*
 * Ties an item to a geometry and keeps the skin through which bone items bend it. `SetGeometry`
 * drops the old skin and can size a new one, `BindBone` fills its slots, and `UpdateSkin` turns
 * the bones' matrices into the skin matrices that the posed bounds read. The bone list, both
 * matrix arrays and the boxes share one index, so they are filled and emptied together.
 */
#include "engine/item/object.h"

#include "engine/device/renderer.h"
#include "engine/engine.h"
#include "engine/geometry/geometry.h"

nGeometry* nObject::GetGeometry() const
{
    return geometry;
}

void nObject::SetGeometry(nGeometry* new_geometry, bool rebind)
{
    // Null is never "the same": a geometry that was destroyed reads as null but has left its skin behind.
    if (new_geometry && new_geometry == geometry)
        return;

    // Even without `rebind` the old skin must go, as its arrays are sized for the former
    // geometry's bones.
    FreeSkin();
    geometry = new_geometry;
    if (rebind)
        BindSkin();
}

void nObject::Render()
{
    if (geometry)
        engine.GetRenderer().PushObject(this);
}

bool nObject::BindSkin()
{
    FreeSkin();
    if (!geometry || geometry->bone_ids.empty())
        return true;

    const auto count = static_cast<unsigned>(geometry->bone_ids.size());
    bones.Allocate(count);
    bind_matrices.assign(count, nMatrix4::static_identity);
    skin_matrices.assign(count, nMatrix4::static_identity);
    if (BuildBoneBoundingVolumes())
        return true;

    // The box count did not match the bone count, so no half-built skin is left behind.
    FreeSkin();
    return false;
}

void nObject::FreeSkin()
{
    bones.Free();
    bind_matrices.clear();
    skin_matrices.clear();
    bone_boxes.clear();
}

bool nObject::BuildBoneBoundingVolumes()
{
    if (!geometry)
        return false;

    geometry->ComputeBoneBounds();
    if (geometry->bone_bounds.size() != bones.GetCount())
        return false;
    bone_boxes = geometry->bone_bounds;
    return true;
}

bool nObject::BindBone(unsigned index, nItem* bone, const nMatrix4* bind)
{
    // This also guards the writes to `bind_matrices` below against an index beyond the skin.
    if (!bones.SetItem(index, bone))
        return false;

    if (bind) {
        bind_matrices[index] = *bind;
    } else if (bone) {
        bone->ComputeMatrix();
        bind_matrices[index] = bone->GetInverseMatrix();
    } else {
        bind_matrices[index] = nMatrix4::static_identity;
    }
    return true;
}

void nObject::UpdateSkin()
{
    for (unsigned i = 0; i < bones.GetCount(); ++i) {
        nItem* bone = bones.GetItem(i);
        // Read from right to left: bind pose to bone, bone to world, world to item. With a bone
        // bound at x = 2 and now at 5, and the object at 1, a vertex at 2 goes to 0, then 5, then
        // 4.
        skin_matrices[i] = bone ? GetInverseMatrix() * bone->GetMatrix() * bind_matrices[i] : nMatrix4::static_identity;
    }
}

void nObject::ComputeMinMax(nMinMax& out) const
{
    if (!geometry) {
        nItem::ComputeMinMax(out);
    } else if (bone_boxes.empty()) {
        out = geometry->bounds;
    } else {
        out = GetPosedBoneBox(0);
        for (unsigned i = 1; i < bone_boxes.size(); ++i)
            out.Grow(GetPosedBoneBox(i));
    }
}

nMinMax nObject::GetPosedBoneBox(unsigned index) const
{
    // The box is turned as a whole and then enclosed again, so the result can be loose: 2 by 2
    // turned by 45 degrees becomes about 2.83 wide.
    nOBB posed = nOBB::FromMinMax(bone_boxes[index]);
    posed.Transform(skin_matrices[index]);
    return posed.ComputeMinMax();
}
