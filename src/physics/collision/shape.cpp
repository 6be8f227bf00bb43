/*
 * Sets up a mesh shape and keeps the world box of any shape round its previous and current poses.
 * Spheres and cuboids are boxed afresh, while a mesh reuses its last box as long as the pose is
 * the same.
 */
#include "physics/collision/shape.h"

#include "engine/geometry/geometry.h"
#include "physics/collision/collision_item.h"

bool GColShape::AsMesh(nGeometry* source, const nVector* local_position, const nVector* rotation)
{
    if (!source) {
        type = Type::None;
        return false;
    }
    type = Type::Mesh;
    SetGeometry(source);
    position = local_position ? *local_position : nVector();
    orientation = rotation ? nMatrix3::FromEuler(*rotation, nMath::rOrder::YXZ) : nMatrix3();
    return true;
}

void GColShape::SetGeometry(nGeometry* source)
{
    geometry = source;
    // The cached box is matched by pose alone, so a new mesh at the same pose would get the old
    // one's box.
    last_mesh_box.reset();
    if (source)
        source->CreateTree();
}

nGeometryBIH* GColShape::GetMeshTree() const
{
    return geometry ? geometry->ray_tree.get() : nullptr;
}

nOBB GColShape::GetCuboid(const nMatrix4& pose) const
{
    nOBB box;
    box.centre = pose.GetTranslation();
    box.size = (dimensions * owner->GetScale()).Abs(); // A mirrored cuboid is the same solid.
    box.orientation = {pose.GetRow(0), pose.GetRow(1), pose.GetRow(2)};
    return box;
}

void GColShape::UpdateWorldBox()
{
    // ComputeBox treats whatever is neither cuboid nor sphere as a mesh and dereferences its
    // geometry.
    if (type == Type::None || (type == Type::Mesh && !GetMeshTree()))
        return;
    // The previous pose goes first, so the cache ends up holding the current one. After a move
    // from P0 to P1, the move to P2 finds P1 cached and boxes only P2.
    world_box = ComputeBox(previous_world_matrix);
    world_box.Grow(ComputeBox(world_matrix));
}

nMinMax GColShape::ComputeBox(const nMatrix4& pose)
{
    if (type == Type::Cuboid)
        return GetCuboid(pose).ComputeMinMax();
    if (type == Type::Sphere) {
        const nVector reach(GetRadius(), GetRadius(), GetRadius());
        return {pose.GetTranslation() - reach, pose.GetTranslation() + reach};
    }

    if (!last_mesh_box || last_mesh_box->pose != pose) {
        last_mesh_box = PosedBox{pose, {}};
        geometry->ComputeMinMax(last_mesh_box->box, &pose);
    }
    return last_mesh_box->box;
}
