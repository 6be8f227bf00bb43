/*
 * Holds an item's pose and passes it on to its shapes. A pose that counts as new goes from
 * `SynchronizeState` through `PlaceShapes` into the matrices of the active shapes, and marks the
 * world box stale. The collision pass recomputes a stale box later; the first pose and a reset do
 * so at once.
 */
#include "physics/collision/collision_item.h"

#include "foundation/system/log.h"
#include "foundation/system/system.h"
#include "physics/collision/collision_world.h"

namespace {

// Raised before use, so the first item gets 1. Items of all worlds share the count.
std::uint64_t last_serial = 0;

/// NaN is close to nothing.
bool IsClose(float a, float b)
{
    return std::abs(a - b) < nMath::epsilon;
}

} // namespace

GColItem::GColItem(BodyOwner* item_owner, TauItem* item_body)
    : owner(item_owner), body(item_body), serial(++last_serial)
{
}

GColItem::~GColItem()
{
    // A world that is destroyed first clears this pointer, so an item may outlive its world.
    if (world)
        world->RemoveItem(*this);
}

GColShape* GColItem::AddShape()
{
    nSystemScope area(Area::Collision);
    return shapes.Add(std::make_unique<GColShape>(*this));
}

bool GColItem::RemoveShape(GColShape* shape)
{
    return shapes.Delete(shape);
}

float GColItem::GetTotalMass() const
{
    float total = 0;
    for (const GColShape* shape : GetShapes())
        total += shape->mass;
    return total;
}

void GColItem::SynchronizeState(const nVector& new_position, const nMatrix3* new_orientation, const nVector* new_scale,
                                bool force)
{
    // Set ahead of the early return, so offering the same pose again makes the item inactive.
    active = Differs(new_position, new_orientation);
    if (!active && !force && !first_sync)
        return;

    position = new_position;
    if (new_orientation)
        orientation = *new_orientation;
    if (new_scale)
        scale = *new_scale;

    PlaceShapes(first_sync);
    box_is_stale = true;
    // Cleared only now, because `PlaceShapes` above still had to see it.
    if (std::exchange(first_sync, false))
        UpdateWorldBox();
}

bool GColItem::Differs(const nVector& new_position, const nMatrix3* new_orientation) const
{
    // The comparison is with the pose last taken, not the one last offered, so a slow drift adds
    // up until it counts as a move.
    if (!IsClose(new_position.x, position.x) || !IsClose(new_position.y, position.y) ||
        !IsClose(new_position.z, position.z))
        return true;
    return new_orientation &&
           !std::equal(orientation.m.begin(), orientation.m.end(), new_orientation->m.begin(), IsClose);
}

void GColItem::PlaceShapes(bool jump)
{
    for (GColShape* shape : GetShapes()) {
        if (!shape->active)
            continue;
        // Scale stretches the offset, not the matrix: an unrotated item at x = 5 with scale 2 puts
        // a shape of offset x = 1 at x = 7.
        const nVector centre = position + (shape->position * scale) * orientation;
        const nMatrix4 pose = nMatrix4::FromMatrix3(orientation * shape->orientation, centre);
        // Has to come before the next line, which overwrites the old pose.
        shape->previous_world_matrix = jump ? pose : shape->world_matrix;
        shape->world_matrix = pose;
        shape->inverse_world_matrix = pose.FastInverse();
    }
}

void GColItem::Reset()
{
    active = collided = false;
    first_sync = true;
    position = {};
    orientation = {};
    scale = {1, 1, 1};
    PlaceShapes(true);
    UpdateWorldBox();
}

void GColItem::Setup()
{
    for (GColShape* shape : GetShapes())
        if (shape->type == GColShape::Type::Mesh && !shape->GetMeshTree()) {
            LOG_ERROR << "Collision shape declared as mesh but has no mesh tree registered.";
            shape->type = GColShape::Type::None;
        }
}

void GColItem::UpdateWorldBox()
{
    ComputeWorldMinMax(world_box);
    box_is_stale = false;
}

void GColItem::ComputeWorldMinMax(nMinMax& box)
{
    for (GColShape* shape : GetShapes()) {
        shape->UpdateWorldBox();
        // The first shape replaces what the box held before, which would otherwise stay in the
        // union.
        if (shape == shapes.GetHead())
            box = shape->world_box;
        else
            box.Grow(shape->world_box);
    }
}
