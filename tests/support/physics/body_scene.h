#pragma once

#include "engine/item/item.h"
#include "physics/body_owner.h"
#include "physics/collision/collision_world.h"
#include "physics/dynamics/world.h"
#include "support/physics/colliders.h"

#include <list>

/// The least of a scene item that physics can drive: a base item, a collision item and a body.
class Prop final : public TauItem, private BodyOwner {
public:
    Prop(nEngine& engine, Tau& physics, int item_uid);

    nItem* GetBaseItem() const override { return &item; }
    int GetUid() const override { return uid; }
    nEngine& GetEngine() const override { return item.engine; }
    bool isActive() const override { return true; }

    GColShape& AddShape(GColShape::Type type, const nVector& dimensions);
    GColShape& Shape() const { return FirstShape(collider); }

    mutable nItem item;
    GColItem collider{this, this};
    const int uid;
};

/// A collision world and a physics world, put together as a scene does it. Bodies have their number as UID.
class BodyScene {
public:
    explicit BodyScene(nEngine& owner);

    /// In neither world, and with every default.
    Prop& NewBody();
    /// Rigid bodies of mass 1. One without a shape has the inertia of the unit matrix.
    Prop& AddPoint(const nVector& position = {});
    Prop& AddSphere(const nVector& position, float radius = 0.5f);
    Prop& AddBox(const nVector& position, const nVector& size = {1, 1, 1}, const nVector& rotation = {});
    /// Scenery, whose top is the plane y = 0. The mesh has `cells` x `cells` squares.
    Prop& AddSlab(float size = 20);
    Prop& AddMeshFloor(float size = 20, unsigned cells = 1);
    /// `count` unit boxes that stand apart on a mesh floor, with buffers that hold all their contacts.
    void AddBoxField(int count);

    void Destroy(Prop& body);
    /// Runs exactly `count` steps, one to a frame.
    void Step(int count = 1);
    TauBodyResolver Resolver();

    nEngine& engine;
    GCollide collision;
    Tau physics;
    std::list<Prop> bodies;

private:
    Prop& Launch(Prop& body, const nVector& position, const nVector& rotation = {});
    Prop& Fix(Prop& scenery, const nVector& position);

    int next_uid = 0;
    float steps_ahead = 0;
};
