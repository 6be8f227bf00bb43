/*
 * Fills a geometry's material slots and passes flags between the two: SetupMaterials marks the
 * materials of a skinned geometry, and UpdateRenderWord derives the geometry's `render_word` from
 * its materials.
 */
#include "engine/geometry/geometry.h"

#include "engine/material/material.h"
#include "foundation/system/log.h"

// Without `create` the slots hold null until the caller fills them; earlier materials are dropped
// either way.
bool nGeometry::AllocateMaterials(unsigned count, bool create)
{
    materials.assign(count, nullptr);
    if (create)
        for (auto& material : materials)
            material = std::make_shared<nMaterial>(engine);
    return true;
}

nMaterial* nGeometry::GetMaterial(const char* material_name) const
{
    const nString wanted(material_name);
    for (const auto& material : materials)
        if (material->name == wanted)
            return material.get();

    LOG_WARNING << "Could not find material '" << wanted << "' in geometry '" << name << "'.";
    return nullptr;
}

void nGeometry::SetupMaterials()
{
    for (const auto& material : materials) {
        if (!material)
            continue;
        // Set before Setup, so that the material is set up with the flag in place.
        if (HasSkin())
            material->render_word |= nMaterial::Skinned;
        material->Setup();
    }
}

void nGeometry::UpdateRenderWord()
{
    render_word = 0;
    for (const auto& material : materials) {
        const std::uint32_t word = material ? material->render_word : 0;
        material_flags |= word;
        if (word & nMaterial::SoftBody)
            soft = false;
        // One smoothing material that is not shadeless is enough to set Lit for the whole
        // geometry.
        if ((word & nMaterial::Smoothing) && !(word & nMaterial::Shadeless))
            render_word |= Lit;
        if (word & nMaterial::NormalMapTangent)
            render_word |= UseTangent;
    }
    if (material_flags & nMaterial::ForceVertexNormal)
        render_word |= Lit;
}
