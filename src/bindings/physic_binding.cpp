/*
 * Lets scripts tie the bodies of two items together with constraints and tune them. A script names
 * items, and BodyOf turns each into the body that the physics works on, with null standing for the
 * world. PositionConstraintNew hands the new constraint to the scene's physics world, so scripts
 * hold a handle that owns nothing. The hook positions in world space are results of a simulation
 * step and are read as plain fields.
 */
#include "bindings/areas.h"
#include "bindings/handles.h"
#include "bindings/toolkit.h"
#include "scene/scene.h"

namespace {

// The address of a member of a null item would not be null, so the test is what lets a null item
// mean the world.
TauItem* BodyOf(nMItem* item)
{
    return item ? &item->body : nullptr;
}

TauConstraint* NewPositionConstraint(nScene& scene, nMItem* anchor, nMItem* target, nVector on_anchor,
                                     nVector on_target)
{
    on_anchor = Point(on_anchor);
    on_target = Point(on_target);
    Tau& world = scene.GetPhysicInterface();
    // The hooks are passed as addresses of this function's own parameters, which are valid only
    // until it returns. The unique_ptr moves into the world, which owns the constraint from here
    // on.
    return world.AddConstraint(
        std::make_unique<TauPositionConstraint>(world, BodyOf(anchor), BodyOf(target), &on_anchor, &on_target));
}

float GetHookDistance(const TauConstraint& constraint)
{
    // Works on the world positions left by the last step, so a hook that was just moved does not
    // count yet. Hooks at (0, 0, 0) and (3, 4, 0) give 5.
    return nVector::Dist(constraint.anchor_hook_world, constraint.target_hook_world);
}

void BindEnds(ScriptApi& api)
{
    api.Function("ConstraintSetAnchorItem", ".uu", "Ties the anchor's side to an item; a null item is the world.",
                 [](TauConstraint& constraint, nMItem* item) { constraint.SetAnchor(BodyOf(item)); });
    api.Function("ConstraintSetTargetItem", ".uu", "Ties the target's side to an item; a null item is the world.",
                 [](TauConstraint& constraint, nMItem* item) { constraint.SetTarget(BodyOf(item)); });
    api.Function("ConstraintSetAnchorHook", ".ux", "Sets the point it holds on the anchor, in that one's frame.",
                 &TauConstraint::SetAnchorHook);
    api.Function("ConstraintSetTargetHook", ".ux", "Sets the point it holds on the target, in that one's frame.",
                 &TauConstraint::SetTargetHook);
    api.Function("ConstraintGetAnchorHookWorld", ".u", "The anchor's hook in the world, as of the last step.",
                 Getter(&TauConstraint::anchor_hook_world));
    api.Function("ConstraintGetTargetHookWorld", ".u", "The target's hook in the world, as of the last step.",
                 Getter(&TauConstraint::target_hook_world));
    // A null constraint gives 0.1 and not 0, so it does not read as two hooks that meet exactly.
    api.Function("ConstraintGetCurrentHookDistance", ".u", "How far apart the hooks were at the last step.",
                 GetHookDistance, IfNull(0.1f));
}

void BindTuning(ScriptApi& api)
{
    api.Function("ConstraintEnable", ".ub", "Switches the constraint on or off.", Setter(&TauConstraint::enable));
    api.Function("ConstraintSetStrength", ".uf", "Sets how hard it pulls; 1 is normal.", &TauConstraint::SetStrength);
    // The angles become a matrix once, here, and the constraint keeps the matrix.
    api.Function(
        "ConstraintSetAnchorRotation", ".ux", "Turns a hinge's frame on the anchor, by Euler angles.",
        [](TauConstraint& constraint, nVector angles) { constraint.anchor_rotation = nMatrix3::FromEuler(angles); });
    api.Function("ConstraintSetMaximumErrorCorrection", ".uf", "Limits a distance constraint's pull, if above 0.",
                 Setter(&TauConstraint::max_error_correction));
    // Only the direction counts: (0, 3, 4) is stored as (0, 0.6, 0.8). Storing it does not make
    // the constraint use it; ConstraintUseCorrectionVector switches that on.
    api.Function(
        "ConstraintSetCorrectionVector", ".ux", "Sets the direction that a distance constraint can be held to.",
        [](TauConstraint& constraint, nVector direction) { constraint.correction_vector = direction.Normalize(); });
    api.Function("ConstraintUseCorrectionVector", ".ub", "Has a distance constraint act along that direction only.",
                 Setter(&TauConstraint::use_correction_vector));
}

} // namespace

void RegisterPhysicBinding(ScriptApi& api)
{
    api.BeginArea("Physics");
    api.Function("PositionConstraintNew", ".uuuxx",
                 "Pulls two hooks together: scene, anchor, target, a hook on each. The scene owns the constraint.",
                 NewPositionConstraint);
    BindEnds(api);
    BindTuning(api);

    api.Constant("PhysicModeNone", TauItem::Mode::None);
    api.Constant("PhysicModeSoftBody", TauItem::Mode::Soft);
    api.Constant("PhysicModeRigidBody", TauItem::Mode::Rigid);
}
