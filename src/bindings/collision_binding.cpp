/*
 * Lets scripts set up how items collide. One group of natives works on a single `GColShape`; the
 * other takes an item and reaches its collision part, through `ItemMethod` and `ItemSetter` or by
 * `item.collision`. A script gets a shape from the second group, by adding one or by index, and
 * then passes it to the first.
 */
#include "bindings/areas.h"
#include "bindings/item_binding.h"
#include "bindings/toolkit.h"
#include "engine/geometry/geometry.h"
#include "scene/scene.h"

namespace {

// Both values are floats, so the compiler would not notice a swap: dynamic comes first, then
// static.
void SetFriction(GColShape& shape, float dynamic_friction, float static_friction)
{
    shape.dynamic_friction = dynamic_friction;
    shape.static_friction = static_friction;
}

// The world is told whether to freeze, the reverse of what the script says, hence the `!`: an `on`
// of true passes false.
void ActivateCollision(nMItem& item, bool on)
{
    item.GetScene().GetCollisionWorld().FreezeItem(item.collision, !on);
}

void BindShapes(ScriptApi& api)
{
    api.Function("ShapeSetMass", ".uf", "Sets the mass; follow with `ItemUpdateInertiaTensorFromCollision`.",
                 Setter(&GColShape::mass));
    api.Function("ShapeGetMass", ".u", "The shape's mass.", Getter(&GColShape::mass), IfNull(-1.0f));
    api.Function("ShapeSetFriction", ".uff", "Sets the dynamic friction, then the static one.", SetFriction);
    api.Function("ShapeSetRestitution", ".uf", "Sets how much it bounces, from 0 to 1.",
                 Setter(&GColShape::restitution));
    // Goes by way of the shape's owner, which has to be set.
    api.Function("ShapeGetItem", ".u", "The item it belongs to.",
                 [](GColShape& shape) { return static_cast<nMItem*>(shape.owner->GetMItem()); });
    api.Function("ShapeSetMesh", ".uu", "Gives the shape a geometry's polygons; false when either is null.",
                 [](GColShape& shape, nGeometry& geometry) { return shape.AsMesh(&geometry); });
}

void BindCollisionPart(ScriptApi& api)
{
    api.Function("ItemAddCollisionShape", ".u", "A new, empty shape; follow with `ShapeSetMesh` and `ItemSetup`.",
                 ItemMethod(&GColItem::AddShape));
    api.Function("ItemCollisionActivate", ".ub", "Whether the item collides and rays hit it.", ActivateCollision);
    api.Function("ItemSetSelfMask", ".ui", "Sets the bits by which other items and rays select it.",
                 ItemSetter(&GColItem::self_mask));
    // A value of 6 has the bits 2 and 4 set, so it names items whose self mask holds a 2 or a 4.
    api.Function("ItemSetCollisionMask", ".ui", "Sets the self-mask bits of the items it collides with.",
                 ItemSetter(&GColItem::mask));
    api.Function("ItemGetShapeFromIndex", ".ui", "Its shape at that place, from 0.",
                 [](nMItem& item, int index) { return static_cast<GColShape*>(item.collision.shapes.Get(index)); });
}

} // namespace

void RegisterCollisionBinding(ScriptApi& api)
{
    api.BeginArea("Collision");
    BindShapes(api);
    BindCollisionPart(api);

    api.Constant("CollisionTraceMesh", GCollide::TraceMesh);
    api.Constant("CollisionTraceSphere", GCollide::TraceSphere);
    api.Constant("CollisionTraceCuboid", GCollide::TraceCuboid);
    api.Constant("CollisionTraceAll", GCollide::TraceAll);
}
