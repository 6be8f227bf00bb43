/*
 * Builds small physics scenes out of `Prop` objects. The `Add` methods make a body with `NewBody`,
 * give it a shape if it has one, and pass it to `Launch`, which enters it in both worlds, or to
 * `Fix`, which enters scenery in the collision world only. `Step` then advances the physics world
 * frame by frame.
 */
#include "support/physics/body_scene.h"

#include "support/engine/meshes.h"

// The body points to itself and to its own collider, so a `Prop` must stay at one address.
Prop::Prop(nEngine& engine, Tau& physics, int item_uid) : TauItem(physics), item(engine), uid(item_uid)
{
    owner = this;
    collision_item = &collider;
}

GColShape& Prop::AddShape(GColShape::Type type, const nVector& dimensions)
{
    GColShape& shape = *collider.AddShape();
    shape.type = type;
    shape.dimensions = dimensions;
    return shape;
}

BodyScene::BodyScene(nEngine& owner) : engine(owner)
{
    physics.collision_world = &collision;
}

Prop& BodyScene::NewBody()
{
    // A list never moves its elements, so references handed out stay valid until `Destroy`. UIDs
    // only rise and are not used again.
    return bodies.emplace_back(engine, physics, next_uid++);
}

Prop& BodyScene::AddPoint(const nVector& position)
{
    Prop& body = NewBody();
    // `Launch` computes no inertia for a body without shapes, so it is set here.
    body.SetInertiaTensorAndCoM({}, {});
    return Launch(body, position);
}

Prop& BodyScene::AddSphere(const nVector& position, float radius)
{
    Prop& body = NewBody();
    body.AddShape(GColShape::Type::Sphere, {radius, radius, radius});
    return Launch(body, position);
}

Prop& BodyScene::AddBox(const nVector& position, const nVector& size, const nVector& rotation)
{
    Prop& body = NewBody();
    body.AddShape(GColShape::Type::Cuboid, size);
    return Launch(body, position, rotation);
}

Prop& BodyScene::AddSlab(float size)
{
    Prop& slab = NewBody();
    slab.AddShape(GColShape::Type::Cuboid, {size, 2, size});
    // The slab is 2 high and centred at y = -1, so it reaches from -2 to 0.
    return Fix(slab, {0, -1, 0});
}

Prop& BodyScene::AddMeshFloor(float size, unsigned cells)
{
    Prop& floor = NewBody();
    floor.collider.AddShape()->AsMesh(MakeGeometry(engine, GridMesh(cells, size / static_cast<float>(cells))));
    return Fix(floor, {});
}

// Rows of 32 boxes, 1.9 apart, leave gaps of 0.9 between unit boxes. Box 0 gets column and row
// -16, so it stands at x = z = -30.4, and a height of 0.5 puts its underside on the floor. The
// floor is 68 wide, in squares of 8.5.
void BodyScene::AddBoxField(int count)
{
    constexpr int per_row = 32;
    constexpr float spacing = 1.9f;
    constexpr int contacts_per_box = 16;
    /// Wider than the field, and in squares that each hold several boxes.
    constexpr float floor_size = 2 * per_row + 4;
    constexpr unsigned floor_cells = 8;
    AddMeshFloor(floor_size, floor_cells);
    physics.AllocateCollisionNode(2 * count, contacts_per_box * count);
    for (int i = 0; i < count; ++i) {
        const int column = i % per_row - per_row / 2;
        const int row = i / per_row - per_row / 2;
        AddBox({static_cast<float>(column) * spacing, 0.5f, static_cast<float>(row) * spacing});
    }
}

Prop& BodyScene::Launch(Prop& body, const nVector& position, const nVector& rotation)
{
    // The shapes must be in place by now, as the inertia comes from them. A body without any stays
    // out of the collision world.
    if (!body.collider.shapes.IsEmpty()) {
        body.ComputeInertiaTensorAndCoM(&body.collider);
        collision.AddItem(body.collider);
    }
    body.mode = TauItem::Mode::Rigid;
    body.item.SetOrientationMethod(nItem::OrientationMethod::Quaternion);
    body.Reset(&position, &rotation);
    // Must follow `Reset`, so that the previous matrix is that of the starting position.
    body.item.SetPreviousMatrix(body.item.GetMatrix());
    body.Setup();
    physics.AddItem(body);
    return body;
}

Prop& BodyScene::Fix(Prop& scenery, const nVector& position)
{
    scenery.item.SetPosition(position);
    scenery.item.SetPreviousMatrix(scenery.item.GetMatrix());
    // No body moves scenery, so its collider is given the position by hand.
    scenery.collider.SynchronizeState(position, nullptr, nullptr);
    scenery.collider.active = false;
    collision.AddItem(scenery.collider);
    return scenery;
}

void BodyScene::Destroy(Prop& body)
{
    // The physics world lets go of the body before `erase` destroys it. The body must be in
    // `bodies`, and the caller's reference is dead afterwards.
    physics.RemoveItem(body, true);
    bodies.erase(std::find_if(bodies.begin(), bodies.end(), [&](const Prop& other) { return &other == &body; }));
}

void BodyScene::Step(int count)
{
    for (int i = 0; i < count; ++i) {
        // A frame that ends in the middle of the next step.
        steps_ahead = physics.Update((steps_ahead + 0.5f) * physics.GetStepLength());
        for (const TauItem* body : physics.GetList().Each<TauItem>()) {
            nItem& item = *body->owner->GetBaseItem();
            item.SetPreviousMatrix(item.GetStoredMatrix());
        }
    }
}

// The resolver holds `this` and must not outlive the scene. It searches scenery as well, and gives
// null for a UID that is unknown or destroyed.
TauBodyResolver BodyScene::Resolver()
{
    return [this](int uid) -> TauItem* {
        for (Prop& body : bodies)
            if (body.uid == uid)
                return &body;
        return nullptr;
    };
}
