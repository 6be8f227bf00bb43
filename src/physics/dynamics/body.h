#pragma once

#include "foundation/core/linked_list.h"
#include "foundation/core/weak_ref.h"
#include "foundation/math/bit_flag.h"
#include "foundation/math/quaternion.h"

#include <cstdint>
#include <memory>

class GColItem;
class BodyOwner;
class Tau;

/// 1 / `x`, but 0 for 0: a body of mass 0, or a push that meets no response, moves nothing rather than infinitely.
inline float InverseOrZero(float x)
{
    return x == 0 ? 0 : 1 / x;
}

/// The part of a body that changes from step to step. All of it is in world space; time is in seconds.
struct TauPhysicState {
    /// Puts the origin at `point` and takes the centre of mass along, without which the next step would undo the move.
    void MoveTo(const nVector& point);
    /// Takes everything from `other` but the velocities, the force and the torque.
    void CopyPose(const TauPhysicState& other);

    nVector force;            ///< Accumulated since the last step.
    nVector torque;           ///< Accumulated since the last step.
    nVector linear_velocity;  ///< Of the centre of mass.
    nVector angular_velocity; ///< Radians per second.
    nVector centre_of_mass;
    nMatrix3 inverse_inertia;
    nVector position; ///< Of the item's origin.
    nQuaternion orientation;
    nMatrix3 orientation_matrix;
};

/// The rigid body of a scene item, which embeds it. Its world steps it and moves the item from it.
///
/// Writing a field neither wakes the body nor tells its collision item.
class TauItem : public TauPhysicState, public nLinkedListEntry, public nWeakTarget {
public:
    /// Scripts see these numbers, and a file may combine them. Anything but `None` is simulated as a rigid body.
    enum class Mode : std::int32_t { None = 0, Rigid = 1, Soft = 2 };

    /// The bits of `flags`. Scripts see these numbers.
    enum Flag : std::uint32_t {
        NoGravity = 0x1,
        NoForceField = 0x2, ///< Only stored.
        Mobile = 0x4,       ///< Physics moves the body but does not turn it: its axes follow the item's.
        Ghost = 0x8,        ///< Takes impulses from contacts, but neither pushes nor wakes what it touches.
    };

    static constexpr float default_mass = 1;

    explicit TauItem(Tau& owning_world) : world(owning_world) {}
    TauItem(const TauItem&) = delete;
    TauItem& operator=(const TauItem&) = delete;
    /// Constraints that still hold the body let go of it.
    ~TauItem() override;

    /// Marks the body awake and derives the inverse mass. Call it before `Tau::AddItem`.
    void Setup();
    /// Puts the body, its collision item and its scene item at rest at a position and YXZ Euler angles, and wakes it.
    /// Null stands for zeros. Does nothing without a mode.
    void Reset(const nVector* new_position, const nVector* rotation);

    bool IsActive() const { return mode != Mode::None && awake; }
    /// Neither contacts nor forces move a static body.
    bool IsStatic() const { return inverse_mass == 0; }

    /// Clears the forces, the sleep counter and, if the body slept, its velocities. To wake a body, use `Tau::Wake`.
    void WakeUp();
    void ResetForces() { force = torque = {}; }

    /// These wake the body. Points and vectors are in world space; forces act during the next step.
    /// The lever arm of a force is measured from the origin, not from the centre of mass.
    void ApplyForce(const nVector& point, const nVector& applied);
    void ApplyLinearForce(const nVector& applied);
    void ApplyTorque(const nVector& applied);
    /// Changes the velocity of `point` along `change` by its length, whatever the mass. A tiny one is ignored.
    void ApplyImpulse(const nVector& point, const nVector& change);
    /// Adds to the linear velocity. A static body is not even woken.
    void ApplyLinearImpulse(const nVector& change);

    /// Applies a true impulse at `arm` from the centre of mass, without waking the body.
    void Push(const nVector& arm, const nVector& impulse);
    /// The speed that a unit impulse along the unit vector `direction` gives the point at `arm` in that direction.
    float InverseMassAlong(const nVector& arm, const nVector& direction) const
    {
        return inverse_mass + direction.Dot((arm.Cross(direction) * inverse_inertia).Cross(arm));
    }

    /// The velocity of the point at `arm` from the centre of mass, in `state` (null: the current one).
    /// A static or sleeping body goes by its scene item instead: `arm` is then a point in the item's frame, and the
    /// result is how far it went since the previous frame.
    void PointVelocity(const nVector& arm, nVector& out, const TauPhysicState* state = nullptr) const;
    /// `PointVelocity` for a point in world space.
    void WorldPointVelocity(const nVector& point, nVector& out, const TauPhysicState* state = nullptr) const;
    /// What `PointVelocity` takes for a point in world space.
    nVector ArmTo(const nVector& point) const;

    /// Whether the body is slower than its thresholds, widened by `scale`.
    bool TestVelocityThreshold(float scale) const;

    /// Hands the pose to the collision item, whose scale becomes 1.
    void SynchronizeCollision();

    /// `tensor` is about the centre of mass, in the body's axes; `centre` becomes the pivot.
    void SetInertiaTensorAndCoM(const nMatrix3& tensor, const nVector& centre);
    /// Derives mass, pivot and inertia from all shapes of `shapes_of`, unscaled. Null does nothing.
    void ComputeInertiaTensorAndCoM(const GColItem* shapes_of);

    /// The stages of a step, for the world: forces change the velocities, the velocities move the body for a fraction
    /// of a step, and the body is then turned about its centre of mass, starting from `previous`.
    void UpdateVelocity();
    void UpdatePosition(float fraction);
    void ComputeAuxilliaryDatas();

    /// Reads a `<TauItem>` tag; false for any other. Mode, flags, mass and gravity scale start from their defaults.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag);
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const;

    Tau& world;
    /// Set by whoever embeds the body. The owner is required, the collision item is not.
    BodyOwner* owner = nullptr;
    GColItem* collision_item = nullptr;

    Mode mode = Mode::None;
    nBitFlag flags;
    bool awake = true;

    float mass = default_mass; ///< 0 makes the body static at the next `Setup`.
    float inverse_mass = 0;    ///< What the simulation goes by.
    /// About the centre of mass, in the body's axes. With the default, nothing makes the body turn.
    nMatrix3 local_inverse_inertia = nMatrix3::FromStored({});
    nVector pivot; ///< The centre of mass in the body's frame.

    float linear_damping = 0.999f;  ///< A factor per step, not per second.
    float angular_damping = 0.999f; ///< A factor per step, not per second.
    float gravity_scale = 1.0f;

    float linear_threshold = 5.625e-7f;
    float angular_threshold = 0.00075f;
    nVector angular_thresholds; ///< `angular_threshold` shared out among the axes by `Reset`.
    int sleep_counter = 0;      ///< Steps in a row spent below the thresholds.

    /// The state at the start of the latest step. Only `Reset` refreshes that of a static body, which pins it there.
    TauPhysicState previous;

private:
    friend class Tau;
    friend class TauConstraint;
    friend class TauContactSolver;

    void WakeIfInactive();
    void SetCollisionActive(bool active);
    void DetachConstraints();

    nLinkedList constraint_links{nLinkedList::Ownership::NotOwner}; ///< Of `TauConstraintLink`.
    std::uint32_t solver_level = 0;                                 ///< Scratch of the contact solver.
};
