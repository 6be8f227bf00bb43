/*
 * Reads and writes the collision values of a surface, leaving some of them out of the file when
 * they equal the defaults.
 */
#include "engine/material/physic_material.h"

#include "foundation/nml/fields.h"

bool nPhysicMaterial::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    if (tag.name != "PhysicMaterial")
        return false;

    ReadFields(file, tag,
               {
                   {"Mass", mass},
                   {"StaticFriction", static_friction},
                   {"DynamicFriction", dynamic_friction},
                   {"Restitution", restitution},
                   {"Damping", damping},
                   {"Stiffness", stiffness},
                   {"Torsion", [&](const nMetaTag& child) { torsion = child.GetBool() ? 1.0f : 0.0f; }},
               },
               IgnoreTag);
    return true;
}

std::unique_ptr<nMetaTag> nPhysicMaterial::AsMetaTag(nMetaFile& file) const
{
    // Takes the defaults from the member initialisers. Changing one there also changes what a file
    // that leaves the value out means to a fresh object.
    constexpr nPhysicMaterial defaults;
    nMetaWriter out(file, "PhysicMaterial");
    out.WriteUnless("Mass", mass, defaults.mass);
    // Both frictions and the restitution are written even at their defaults: a static friction of
    // 0.75 is stored, while a damping of 0.99 is not.
    out.Write("StaticFriction", static_friction);
    out.Write("DynamicFriction", dynamic_friction);
    out.Write("Restitution", restitution);
    out.WriteUnless("Damping", damping, defaults.damping);
    out.WriteUnless("Stiffness", stiffness, defaults.stiffness);
    out.WriteUnless("Torsion", torsion, defaults.torsion);
    return out.Finish();
}
