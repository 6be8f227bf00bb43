#pragma once

#include "physics/collision/collision_world.h"

#include <deque>
#include <vector>

/// A collision world without a scene: items of one shape each, and the buffers for a pass.
struct Colliders {
    GColItem& AddSphere(const nVector& position, float radius = 0.5f);
    GColItem& AddCuboid(const nVector& position, const nVector& size = {1, 1, 1});
    GColItem& AddMesh(const nVector& position, nGeometry* geometry);

    /// Runs a pass and returns its nodes.
    std::span<const GColNode> Collide();

    GCollide world;
    std::deque<GColItem> items;
    std::vector<GColNode> nodes = std::vector<GColNode>(1 << 14);
    std::vector<GColContact> contacts = std::vector<GColContact>(1 << 16);

private:
    GColItem& Place(GColShape& shape, const nVector& position);
};

inline GColShape& FirstShape(const GColItem& item)
{
    return **item.GetShapes().begin();
}

inline void MoveBy(GColItem& item, const nVector& offset)
{
    item.SynchronizeState(item.GetPosition() + offset, nullptr, nullptr);
}
