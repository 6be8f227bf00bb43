/*
 * Turns forces and impulses into velocities, and velocities into a new pose. A step runs
 * `UpdateVelocity`, `UpdatePosition` and `ComputeAuxilliaryDatas` in that order, with `previous`
 * saved before the body moves, since the last stage rebuilds the position from it. Position and
 * centre of mass are stored separately and have to move together.
 */
#include "physics/dynamics/body.h"

#include "engine/item/item.h"
#include "physics/body_owner.h"
#include "physics/collision/collision_item.h"
#include "physics/dynamics/world.h"

namespace {

/// Of the squared length.
constexpr double smallest_impulse = 1e-7;
/// The squared speed below which a body is slow, as a multiple of `linear_threshold` times the scale.
constexpr float slow_speed2_per_threshold = 4;

/// The diagonal of `inverse_inertia`, scaled to the length `threshold`: a body may turn fastest about its lightest
/// axis.
nVector ShareAmongAxes(float threshold, const nMatrix3& inverse_inertia)
{
    // With a threshold of 10, a diagonal of (3, 0, 4) has length 5 and becomes (6, 0, 8). A zero
    // diagonal stays zero instead of being divided by its length.
    const nVector diagonal(inverse_inertia.m[0], inverse_inertia.m[4], inverse_inertia.m[8]);
    const float length = diagonal.Len();
    return length == 0 ? diagonal : diagonal * (threshold / length);
}

} // namespace

void TauPhysicState::MoveTo(const nVector& point)
{
    centre_of_mass += point - position;
    position = point;
}

void TauPhysicState::CopyPose(const TauPhysicState& other)
{
    centre_of_mass = other.centre_of_mass;
    inverse_inertia = other.inverse_inertia;
    position = other.position;
    orientation = other.orientation;
    orientation_matrix = other.orientation_matrix;
}

TauItem::~TauItem()
{
    DetachConstraints();
}

void TauItem::DetachConstraints()
{
    // `Detach` unlinks the visited link from this very list, so the list shrinks during the walk.
    for (TauConstraintLink* link : constraint_links.Each<TauConstraintLink>())
        link->constraint.Detach(*this);
}

void TauItem::Setup()
{
    awake = true;
    inverse_mass = InverseOrZero(mass);
}

void TauItem::Reset(const nVector* new_position, const nVector* rotation)
{
    if (mode == Mode::None)
        return;

    world.Wake(this);
    ResetForces();
    linear_velocity = angular_velocity = {};
    inverse_inertia = local_inverse_inertia;

    nItem& item = *owner->GetBaseItem();
    const nVector angles = rotation ? *rotation : nVector();
    position = new_position ? *new_position : nVector();
    orientation = nQuaternion::FromEuler(angles.x, angles.y, angles.z, nMath::rOrder::YXZ);
    orientation_matrix = orientation.AsMatrix3();
    centre_of_mass = position * item.offset_matrix.GetInverse() + pivot * orientation_matrix;
    SynchronizeCollision();
    // Copies just the `TauPhysicState` part, and only once pose and velocities are set, so that
    // the next step starts from here.
    previous = *this;
    item.SnapshotTransformation(nMatrix4::FromMatrix3(orientation_matrix, position));

    angular_thresholds = ShareAmongAxes(angular_threshold, local_inverse_inertia);
    sleep_counter = 0;
    if (!IsStatic())
        awake = true;
}

void TauItem::WakeUp()
{
    sleep_counter = 0;
    // Has to be tested before `awake` is set: a body that is already awake keeps its velocities.
    if (!awake)
        linear_velocity = angular_velocity = {};
    ResetForces();
    awake = true;
}

void TauItem::WakeIfInactive()
{
    if (!IsActive())
        world.Wake(this);
}

void TauItem::ApplyForce(const nVector& point, const nVector& applied)
{
    // Comes before the torque, because it may wake the body, and `WakeUp` clears force and torque
    // alike.
    ApplyLinearForce(applied);
    torque += (point - position).Cross(applied);
}

void TauItem::ApplyLinearForce(const nVector& applied)
{
    WakeIfInactive();
    force += applied;
}

void TauItem::ApplyTorque(const nVector& applied)
{
    WakeIfInactive();
    torque += applied;
}

void TauItem::ApplyImpulse(const nVector& point, const nVector& change)
{
    if (change.Len2() < smallest_impulse)
        return;

    WakeIfInactive();
    const nVector arm = point - centre_of_mass;
    // Dividing by the response turns a wanted change of velocity into an impulse. At the centre of
    // mass of a body of mass 2 the response is 0.5, so a change of 3 takes an impulse of 6, which
    // `Push` turns back into 3.
    const float response = InverseMassAlong(arm, change.Normalize());
    if (response != 0)
        Push(arm, change / response);
}

void TauItem::ApplyLinearImpulse(const nVector& change)
{
    if (IsStatic())
        return;

    WakeIfInactive();
    linear_velocity += change;
}

void TauItem::Push(const nVector& arm, const nVector& impulse)
{
    linear_velocity += impulse * inverse_mass;
    angular_velocity += arm.Cross(impulse) * inverse_inertia;
}

void TauItem::PointVelocity(const nVector& arm, nVector& out, const TauPhysicState* state) const
{
    if (!awake || IsStatic()) {
        nItem& item = *owner->GetBaseItem();
        out = arm * item.GetMatrix() - arm * item.GetPreviousMatrix();
        return;
    }

    const TauPhysicState& motion = state ? *state : *this;
    out.SetXYZ(flags.Test(Mobile) ? motion.linear_velocity
                                  : motion.linear_velocity + motion.angular_velocity.Cross(arm));
}

void TauItem::WorldPointVelocity(const nVector& point, nVector& out, const TauPhysicState* state) const
{
    PointVelocity(ArmTo(point), out, state);
}

nVector TauItem::ArmTo(const nVector& point) const
{
    return IsStatic() ? point * owner->GetBaseItem()->GetInverseMatrix() : point - centre_of_mass;
}

bool TauItem::TestVelocityThreshold(float scale) const
{
    const nVector spin = (angular_velocity * InverseOrZero(scale)).Abs();
    if (spin.x > angular_thresholds.x || spin.y > angular_thresholds.y || spin.z > angular_thresholds.z)
        return false;
    // Compares squares, so the speed limit grows with the root of `scale`, while the spin limits
    // grow in proportion to it. The default threshold gives 4 * 5.625e-7 = 2.25e-6, a speed of
    // 0.0015 at scale 1 and 0.003 at scale 4.
    return linear_velocity.Len2() <= slow_speed2_per_threshold * linear_threshold * scale;
}

void TauItem::SynchronizeCollision()
{
    if (!collision_item)
        return;

    const nVector unit_scale(1, 1, 1);
    const nVector origin = position * owner->GetBaseItem()->offset_matrix.GetInverse();
    collision_item->SynchronizeState(origin, &orientation_matrix, &unit_scale, false);
}

void TauItem::SetCollisionActive(bool active)
{
    if (collision_item)
        collision_item->active = active;
}

void TauItem::UpdateVelocity()
{
    const float step = world.GetStepLength();
    linear_velocity += force * inverse_mass * step;
    angular_velocity += torque * inverse_inertia * step;
}

void TauItem::UpdatePosition(float fraction)
{
    const float time = fraction / world.GetFrequency();
    const nVector move = linear_velocity * time;
    position += move;
    centre_of_mass += move;
    if (flags.Test(Mobile))
        return;

    const nQuaternion spin(angular_velocity.x, angular_velocity.y, angular_velocity.z, 0);
    // Adds the orientation's rate of change over the time, which makes the quaternion longer than
    // 1, hence the normalization. `orientation_matrix` lags behind until `ComputeAuxilliaryDatas`.
    orientation = (orientation + spin * orientation * 0.5f * time).Normalize();
}

void TauItem::ComputeAuxilliaryDatas()
{
    if (!flags.Test(Mobile)) {
        orientation_matrix = orientation.AsMatrix3();
        inverse_inertia = orientation_matrix * local_inverse_inertia * orientation_matrix.Transpose();
    }

    // The centre of mass stays where the linear step left it, and the origin swings around it.
    const nVector to_centre = pivot * orientation_matrix;
    // Say the origin was at 0 and the centre at (1, 0, 0), the step moved both by 2 along x, and a
    // turn made `to_centre` (0, 1, 0). The position goes from (2, 0, 0) to (3, -1, 0), and the
    // centre is still at (3, 0, 0). A second call would shift the position again.
    position += previous.centre_of_mass - previous.position - to_centre;
    centre_of_mass = position + to_centre;
}
