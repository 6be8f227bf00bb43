#pragma once

#include "engine/geometry/geometry.h"
#include "engine/resource/texture.h"
#include "foundation/core/convert.h"
#include "render/gx/gx_renderer.h"

/// The toon ramp's file. A cooked texture whose name holds it never repeats.
constexpr const char* toon_ramp_file = "toon.tga";

struct nWiiGXRenderer::GX_TextureData final : nRendererData {
    GXTexObj object;
    WiiMEM2Array<std::uint8_t> pixels; ///< Tiled RGBA8; null for a cooked texture.
    WiiMEM2Array<std::uint8_t> file;   ///< The whole TPL file; null for an uploaded texture.
    bool update_queued = false;
};

struct nWiiGXRenderer::GX_MaterialData final : nRendererData {
    std::array<GXVtxDescList, GX_MAX_VTXDESCLIST_SZ> descriptor;
    bool has_colors = false;
    std::array<bool, nUVMapCount> has_uv_set{};
};

struct nWiiGXRenderer::GX_DisplayList {
    WiiMEM2Array<std::uint8_t> buffer;
    std::size_t size = 0;
    unsigned polygon_count = 0;
};

struct nWiiGXRenderer::GX_GeometryData final : nRendererData {
    std::vector<GX_DisplayList> lists; ///< One per material.
    WiiMEM2Array<Vec> positions;       ///< What the lists index.
    std::vector<nVector> bind_pose;    ///< Empty without a skin.
};

/// Each is null for a resource that is not set up.
inline nWiiGXRenderer::GX_TextureData* GXDataOf(const nTexture* texture)
{
    return texture ? static_cast<nWiiGXRenderer::GX_TextureData*>(texture->renderer_data.get()) : nullptr;
}

inline nWiiGXRenderer::GX_MaterialData* GXDataOf(const nMaterial* material)
{
    return material ? static_cast<nWiiGXRenderer::GX_MaterialData*>(material->renderer_data.get()) : nullptr;
}

inline nWiiGXRenderer::GX_GeometryData* GXDataOf(const nGeometry* geometry)
{
    return geometry ? static_cast<nWiiGXRenderer::GX_GeometryData*>(geometry->renderer_data.get()) : nullptr;
}

/// 0..1 as 0..255, clamped and truncated.
inline std::uint8_t ToColorByte(float component)
{
    return ToInteger<std::uint8_t>(255 * component);
}

inline GXColor ToGXColor(const nColor& color)
{
    return {ToColorByte(color.r), ToColorByte(color.g), ToColorByte(color.b), ToColorByte(color.a)};
}
