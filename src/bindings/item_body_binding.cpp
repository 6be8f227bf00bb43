/*
 * Registers the natives that let scripts read, set and push an item's physics body, along with a
 * few that use its collision part. Simple ones read or write a field of the body directly, and so
 * neither wake it nor move its shapes; forces, impulses, waking and sleeping go through methods of
 * the body or its world. The order of calls therefore matters to scripts: set-up and reset after a
 * change of mode, waking before a velocity is set, and synchronizing the shapes after the body has
 * been moved by hand.
 */
#include "bindings/item_binding.h"
#include "bindings/toolkit.h"
#include "physics/dynamics/world.h"

namespace {

/// A body that sleeps keeps its last velocities, which scripts are not to take for movement.
nVector IfActive(const nMItem& item, const nVector& value)
{
    // Returns a copy because `value` may be a temporary, such as the difference that
    // `GetLinearAcceleration` passes; a returned reference would outlive it. A body without a
    // physics mode is not active either, so it also reads as zero.
    return item.body.IsActive() ? value : nVector();
}

// A plain difference of two velocities. Going from (0, -2, 0) to (0, -2.5, 0) gives (0, -0.5, 0);
// with steps of 0.02 seconds a script would divide by 0.02 to get -25 per second squared.
nVector GetLinearAcceleration(const nMItem& item)
{
    return IfActive(item, item.body.linear_velocity - item.body.previous.linear_velocity);
}

// The result is not passed through `IfActive`, so unlike `ItemGetLinearVelocity` it is not set to
// zero here for a sleeping body.
nVector GetWorldPointVelocity(const nMItem& item, nVector point)
{
    nVector velocity;
    item.body.WorldPointVelocity(point, velocity);
    return velocity;
}

// The arm starts at the centre of mass, not at the world's origin. A zero arm asks for the
// velocity of the centre itself; with a spin of 2 radians per second and no other movement, a
// point 1 unit from the axis moves at speed 2.
nVector GetPointVelocity(const nMItem& item, nVector arm)
{
    nVector velocity;
    item.body.PointVelocity(arm, velocity);
    return velocity;
}

// The parameters are copies, so converting them in place leaves the script's vectors alone.
// `Reset` gets their addresses, which are valid only until this function returns.
void ResetTransformation(nMItem& item, nVector position, nVector angles)
{
    position = Point(position);
    angles = Point(angles);
    item.body.Reset(&position, &angles);
}

// Changes the body's orientation and nothing else. The shapes keep their old pose until
// `ItemPhysicSynchronizeCollision` is called.
void SetRotation(nMItem& item, nVector angles)
{
    item.body.orientation = nQuaternion::FromEuler(angles.x, angles.y, angles.z);
}

void BindSettings(ScriptApi& api)
{
    api.Function("ItemGetPhysicMode", ".u", "The body's `PhysicMode...`.", ItemGetter(&TauItem::mode));
    // Only stores the mode. The set-up and reset named in the text are not done here, so that a
    // script can change several settings first and then call them once.
    api.Function("ItemSetPhysicMode", ".ui", "Sets the `PhysicMode...`; follow with `ItemSetup` and `ItemReset`.",
                 ItemSetter(&TauItem::mode));
    api.Function("ItemPhysicGetFlag", ".u", "The `PhysicFlag...` bits.",
                 [](nMItem& item) { return item.body.flags.word; });
    // Bits add up over calls: `PhysicFlagNoGravity` followed by `PhysicFlagGhost` leaves both set,
    // and `PhysicFlagNone`, being 0, changes nothing.
    api.Function("ItemPhysicSetFlag", ".ui", "Adds `PhysicFlag...` bits; nothing clears them.",
                 [](nMItem& item, std::uint32_t bits) { item.body.flags.Add(bits); });
    // The value is what remains, not what is lost. At 0.9 a speed of 10 becomes 9 after one step
    // and 8.1 after two; 1 means no damping.
    api.Function("ItemSetLinearDamping", ".uf", "Sets the part of its velocity that each step keeps.",
                 ItemSetter(&TauItem::linear_damping));
    api.Function("ItemSetAngularDamping", ".uf", "Sets the part of its spin that each step keeps.",
                 ItemSetter(&TauItem::angular_damping));
    api.Function("ItemSetGravityScale", ".uf", "Sets the factor on gravity.", ItemSetter(&TauItem::gravity_scale));

    api.Constant("PhysicFlagNone", 0);
    api.Constant("PhysicFlagNoGravity", TauItem::NoGravity);
    api.Constant("PhysicFlagNoForceField", TauItem::NoForceField);
    api.Constant("PhysicFlagMobile", TauItem::Mobile);
    api.Constant("PhysicFlagGhost", TauItem::Ghost);
}

void BindMass(ScriptApi& api)
{
    api.Function("ItemGetMass", ".u", "The mass of all its shapes.", ItemMethod(&GColItem::GetTotalMass));
    // This is a point in the world, whereas `ItemSetInertiaTensorAndCom` takes the centre in the
    // body's own frame, so a value read here has to be converted before it is set there.
    api.Function("ItemGetCenterOfMass", ".u", "The centre of mass, in the world.",
                 ItemGetter(&TauItem::centre_of_mass));
    api.Function(
        "ItemSetInertiaTensorAndCom", ".uxx", "Sets the inertia tensor and the centre of mass, in its own frame.",
        [](nMItem& item, nMatrix3 tensor, nVector centre) { item.body.SetInertiaTensorAndCoM(tensor, Point(centre)); });
    // The shapes belong to the collision part, which the body is handed for the computation. What
    // counts is the shapes it holds at the time of the call.
    api.Function("ItemUpdateInertiaTensorFromCollision", ".u", "Derives mass, its centre and inertia from the shapes.",
                 [](nMItem& item) { item.body.ComputeInertiaTensorAndCoM(&item.collision); });
}

void BindActivity(ScriptApi& api)
{
    // Waking starts the body from rest, so a velocity given to it while asleep is lost. Wake it
    // first, then set the velocity.
    api.Function("ItemWake", ".u", "Wakes a sleeping body, which starts from rest.",
                 [](nMItem& item) { item.body.world.Wake(&item.body); });
    api.Function("ItemSleep", ".u", "Puts the body to sleep.", [](nMItem& item) { item.body.world.Sleep(&item.body); });
    api.Function("ItemIsSleeping", ".u", "Whether the body sleeps, or has no physics mode.",
                 [](nMItem& item) { return !item.body.IsActive(); });
    api.Function("ItemCollided", ".u",
                 "Whether it touched another item when it was last tested. A body at rest on a floor mostly has not; "
                 "`OnCollision` still tells of that while the body is awake.",
                 ItemGetter(&GColItem::collided));
}

void BindVelocities(ScriptApi& api)
{
    // Read without `IfActive`: a body that fell asleep with (3, 4, 0) stored gives a speed of 5
    // here, while `ItemGetLinearVelocity` gives zero.
    api.Function("ItemGetSpeed", ".u", "The length of the stored velocity, even of a sleeping body.",
                 [](nMItem& item) { return item.body.linear_velocity.Len(); });
    api.Function("ItemGetLinearVelocity", ".u", "The velocity in units per second; zero while it sleeps.",
                 [](nMItem& item) { return IfActive(item, item.body.linear_velocity); });
    api.Function("ItemGetPreviousLinearVelocity", ".u", "The velocity before the last step; zero while it sleeps.",
                 [](nMItem& item) { return IfActive(item, item.body.previous.linear_velocity); });
    api.Function("ItemGetLinearAcceleration", ".u", "The change of velocity in the last step, not divided by time.",
                 GetLinearAcceleration);
    api.Function("ItemSetLinearVelocity", ".ux", "Sets the velocity; call `ItemWake` first.",
                 ItemSetter(&TauItem::linear_velocity));
    // Like the speed, this is the stored value, so a sleeping body may still show a spin.
    api.Function("ItemGetAngularVelocity", ".u", "The spin about the world's axes, in radians per second.",
                 ItemGetter(&TauItem::angular_velocity));
    api.Function("ItemSetAngularVelocity", ".ux", "Sets the spin; call `ItemWake` first.",
                 ItemSetter(&TauItem::angular_velocity));
    api.Function("ItemWorldPointVelocity", ".ux", "The velocity of the body at a point in the world.",
                 GetWorldPointVelocity);
    api.Function("ItemPointVelocity", ".ux", "The velocity of the body at an offset from its centre of mass.",
                 GetPointVelocity);
}

void BindForces(ScriptApi& api)
{
    api.Function("ItemApplyLinearForce", ".ux", "Pushes the body during the next step.",
                 ItemMethod(&TauItem::ApplyLinearForce));
    // The point and the force are both vectors, so the signature cannot tell them apart and
    // swapped arguments go unnoticed.
    api.Function("ItemApplyForce", ".uxx", "Pushes it during the next step: a point in the world, then the force.",
                 ItemMethod(&TauItem::ApplyForce));
    // The vector is a change of velocity: (0, 5, 0) adds 5 upward to a light body and to a heavy
    // one alike.
    api.Function("ItemApplyLinearImpulse", ".ux", "Adds to the velocity, whatever the mass.",
                 ItemMethod(&TauItem::ApplyLinearImpulse));
    api.Function("ItemApplyImpulse", ".uxx", "Changes the velocity at a point in the world: the point, then how.",
                 ItemMethod(&TauItem::ApplyImpulse));
    // The script gives the torque in the body's own axes. Multiplying by the orientation matrix
    // turns it into the world's axes before it is applied; for an unturned body this changes
    // nothing.
    api.Function("ItemApplyTorque", ".ux", "Twists the body about its own axes during the next step.",
                 [](nMItem& item, nVector torque) { item.body.ApplyTorque(torque * item.body.orientation_matrix); });
}

void BindPose(ScriptApi& api)
{
    api.Function("ItemPhysicResetTransformation", ".uxx", "Puts body and item at rest at a position and Euler angles.",
                 ResetTransformation);
    api.Function("ItemGetPhysicPosition", ".u", "The body's position.", ItemGetter(&TauItem::position));
    api.Function("ItemSetPhysicPosition", ".ux", "Moves the body, without waking it or moving its shapes.",
                 [](nMItem& item, nVector position) { item.body.MoveTo(Point(position)); });
    api.Function("ItemGetPhysicPreviousPosition", ".u", "The body's position before the last step.",
                 [](nMItem& item) { return item.body.previous.position; });
    // A script that wants a jump without gliding sets this to the same point as
    // `ItemSetPhysicPosition`, which leaves no distance to glide over.
    api.Function("ItemSetPhysicPreviousPosition", ".ux", "Sets the position that the item is shown gliding from.",
                 [](nMItem& item, nVector position) { item.body.previous.MoveTo(Point(position)); });
    // The angles are worked out from the quaternion by way of a matrix. They describe the same
    // orientation but need not be the numbers that were set, since different Euler angles can give
    // one orientation.
    api.Function("ItemGetPhysicRotation", ".u", "The body's Euler angles, in radians.",
                 [](nMItem& item) { return item.body.orientation.AsMatrix3().AsEuler(); });
    api.Function("ItemSetPhysicRotation", ".ux", "Turns the body, without waking it or turning its shapes.",
                 SetRotation);
    // Call this after moving or turning the body by hand, so that the shapes are tested where the
    // body now is.
    api.Function("ItemPhysicSynchronizeCollision", ".u", "Brings the shapes to where the body is.",
                 ItemMethod(&TauItem::SynchronizeCollision));
}

} // namespace

void RegisterItemBodyBinding(ScriptApi& api)
{
    api.BeginArea("Items: physics");
    BindSettings(api);
    BindMass(api);
    BindActivity(api);
    BindVelocities(api);
    BindForces(api);
    BindPose(api);
}
