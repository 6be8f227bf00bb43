/*
 * Reads and writes the collision settings, items and shapes as tags. Reading an item resets it,
 * drops its shapes and makes a new one for each child of the shape list; a shape may in turn load
 * its mesh by name through the engine of the item's owner. The pose of an item is not stored, so
 * it has to be synchronised after reading.
 */
#include "engine/engine.h"
#include "engine/geometry/geometry.h"
#include "foundation/nml/fields.h"
#include "foundation/system/log.h"
#include "physics/body_owner.h"
#include "physics/collision/collision_world.h"

namespace {

// Both mesh names read as the same type. `None` has no entry; a name that is not found here reads
// as `None`.
constexpr ntNamedValue<GColShape::Type> type_names[] = {
    {"Mesh", GColShape::Type::Mesh},
    {"Polymesh", GColShape::Type::Mesh},
    {"Sphere", GColShape::Type::Sphere},
    {"Cuboid", GColShape::Type::Cuboid},
};

} // namespace

bool GCollide::FromMetaTag(nMetaFile& file, const nMetaTag& tag, bool read_settings)
{
    // Checked even when the settings are not wanted, so a wrong tag fails either way.
    if (tag.name != "GCollide") {
        LOG_ERROR << "could not parse collision system. Root tag id is incorrect (" << tag.name << ").";
        return false;
    }
    if (!read_settings)
        return true;

    int size = 0;
    // Set first, so that a tag without the field does not keep an earlier setting.
    use_sap = true;
    ReadFields(file, tag, {{"UseSAP", use_sap}, {"SAPSize", size}}, IgnoreTag);
    // Testing the sign before the cast keeps -1 from turning into a capacity of 4294967295. With
    // zero, or no size at all, the capacity stays as it was.
    if (use_sap && size > 0)
        SAP_Allocate(static_cast<unsigned>(size));
    return true;
}

std::unique_ptr<nMetaTag> GCollide::AsMetaTag(nMetaFile& file) const
{
    nMetaWriter out(file, "GCollide");
    out.Write("UseSAP", use_sap);
    // The reader ignores the size when the flag is off, so it is written only with the flag on.
    if (use_sap)
        out.Write("SAPSize", sap_capacity);
    return out.Finish();
}

bool GColItem::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    if (tag.name != "GColItem")
        return false;

    // Has to come before the fields are read: it clears `active`, which the tag may set again.
    // Masks that the tag leaves out end up at the default.
    Reset();
    self_mask = mask = default_mask;
    shapes.DeleteAll();
    ReadFields(file, tag,
               {
                   {"Active", Presence(active)},
                   {"SelfMask", self_mask},
                   {"Mask", mask},
                   {"Shapes", [&](const nMetaTag& list) { ReadShapes(file, list); }},
               });
    return true;
}

void GColItem::ReadShapes(nMetaFile& file, const nMetaTag& list)
{
    // The shape is created first and then filled. A child with another tag name makes the read
    // fail, and its shape is destroyed again.
    for (const nMetaTag& child : list.Children(&file))
        if (GColShape* shape = AddShape(); !shape->FromMetaTag(file, child))
            RemoveShape(shape);
}

std::unique_ptr<nMetaTag> GColItem::AsMetaTag(nMetaFile& file) const
{
    nMetaWriter out(file, "GColItem");
    out.WritePresence("Active", active);
    out.Write("SelfMask", self_mask);
    out.Write("Mask", mask);
    if (!shapes.IsEmpty()) {
        nMetaWriter list = out.List("Shapes");
        for (const GColShape* shape : GetShapes())
            list.Add(shape->AsMetaTag(file));
    }
    return out.Finish();
}

bool GColShape::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    if (tag.name != "GColShape")
        return false;

    // These two do not survive from before: a tag without them gives an inactive shape of type
    // `None`. The other fields have no such reset here.
    active = false;
    type = Type::None;
    const auto read_type = [&](const nMetaTag& child) {
        type = FindNamedValue(type_names, child.GetString()).value_or(Type::None);
    };
    // A radius of 2 is kept as dimensions (2, 2, 2). Scale, radius and dimensions share this one
    // member, so each overwrites the others.
    const auto read_radius = [&](const nMetaTag& child) { dimensions = nVector(1, 1, 1) * child.GetFloat(); };
    const auto read_mesh = [&](const nMetaTag& child) { LoadMesh(child.GetString()); };
    ReadFields(file, tag,
               {
                   {"Active", Presence(active)},
                   {"Type", read_type},
                   {"Position", position},
                   {"Orientation", orientation},
                   {"Scale", dimensions},
                   {"Radius", read_radius},
                   {"Dimensions", dimensions},
                   {"Polymesh", read_mesh},
                   {"Mesh", read_mesh},
                   {"Mass", mass},
                   {"StaticFriction", static_friction},
                   {"DynamicFriction", dynamic_friction},
                   {"AnisotropicFriction", IgnoreTag},
                   {"VStaticFriction", IgnoreTag},
                   {"VDynamicFriction", IgnoreTag},
                   {"Restitution", restitution},
               });
    return true;
}

void GColShape::LoadMesh(const char* name)
{
    // A copy of its own that is never set up: one that is drawn may have given its mesh up to the renderer.
    constexpr bool share = false, keep_in_set = true, defer_setup = true;
    const BodyOwner* item_owner = owner->GetMItem();
    // An item without an owner has no engine to load from and gets no geometry. A shape left
    // without a tree becomes `None`; a successful load does not set the type, which comes from its
    // own field.
    SetGeometry(item_owner ? item_owner->GetEngine().LoadGeometry(name, share, keep_in_set, defer_setup) : nullptr);
    if (!GetMeshTree())
        type = Type::None;
}

std::unique_ptr<nMetaTag> GColShape::AsMetaTag(nMetaFile& file) const
{
    nMetaWriter out(file, "GColShape");
    out.WritePresence("Active", active);
    out.WriteNamed("Type", type, type_names);
    out.Write("Position", position);
    out.Write("Orientation", orientation);
    // The tree is tested before the geometry's name is used. A mesh shape without one is written
    // without a mesh name.
    if (type == Type::Mesh && GetMeshTree())
        out.Write("Mesh", geometry->name);
    else if (type == Type::Sphere)
        out.Write("Radius", GetRadius());
    else if (type == Type::Cuboid)
        out.Write("Dimensions", dimensions);
    // Left out at the default value, so a reader has to start from a shape that already has that
    // mass.
    out.WriteUnless("Mass", mass, default_mass);
    out.Write("StaticFriction", static_friction);
    out.Write("DynamicFriction", dynamic_friction);
    out.Write("Restitution", restitution);
    return out.Finish();
}
