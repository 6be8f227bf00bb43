#include "engine/item/item.h"
#include "foundation/system/log.h"
#include "physics/body_owner.h"
#include "physics/collision/collision_item.h"
#include "physics/dynamics/body.h"

namespace {

/// About the shape's centre, in its own axes, of a solid of even density: 2/5 m r² for a sphere, and m (b² + c²) / 12
/// about each axis of a cuboid whose other edges are b and c.
nMatrix3 OwnTensor(const GColShape& shape)
{
    const nVector square = shape.dimensions * shape.dimensions;
    switch (shape.type) {
    case GColShape::Type::Sphere: return nMatrix3::ScaleMatrix(nVector(1, 1, 1) * (0.4f * shape.mass * square.x));
    case GColShape::Type::Cuboid:
        return nMatrix3::ScaleMatrix(nVector(square.y + square.z, square.x + square.z, square.x + square.y) *
                                     (shape.mass / 12));
    case GColShape::Type::Mesh: LOG_WARNING << "Mesh inertia tensor UNIMPLEMENTED!"; return {};
    default: return {};
    }
}

/// Adds the tensor of a shape whose centre is `offset` from the centre of mass, by the parallel-axis theorem.
void AddShapeTensor(nMatrix3& sum, const GColShape& shape, const nVector& offset)
{
    const nMatrix3 turned = shape.orientation * OwnTensor(shape) * shape.orientation.Transpose();
    const nMatrix3 cross = nMatrix3::CrossProductMatrix(offset);
    const nMatrix3 cross_squared = cross * cross;
    for (std::size_t i = 0; i < sum.m.size(); ++i)
        sum.m[i] += turned.m[i] - shape.mass * cross_squared.m[i];
}

/// Removes the asymmetry that rounding leaves.
void MirrorUpperTriangle(nMatrix3& matrix)
{
    matrix.m[3] = matrix.m[1];
    matrix.m[6] = matrix.m[2];
    matrix.m[7] = matrix.m[5];
}

} // namespace

void TauItem::SetInertiaTensorAndCoM(const nMatrix3& tensor, const nVector& centre)
{
    pivot = centre;
    tensor.Inverse(local_inverse_inertia);
}

void TauItem::ComputeInertiaTensorAndCoM(const GColItem* shapes_of)
{
    if (!shapes_of)
        return;

    const nMatrix4& to_body = owner->GetBaseItem()->offset_matrix.GetInverse();
    nVector moment;
    for (const GColShape* shape : shapes_of->GetShapes())
        moment += shape->position * to_body * shape->mass;

    mass = shapes_of->GetTotalMass();
    inverse_mass = InverseOrZero(mass);
    const nVector centre = mass == 0 ? moment : moment / mass;

    nMatrix3 tensor = nMatrix3::FromStored({});
    for (const GColShape* shape : shapes_of->GetShapes())
        AddShapeTensor(tensor, *shape, shape->position * to_body - centre);
    SetInertiaTensorAndCoM(tensor, centre);
    MirrorUpperTriangle(local_inverse_inertia);
}
