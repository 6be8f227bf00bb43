/*
 * Keeps a set of single-shape collision items in one world and runs collision on them. Each `Add`
 * method fills in a shape and leaves the rest to `Place`.
 */
#include "support/physics/colliders.h"

GColItem& Colliders::AddSphere(const nVector& position, float radius)
{
    GColShape& shape = *items.emplace_back().AddShape();
    shape.type = GColShape::Type::Sphere;
    shape.dimensions.x = radius;
    return Place(shape, position);
}

GColItem& Colliders::AddCuboid(const nVector& position, const nVector& size)
{
    GColShape& shape = *items.emplace_back().AddShape();
    shape.type = GColShape::Type::Cuboid;
    shape.dimensions = size;
    return Place(shape, position);
}

GColItem& Colliders::AddMesh(const nVector& position, nGeometry* geometry)
{
    GColShape& shape = *items.emplace_back().AddShape();
    shape.AsMesh(geometry);
    return Place(shape, position);
}

GColItem& Colliders::Place(GColShape& shape, const nVector& position)
{
    // Done before the item enters the world, so that it is added at its position.
    shape.owner->SynchronizeState(position, nullptr, nullptr);
    world.AddItem(*shape.owner);
    return *shape.owner;
}

std::span<const GColNode> Colliders::Collide()
{
    // The span covers just the nodes filled by this call, and the next call writes over them.
    return std::span(nodes).first(world.PopulateSystemCollision(nodes, contacts));
}
