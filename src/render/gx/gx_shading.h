#pragma once

#include "platform/gx/gx_types.h"

#include <cstdint>

class nMaterial;
class nTexture;

/// The light that falls on a material.
struct nWiiGXLighting {
    GXColor ambient;                   ///< The scene's, with the material's response and its own glow.
    std::uint8_t mask = GX_LIGHT_NULL; ///< A bit per loaded light.
    const nTexture* toon_ramp = nullptr;
};

/// Sets the colour channels, texture coordinates and TEV stages that draw a material. A pixel's alpha is that of
/// `GX_TEVREG0`, which the caller sets to the item's, times that of the opacity texture.
void SetupMaterialShading(const nMaterial& material, const nWiiGXLighting& lighting);
