/*
 * Holds bodies together, or drives one, by changing velocities rather than poses. For the distance
 * and position kinds, `Transform` fixes the world hooks and the effective mass; `Process` then
 * predicts the motion of one step and pushes the two ends with opposite impulses to correct part
 * of the error. The velocity kind blends velocities directly, and a hinge works through two
 * distance constraints, its pins. Links tie a constraint to its bodies, so that a body being
 * destroyed can detach it.
 */
#include "physics/dynamics/constraint.h"

#include "physics/dynamics/world.h"

namespace {

/// The part of its error that a constraint of strength 1 corrects in one pass.
constexpr float share_per_pass = 0.5f;
/// Squared. Hooks closer than this give no direction to push along.
constexpr float smallest_separation = 1e-6f;

bool CanBePushed(const TauItem* body)
{
    // A static body has inverse mass 0, but its inverse inertia may differ from 0, so a push could
    // still set it spinning.
    return body && !body->IsStatic();
}

bool IsActive(const TauItem* body)
{
    return body && body->IsActive();
}

nVector HookInWorld(const TauItem* body, const nVector& hook)
{
    return body ? hook * body->orientation_matrix + body->position : hook;
}

float InverseMassAt(const TauItem* body, const nVector& point, const nVector& direction)
{
    return CanBePushed(body) ? body->InverseMassAlong(point - body->centre_of_mass, direction) : 0;
}

nVector VelocityAt(const TauItem* body, const nVector& point)
{
    nVector velocity;
    if (body)
        body->PointVelocity(point - body->centre_of_mass, velocity);
    return velocity;
}

void PushAt(TauItem* body, const nVector& point, const nVector& impulse)
{
    if (CanBePushed(body))
        body->Push(point - body->centre_of_mass, impulse);
}

/// `v` with the components that the low three bits of `axes` name taken from `replacement`.
nVector ReplaceComponents(nVector v, std::uint32_t axes, const nVector& replacement)
{
    // With `axes` 5, binary 101, x and z are replaced and y stays. Higher bits are ignored, so the
    // velocity constraint can pass its whole mask for the linear part.
    for (unsigned axis = 0; axis < 3; ++axis)
        if (axes & 1u << axis)
            v[axis] = replacement[axis];
    return v;
}

/// The same along the axes of `frame`, in which `replacement` is given.
nVector ReplaceComponents(const nVector& v, std::uint32_t axes, const nVector& replacement, const nMatrix3& frame)
{
    return ReplaceComponents(v * frame.Transpose(), axes, replacement) * frame;
}

} // namespace

TauConstraint::TauConstraint(Tau& owning_world, Type kind) : world(owning_world), type(kind)
{
    name = "Constraint";
}

void TauConstraint::Connect(TauItem* anchor_body, TauItem* target_body, const nVector* on_anchor,
                            const nVector* on_target)
{
    // The bodies come before the hooks, because a hook set without a body is taken at once as a
    // point in the world.
    SetAnchor(anchor_body);
    SetTarget(target_body);
    SetAnchorHook(on_anchor ? *on_anchor : nVector());
    SetTargetHook(on_target ? *on_target : nVector());
}

void TauConstraint::SetAnchor(TauItem* body)
{
    // Set before `Attach`, which ends by reading both pointers to decide whether the constraint is
    // an orphan.
    anchor = body;
    Attach(anchor_link, body);
}

void TauConstraint::SetTarget(TauItem* body)
{
    target = body;
    Attach(target_link, body);
}

void TauConstraint::Detach(const TauItem& body)
{
    if (anchor == &body)
        SetAnchor(nullptr);
    if (target == &body)
        SetTarget(nullptr);
}

void TauConstraint::Attach(TauConstraintLink& link, TauItem* body)
{
    if (body)
        body->constraint_links.Add(&link);
    else
        link.Unlink();
    UpdateOrphanLink();
}

void TauConstraint::UpdateOrphanLink()
{
    if (IsInList() && !anchor && !target)
        world.orphans.Add(&orphan_link);
    else
        orphan_link.Unlink();
}

void TauConstraint::SetAnchorHook(const nVector& hook)
{
    anchor_hook = hook;
    if (!anchor)
        anchor_hook_world = hook;
}

void TauConstraint::SetTargetHook(const nVector& hook)
{
    target_hook = hook;
    if (!target)
        target_hook_world = hook;
}

void TauConstraint::Transform(bool /*recompute_hooks*/)
{
    const nVector direction = (target_hook_world - anchor_hook_world).Normalize();
    // An end that cannot be pushed adds 0, as if its mass were infinite. With no anchor and a
    // target of mass 2 pushed in line with its centre, the response is 0.5 and the effective mass
    // 2.
    const float response =
        InverseMassAt(anchor, anchor_hook_world, direction) + InverseMassAt(target, target_hook_world, direction);
    effective_mass = InverseOrZero(response);
}

void TauConstraint::Prepare(bool is_needed, bool recompute_hooks)
{
    // Cleared first, so that `Process` finds 0 and returns when the constraint is disabled or not
    // needed, instead of using the mass of an earlier step.
    effective_mass = 0;
    if (!enable || !is_needed)
        return;

    if (recompute_hooks) {
        anchor_hook_world = HookInWorld(anchor, anchor_hook);
        target_hook_world = HookInWorld(target, target_hook);
    }
    TauConstraint::Transform(recompute_hooks);
}

nVector TauConstraint::RelativeMotion() const
{
    return (VelocityAt(target, target_hook_world) - VelocityAt(anchor, anchor_hook_world)) * world.GetStepLength();
}

void TauConstraint::Correct(const nVector& excess)
{
    // The excess is motion of the target relative to the anchor, so the anchor is pushed along it
    // and the target against it. An excess of 0.2 with effective mass 2 and strength 1 gives an
    // impulse of 0.2.
    const nVector impulse = excess * share_per_pass * effective_mass * strength;
    PushAt(anchor, anchor_hook_world, impulse);
    PushAt(target, target_hook_world, impulse.Reverse());
}

TauDistanceConstraint::TauDistanceConstraint(Tau& owning_world, TauItem* anchor_body, TauItem* target_body,
                                             const nVector* on_anchor, const nVector* on_target, float min_distance,
                                             float max_distance)
    : TauConstraint(owning_world, Type::Distance), min(min_distance), max(max_distance)
{
    Connect(anchor_body, target_body, on_anchor, on_target);
}

void TauDistanceConstraint::Transform(bool recompute_hooks)
{
    // With neither end active the effective mass stays 0, so sleeping bodies are not pushed.
    Prepare(IsActive(GetAnchor()) || IsActive(GetTarget()), recompute_hooks);
}

nVector TauDistanceConstraint::Project(const nVector& v) const
{
    // A projection only while `correction_vector` has length 1: (0, 1, 0) takes (3, 4, 0) to (0,
    // 4, 0).
    return use_correction_vector ? correction_vector * v.Dot(correction_vector) : v;
}

void TauDistanceConstraint::Process()
{
    if (effective_mass == 0)
        return;

    const nVector motion = Project(RelativeMotion());
    const nVector separation = Project(target_hook_world - anchor_hook_world);
    const nVector expected = separation + motion;
    if (expected.Len2() <= smallest_separation)
        return;

    const float length = expected.Len();
    // A negative limit is off, and `max` wins over `min`. With max 2, no min, a separation of 3
    // and a motion of 0.5 the same way, the expected length 3.5 is cut to 2, so the wanted motion
    // is -1 and the excess 1.5.
    float allowed = min >= 0 && length < min ? min : length;
    if (max >= 0 && allowed > max)
        allowed = max;

    nVector wanted_motion = expected * (allowed / length) - separation;
    if (const float limit = max_error_correction * world.GetStepLength(); limit > 0)
        wanted_motion = wanted_motion.ClampMagnitude(0, limit);
    Correct(Project(motion - wanted_motion));
}

TauVelocityConstraint::TauVelocityConstraint(Tau& owning_world, TauItem* anchor_body, const nVector* linear,
                                             const nVector* angular, std::uint32_t components)
    : TauConstraint(owning_world, Type::Velocity), mask(components), linear_target(linear ? *linear : nVector()),
      angular_target(angular ? *angular : nVector())
{
    SetAnchor(anchor_body);
}

void TauVelocityConstraint::Process()
{
    TauItem* body = GetAnchor();
    if (!enable || !body)
        return;

    // Works in the body's axes and ignores its mass: at strength 0.25, a driven component of 8
    // with target 0 becomes 6.
    const auto drive = [&](nVector& velocity, std::uint32_t axes, const nVector& wanted) {
        const nVector driven = ReplaceComponents(velocity, axes, wanted, body->orientation_matrix);
        velocity = driven * GetStrength() + velocity * (1 - GetStrength());
    };
    drive(body->linear_velocity, mask, linear_target);
    // The division brings the angular bits down to the low three that `ReplaceComponents` reads.
    drive(body->angular_velocity, mask / AngularX, angular_target);
}

TauPositionConstraint::TauPositionConstraint(Tau& owning_world, TauItem* anchor_body, TauItem* target_body,
                                             const nVector* on_anchor, const nVector* on_target,
                                             std::uint32_t free_axes)
    : TauConstraint(owning_world, Type::Position), dof(free_axes)
{
    Connect(anchor_body, target_body, on_anchor, on_target);
}

void TauPositionConstraint::Transform(bool recompute_hooks)
{
    Prepare(GetAnchor() || GetTarget(), recompute_hooks);
}

void TauPositionConstraint::Process()
{
    if (effective_mass == 0)
        return;

    const nVector expected = RelativeMotion() + (target_hook_world - anchor_hook_world);
    const TauItem* frame = GetAnchor();
    // Zeroing the free axes leaves the impulse no part along them. They are the anchor's axes, or
    // the world's without an anchor.
    Correct(frame ? ReplaceComponents(expected, dof, {}, frame->orientation_matrix)
                  : ReplaceComponents(expected, dof, {}));
}

TauHingeConstraint::TauHingeConstraint(Tau& owning_world, TauItem* anchor_body, TauItem* target_body,
                                       const nVector* on_anchor, const nVector* on_target, const nVector* hinge_axis)
    : TauConstraint(owning_world, Type::Hinge)
{
    Connect(anchor_body, target_body, on_anchor, on_target);
    if (hinge_axis)
        axis = *hinge_axis;
}

void TauHingeConstraint::SetAnchor(TauItem* body)
{
    // The pins use their own body pointers and links, so they have to change along with the
    // hinge's.
    first_pin.SetAnchor(body);
    second_pin.SetAnchor(body);
    TauConstraint::SetAnchor(body);
}

void TauHingeConstraint::SetTarget(TauItem* body)
{
    first_pin.SetTarget(body);
    second_pin.SetTarget(body);
    TauConstraint::SetTarget(body);
}

void TauHingeConstraint::SetStrength(float value)
{
    first_pin.SetStrength(value);
    second_pin.SetStrength(value);
    TauConstraint::SetStrength(value);
}

void TauHingeConstraint::Transform(bool /*recompute_hooks*/)
{
    if (!enable || !GetTarget())
        return;

    // The pins sit at the target's hook plus and minus `axis`. With both held, the target can
    // still turn about the line through them.
    PlacePin(first_pin, axis);
    PlacePin(second_pin, axis.Reverse());
}

void TauHingeConstraint::PlacePin(TauDistanceConstraint& pin, const nVector& end)
{
    const TauItem* frame = GetAnchor();
    const nVector& origin = GetTarget()->position;
    // With an anchor, both of the pin's hooks are measured from the target's origin, so what
    // separates them is a difference of orientation between the bodies, not their distance.
    pin.anchor_hook_world = frame ? (target_hook + end) * (frame->orientation_matrix * anchor_rotation) + origin
                                  : origin + anchor_hook + end;
    pin.target_hook_world = HookInWorld(GetTarget(), target_hook + end);
    // False keeps the world hooks just written, which would otherwise be computed anew from the
    // pin's own hooks.
    pin.Transform(false);
}

void TauHingeConstraint::Process()
{
    if (!enable || !GetTarget())
        return;

    // The second pin already works with the velocities that the first has changed.
    first_pin.Process();
    second_pin.Process();
}
