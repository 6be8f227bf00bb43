#pragma once

// Everything that the GX calls set, as plain values. Nothing reaches the host until something is drawn.

#include "platform/gx/gx_types.h"

#include <array>
#include <cstdint>

namespace gx {

constexpr int channel_count = 2;
constexpr int matrix_slot_count = 2;
constexpr int frame_buffer_width = 640;
constexpr int frame_buffer_height = 528;
constexpr GXColor white{255, 255, 255, 255};

struct ChannelControl {
    bool lit = false;
    GXColorSrc color_source = GX_SRC_VTX;
    GXColorSrc alpha_source = GX_SRC_VTX;

    bool operator==(const ChannelControl&) const = default;
};

struct TexGen {
    GXTexGenType type = GX_TG_MTX2x4;
    GXTexGenSrc source = GX_TG_TEX0;
    GXTexMtx matrix = GX_IDENTITY;

    bool operator==(const TexGen&) const = default;
};

struct TevStage {
    GXTexCoordID coordinate = GX_TEXCOORD_NULL;
    GXTexMapID map = GX_TEXMAP_NULL;
    GXChannelID channel = GX_COLOR0A0;
    GXTevRegID color_output = GX_TEVPREV;
    std::array<GXTevColorArg, 4> color{GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC};
    std::array<GXTevAlphaArg, 4> alpha{GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA};

    bool operator==(const TevStage&) const = default;
};

/// What decides the text of a shader.
struct Shading {
    std::uint8_t active_channels = 1;
    std::uint8_t active_tex_gens = 0;
    std::uint8_t active_stages = 1;
    GXCompare alpha_compare = GX_ALWAYS;
    GXFogType fog = GX_FOG_NONE;
    std::array<ChannelControl, channel_count> channels;
    std::array<TexGen, GX_MAX_TEXCOORD> tex_gens;
    std::array<TevStage, GX_MAX_TEVSTAGE> stages;

    bool operator==(const Shading&) const = default;
};

using Row = std::array<float, 4>;
using Matrix = std::array<Row, 3>;
constexpr Matrix identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};

/// Red, green, blue and alpha from 0 to 1.
inline Row ToRow(GXColor color)
{
    return {color.r / 255.f, color.g / 255.f, color.b / 255.f, color.a / 255.f};
}

/// Clip x is `x_scale` x plus `x_offset` times z (in perspective) or 1; likewise y. Clip z is `z_scale` z + `z_offset`.
struct Projection {
    GXProjectionType type = GX_ORTHOGRAPHIC;
    float x_scale = 1, x_offset = 0;
    float y_scale = 1, y_offset = 0;
    float z_scale = 1, z_offset = 0;

    bool operator==(const Projection&) const = default;
};

/// What a shader reads as uniforms.
struct Constants {
    Projection projection;
    int matrix_slot = 0;
    std::array<Matrix, matrix_slot_count> position_matrices{identity, identity};
    std::array<Matrix, matrix_slot_count> normal_matrices{identity, identity};
    std::array<Row, 2 * GX_MAX_TEXMTX> texture_matrices{}; ///< Two rows each.
    std::array<Row, 2 * GX_MAX_LIGHTS> lights{};           ///< Position and colour of each.
    std::array<std::uint8_t, channel_count> light_masks{};
    std::array<GXColor, channel_count> ambient_colors{};
    std::array<GXColor, channel_count> material_colors{white, white};
    std::array<GXColor, GX_MAX_TEVREG> registers{};
    std::uint8_t alpha_reference = 0;
    GXColor fog_color;
    float fog_start = 0, fog_end = 0;

    bool operator==(const Constants&) const = default;
};

struct Rectangle {
    int left = 0, top = 0;
    int width = frame_buffer_width, height = frame_buffer_height;

    bool operator==(const Rectangle&) const = default;
};

/// What the host's fixed-function units do.
struct Raster {
    Rectangle viewport;
    Rectangle scissor;
    float near_depth = 0, far_depth = 1;
    GXCullMode cull = GX_CULL_BACK;
    bool depth_test = true;
    GXCompare depth_compare = GX_LEQUAL;
    bool depth_update = true;
    GXBlendMode blend = GX_BM_NONE;
    GXBlendFactor source_factor = GX_BL_SRCALPHA;
    GXBlendFactor destination_factor = GX_BL_INVSRCALPHA;
    bool color_update = true;

    bool operator==(const Raster&) const = default;
};

/// All that decides how triangles look. Primitives drawn with equal states share one draw of the host's.
struct DrawState {
    Raster raster;
    Shading shading;
    Constants constants;
    std::array<GXTexObj, GX_MAX_TEXMAP> maps;

    bool operator==(const DrawState&) const = default;
};

struct AttributeFormat {
    GXCompCnt components = GX_POS_XYZ;
    GXCompType type = GX_F32;
    std::uint8_t fraction_bits = 0;

    bool operator==(const AttributeFormat&) const = default;
};

struct VertexArray {
    const std::uint8_t* base = nullptr;
    int stride = 0;

    bool operator==(const VertexArray&) const = default;
};

using VertexDescriptor = std::array<GXAttrType, GX_VA_MAX_ATTR>;
using VertexFormat = std::array<AttributeFormat, GX_VA_MAX_ATTR>;
using VertexArrays = std::array<VertexArray, GX_VA_MAX_ATTR>;

struct DisplayCopy {
    int width = frame_buffer_width;
    int height = 480;
    GXColor clear_color;
    std::uint32_t clear_depth = GX_MAX_Z24;
};

struct State {
    DrawState draw;
    VertexDescriptor descriptor{};
    std::array<VertexFormat, GX_MAX_VTXFMT> formats;
    VertexArrays arrays;
    DisplayCopy copy;
};

/// The console's own libraries may copy this, draw, and put it back, so as to leave nothing behind.
extern State state;

} // namespace gx
