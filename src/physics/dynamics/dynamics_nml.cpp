/*
 * Reads and writes bodies, constraints and the settings of the world as tags. The tag of a
 * constraint holds the fields of its kind and, nested in it, the `<Constraint>` of the base, so
 * both directions go through a shared helper and then the base's own method. `Tau` creates the
 * constraints it finds and hands them to the world. Bodies appear in constraints merely as UIDs,
 * which are looked up during reading, so the resolver must be able to find them by then.
 */
#include "foundation/nml/fields.h"
#include "foundation/system/log.h"
#include "foundation/system/system.h"
#include "physics/body_owner.h"
#include "physics/dynamics/world.h"

namespace {

// These names are what files contain, so renaming one makes existing files lose that setting.
constexpr nNamedFlag mode_names[] = {
    {"Rigid", static_cast<std::uint32_t>(TauItem::Mode::Rigid)},
    {"Soft", static_cast<std::uint32_t>(TauItem::Mode::Soft)},
};

constexpr nNamedFlag flag_names[] = {
    {"NoGravity", TauItem::NoGravity},
    {"NoForceField", TauItem::NoForceField},
    {"Mobile", TauItem::Mobile},
    {"Ghost", TauItem::Ghost},
};

/// A word of bits, which a tag of another type leaves as it is.
auto Bits(std::uint32_t& word)
{
    // Holds a reference, so `word` must outlive the reading.
    return [&word](const nMetaTag& tag) {
        if (tag.GetType() == nMetaTag::Type::Int)
            word = static_cast<std::uint32_t>(tag.GetInt());
    };
}

/// A tag of another type reads as a negative number, and so names no body.
TauItem* FindBody(const nMetaTag& uid, const TauBodyResolver& find_body)
{
    // Negative numbers never reach the resolver. A null result puts the world on that side of the
    // constraint.
    return uid.GetInt() >= 0 ? find_body(uid.GetInt()) : nullptr;
}

void WarnOfUnexpectedTag(const nMetaTag& child, const nMetaTag& parent)
{
    LOG_WARNING << "Unexpected <" << child.name << "> sub-tag in <" << parent.name << ">.";
}

bool ReadConstraintTag(nMetaFile& file, const nMetaTag& tag, const char* expected,
                       std::initializer_list<nMetaField> fields)
{
    // Checked before anything is read, so a foreign tag changes nothing.
    if (tag.name != expected)
        return false;

    // An unknown child is logged and does not make the reading fail. Fields that the tag lacks
    // keep their values.
    ReadFields(file, tag, fields, [&](const nMetaTag& child) { WarnOfUnexpectedTag(child, tag); });
    return true;
}

/// A kind's tag: the fields that `write_own` writes, then the `<Constraint>` of the base.
template <class WriteOwn>
std::unique_ptr<nMetaTag> WriteConstraintTag(nMetaFile& file, const TauConstraint& constraint, const char* name,
                                             WriteOwn write_own)
{
    nMetaWriter out(file, name);
    write_own(out);
    // The qualified name bypasses the virtual call. Without it the kind's own `AsMetaTag` would
    // run again and recurse without end.
    out.Add(constraint.TauConstraint::AsMetaTag(file));
    return out.Finish();
}

/// The child that every kind of constraint has.
nMetaField CommonPart(TauConstraint& constraint, const TauBodyResolver& find_body)
{
    // Qualified here too: the override of the kind would reject a tag called `Constraint`.
    return {"Constraint", [&](nMetaFile& file, const nMetaTag& child) {
                constraint.TauConstraint::FromMetaTag(file, child, find_body);
            }};
}

} // namespace

bool TauItem::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    if (tag.name != "TauItem")
        return false;

    // What is reset here does not carry over from the body's earlier state when its tag is
    // missing. The other fields do keep their values. `mode` is an enumeration, so its bits are
    // collected in an integer first.
    std::int32_t mode_bits = 0;
    flags = {};
    mass = default_mass;
    gravity_scale = 1;
    ReadFields(file, tag,
               {
                   {"Mode", Flags(mode_bits, mode_names)},
                   {"Flag", Flags(flags.word, flag_names)},
                   {"Mass", mass},
                   {"ITensor", local_inverse_inertia},
                   {"Pivot", pivot},
                   {"LinearThreshold", linear_threshold},
                   {"AngularThreshold", angular_threshold},
                   {"LinearDamping", linear_damping},
                   {"AngularDamping", angular_damping},
                   {"GravityScale", gravity_scale},
               });
    mode = static_cast<Mode>(mode_bits);
    return true;
}

std::unique_ptr<nMetaTag> TauItem::AsMetaTag(nMetaFile& file) const
{
    nMetaWriter out(file, "TauItem");
    out.WriteFlags("Mode", static_cast<std::uint32_t>(mode), mode_names);
    out.WriteFlags("Flag", flags.word, flag_names);
    // Left out at the default, which `FromMetaTag` restores before it reads.
    out.WriteUnless("Mass", mass, default_mass);
    out.Write("ITensor", local_inverse_inertia);
    out.Write("Pivot", pivot);
    out.Write("LinearThreshold", linear_threshold);
    out.Write("AngularThreshold", angular_threshold);
    out.Write("LinearDamping", linear_damping);
    out.Write("AngularDamping", angular_damping);
    out.Write("GravityScale", gravity_scale);
    return out.Finish();
}

bool TauConstraint::FromMetaTag(nMetaFile& file, const nMetaTag& tag, const TauBodyResolver& find_body)
{
    if (tag.name != "Constraint")
        return false;

    // The presence of `<Enable>` is its value, so a missing one must mean false. This comes after
    // the check of the name, so that a foreign tag does not disable the constraint.
    enable = false;
    // The setters called here are virtual, so a hinge runs its own versions even though this
    // method was called by its qualified name.
    return ReadConstraintTag(file, tag, "Constraint",
                             {
                                 {"Id", name},
                                 {"Enable", Presence(enable)},
                                 {"Strength", [&](const nMetaTag& child) { SetStrength(child.GetFloat()); }},
                                 {"MaxErrorCorrection", max_error_correction},
                                 {"Anchor", [&](const nMetaTag& child) { SetAnchor(FindBody(child, find_body)); }},
                                 {"AnchorHook", anchor_hook},
                                 {"Target", [&](const nMetaTag& child) { SetTarget(FindBody(child, find_body)); }},
                                 {"TargetHook", target_hook},
                             });
}

std::unique_ptr<nMetaTag> TauConstraint::AsMetaTag(nMetaFile& file) const
{
    nMetaWriter out(file, "Constraint");
    out.Write("Id", name);
    out.WritePresence("Enable", enable);
    out.Write("Strength", strength);
    out.Write("MaxErrorCorrection", max_error_correction);
    // A side without a body gets no tag. Its hook is written all the same, being a point in the
    // world then.
    if (anchor)
        out.Write("Anchor", anchor->owner->GetUid());
    out.Write("AnchorHook", anchor_hook);
    if (target)
        out.Write("Target", target->owner->GetUid());
    out.Write("TargetHook", target_hook);
    return out.Finish();
}

bool TauDistanceConstraint::FromMetaTag(nMetaFile& file, const nMetaTag& tag, const TauBodyResolver& find_body)
{
    // Without `<Min>` or `<Max>` the bounds given to the constructor remain.
    return ReadConstraintTag(file, tag, "DistanceConstraint",
                             {{"Min", min}, {"Max", max}, CommonPart(*this, find_body)});
}

std::unique_ptr<nMetaTag> TauDistanceConstraint::AsMetaTag(nMetaFile& file) const
{
    return WriteConstraintTag(file, *this, "DistanceConstraint", [&](nMetaWriter& out) {
        out.Write("Min", min);
        out.Write("Max", max);
    });
}

bool TauVelocityConstraint::FromMetaTag(nMetaFile& file, const nMetaTag& tag, const TauBodyResolver& find_body)
{
    return ReadConstraintTag(file, tag, "VelocityConstraint", {{"Mask", Bits(mask)}, CommonPart(*this, find_body)});
}

std::unique_ptr<nMetaTag> TauVelocityConstraint::AsMetaTag(nMetaFile& file) const
{
    // The bits go out as one number: the three angular components are 0x08 + 0x10 + 0x20 = 56.
    return WriteConstraintTag(file, *this, "VelocityConstraint", [&](nMetaWriter& out) { out.Write("Mask", mask); });
}

bool TauPositionConstraint::FromMetaTag(nMetaFile& file, const nMetaTag& tag, const TauBodyResolver& find_body)
{
    return ReadConstraintTag(file, tag, "PositionConstraint", {{"Dof", Bits(dof)}, CommonPart(*this, find_body)});
}

std::unique_ptr<nMetaTag> TauPositionConstraint::AsMetaTag(nMetaFile& file) const
{
    // Likewise a single number: a target free along x and z has 0x1 + 0x4 = 5.
    return WriteConstraintTag(file, *this, "PositionConstraint", [&](nMetaWriter& out) { out.Write("Dof", dof); });
}

bool TauHingeConstraint::FromMetaTag(nMetaFile& file, const nMetaTag& tag, const TauBodyResolver& find_body)
{
    return ReadConstraintTag(file, tag, "HingeConstraint", {{"Axis", axis}, CommonPart(*this, find_body)});
}

std::unique_ptr<nMetaTag> TauHingeConstraint::AsMetaTag(nMetaFile& file) const
{
    // The two pins get no tags of their own; of the hinge's own members just the axis is written.
    return WriteConstraintTag(file, *this, "HingeConstraint", [&](nMetaWriter& out) { out.Write("Axis", axis); });
}

bool Tau::FromMetaTag(nMetaFile& file, const nMetaTag& tag, const TauBodyResolver& find_body,
                      const TauConstraintNotice& on_added)
{
    // A wrong root is refused before any setting changes.
    if (tag.name != "Tau") {
        LOG_ERROR << "could not parse physic system. Root tag id is incorrect (" << tag.name << ").";
        return false;
    }

    nSystemScope area(Area::Physics);
    // One number for both solvers. If the contact count is refused, the constraint count stays as
    // it is too.
    const auto set_both_counts = [&](const nMetaTag& child) {
        if (SetContactIteration(child.GetInt()))
            SetConstraintIteration(child.GetInt());
    };
    // Makes a reader for one kind of constraint. The empty `type_identity` argument carries the
    // type, which lets one lambda serve all four kinds.
    const auto add = [&]<class Kind>(std::type_identity<Kind>) {
        return [&](const nMetaTag& child) {
            // The world owns the constraint from here on, and the pointer merely refers to it. It
            // joins the world before its tag is read.
            TauConstraint* constraint = AddConstraint(std::make_unique<Kind>(*this));
            constraint->FromMetaTag(file, child, find_body);
            // Called after reading, so that the receiver finds the name, the bodies and the
            // strength in place. The notice may be empty.
            if (on_added)
                on_added(*constraint);
        };
    };
    // Constraints are added to those the world already has; nothing is cleared first. Unlike in a
    // constraint's tag, unknown children pass without a warning.
    ReadFields(file, tag,
               {
                   {"IterationCount", set_both_counts},
                   {"ContactIteration", [&](const nMetaTag& child) { SetContactIteration(child.GetInt()); }},
                   {"ConstraintIteration", [&](const nMetaTag& child) { SetConstraintIteration(child.GetInt()); }},
                   {"SleepDelay", sleep_delay},
                   {"Frequency", [&](const nMetaTag& child) { SetFrequency(child.GetFloat()); }},
                   {"DistanceConstraint", add(std::type_identity<TauDistanceConstraint>())},
                   {"PositionConstraint", add(std::type_identity<TauPositionConstraint>())},
                   {"HingeConstraint", add(std::type_identity<TauHingeConstraint>())},
                   {"VelocityConstraint", add(std::type_identity<TauVelocityConstraint>())},
               },
               IgnoreTag);
    return true;
}

std::unique_ptr<nMetaTag> Tau::AsMetaTag(nMetaFile& file) const
{
    nMetaWriter out(file, "Tau");
    out.Write("ContactIteration", contact_iteration);
    out.Write("ConstraintIteration", constraint_iteration);
    out.Write("SleepDelay", sleep_delay);
    out.Write("Frequency", frequency);
    // The virtual call writes the outer tag of the kind, whose name selects the class to create on
    // reading.
    for (const TauConstraint* constraint : constraints.Each<TauConstraint>())
        out.Add(constraint->AsMetaTag(file));
    return out.Finish();
}
