/*
 * Records what the GX setters are given in one global `State`, converted and clamped to the form
 * in which drawing reads it. What affects the look of triangles goes to `DrawState`, split into
 * shader text, uniforms and fixed-function settings; vertex layout, arrays and copy settings lie
 * beside it. Slot, stage, map and format numbers index the arrays unchecked, so callers must keep
 * them in range.
 */
#include "platform/gx/state.h"

#include "platform/gx/gx.h"
#include "platform/gx/texture_format.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace gx {

// Initialized at compile time, so static constructors elsewhere can already use it.
constinit State state;

} // namespace gx

namespace {

// These references stay valid when `GXInit` resets the state, because that assigns new values to
// the same object.
constinit gx::Shading& shading = gx::state.draw.shading;
constinit gx::Constants& constants = gx::state.draw.constants;
constinit gx::Raster& raster = gx::state.draw.raster;

gx::Row ToRow(const float row[4])
{
    return {row[0], row[1], row[2], row[3]};
}

gx::Matrix ToMatrix(const Mtx matrix)
{
    return {ToRow(matrix[0]), ToRow(matrix[1]), ToRow(matrix[2])};
}

int IndexOf(GXPosNrmMtx slot)
{
    // Slot numbers are `GX_PNMTX1` apart, so that slot gives 1 and the one before it 0.
    return slot / GX_PNMTX1;
}

int IndexOf(GXChannelID channel)
{
    // Colour, alpha and combined channels are numbered in pairs, so `GX_COLOR1`, `GX_ALPHA1` and
    // `GX_COLOR1A1` all give 1.
    return channel % gx::channel_count;
}

// True for combined channels as well, which also pass `NamesAlpha`.
bool NamesColor(GXChannelID channel)
{
    return channel != GX_ALPHA0 && channel != GX_ALPHA1;
}

bool NamesAlpha(GXChannelID channel)
{
    return channel != GX_COLOR0 && channel != GX_COLOR1;
}

// With a target of (10, 20, 30, 40) and a colour of (1, 2, 3, 4), `GX_COLOR0` gives (1, 2, 3, 40),
// `GX_ALPHA0` gives (10, 20, 30, 4), and `GX_COLOR0A0` replaces all four.
void SetHalves(GXColor& target, GXChannelID channel, GXColor color)
{
    if (NamesColor(channel))
        target = {color.r, color.g, color.b, target.a};
    if (NamesAlpha(channel))
        target.a = color.a;
}

/// Kept within what every host accepts for a rectangle.
int ToPixels(float value)
{
    constexpr float limit = 16384;
    // Limiting comes before rounding, so the conversion to int cannot overflow. `fmax` ignores a
    // NaN, which therefore ends up as -16384.
    return static_cast<int>(std::lround(std::fmin(std::fmax(value, -limit), limit)));
}

} // namespace

void GXClearVtxDesc()
{
    gx::state.descriptor.fill(GX_NONE);
}

void GXSetVtxDesc(GXAttr attribute, GXAttrType type)
{
    gx::state.descriptor[attribute] = type;
}

void GXSetVtxDescv(const GXVtxDescList* list)
{
    // Attributes that the list does not mention keep their type; `GXClearVtxDesc` is what removes
    // them.
    for (; list->attr != GX_VA_NULL; ++list)
        GXSetVtxDesc(list->attr, list->type);
}

// The list needs room for `GX_VA_MAX_ATTR` + 1 entries: one for each attribute, unused ones
// included, and a closing one.
void GXGetVtxDescv(GXVtxDescList* list)
{
    for (int i = 0; i < GX_VA_MAX_ATTR; ++i)
        list[i] = {static_cast<GXAttr>(i), gx::state.descriptor[i]};
    list[GX_VA_MAX_ATTR] = {};
}

void GXSetVtxAttrFmt(GXVtxFmt format, GXAttr attribute, GXCompCnt components, GXCompType type, int fraction_bits)
{
    // Counts from the next `GXBegin`, which copies the format; a primitive already begun keeps its
    // own.
    gx::state.formats[format][attribute] = {components, type, static_cast<std::uint8_t>(fraction_bits)};
}

void GXSetArray(GXAttr attribute, const void* base, int stride)
{
    // Only the address is kept, so the data must stay in place while anything drawn still refers
    // to it.
    gx::state.arrays[attribute] = {static_cast<const std::uint8_t*>(base), stride};
}

void GXSetProjection(const Mtx44 matrix, GXProjectionType type)
{
    // In perspective the offset is multiplied by z and so stands in the third column; otherwise it
    // is a plain shift, in the fourth. An orthographic view from 0 to 640 has an x scale of 2 /
    // 640 and an offset of -1.
    const int offset = type == GX_PERSPECTIVE ? 2 : 3;
    constants.projection = {type,         matrix[0][0], matrix[0][offset], matrix[1][1], matrix[1][offset],
                            matrix[2][2], matrix[2][3]};
}

void GXGetProjectionv(float* saved)
{
    const gx::Projection& p = constants.projection;
    // The order has to match `GXSetProjectionv`, which reads these values back; the type travels
    // as a float in front.
    const float values[GX_PROJECTION_SZ] = {
        static_cast<float>(p.type), p.x_scale, p.x_offset, p.y_scale, p.y_offset, p.z_scale, p.z_offset};
    std::copy_n(values, GX_PROJECTION_SZ, saved);
}

void GXSetProjectionv(const float* saved)
{
    const GXProjectionType type = saved[0] == 0 ? GX_PERSPECTIVE : GX_ORTHOGRAPHIC;
    constants.projection = {type, saved[1], saved[2], saved[3], saved[4], saved[5], saved[6]};
}

void GXLoadPosMtxImm(const Mtx matrix, GXPosNrmMtx slot)
{
    constants.position_matrices[IndexOf(slot)] = ToMatrix(matrix);
}

void GXLoadNrmMtxImm(const Mtx matrix, GXPosNrmMtx slot)
{
    constants.normal_matrices[IndexOf(slot)] = ToMatrix(matrix);
}

void GXSetCurrentMtx(GXPosNrmMtx slot)
{
    // Stores the number and not the matrix, so a matrix loaded into this slot later takes effect
    // too.
    constants.matrix_slot = IndexOf(slot);
}

void GXLoadTexMtxImm(const Mtx matrix, GXTexMtx slot, GXTexMtxType)
{
    // Only two rows are kept, whatever the type says: slot number 3 fills rows 6 and 7, and the
    // matrix's third row is dropped.
    for (int row = 0; row < 2; ++row)
        constants.texture_matrices[2 * slot + row] = ToRow(matrix[row]);
}

void GXSetViewport(float left, float top, float width, float height, float near, float far)
{
    // The corner may be negative, but a negative width or height becomes 0.
    raster.viewport = {ToPixels(left), ToPixels(top), std::max(ToPixels(width), 0), std::max(ToPixels(height), 0)};
    raster.near_depth = near;
    raster.far_depth = far;
}

void GXSetScissor(int left, int top, int width, int height)
{
    raster.scissor = {left, top, std::max(width, 0), std::max(height, 0)};
}

void GXSetCullMode(GXCullMode mode)
{
    raster.cull = mode;
}

void GXGetCullMode(GXCullMode* mode)
{
    *mode = raster.cull;
}

void GXSetNumChans(int count)
{
    // Clamped before the cast, as 256 would otherwise wrap to 0 in eight bits.
    shading.active_channels = static_cast<std::uint8_t>(std::clamp(count, 0, gx::channel_count));
}

void GXSetChanCtrl(GXChannelID channel, bool lit, GXColorSrc material_source, std::uint8_t lights)
{
    gx::ChannelControl& control = shading.channels[IndexOf(channel)];
    // Lighting belongs to the colour half, so a call for an alpha channel alone ignores `lit` and
    // `lights`. The mask is a uniform, so that another choice of lights needs no other shader.
    if (NamesColor(channel)) {
        control.lit = lit;
        control.color_source = material_source;
        constants.light_masks[IndexOf(channel)] = lights;
    }
    if (NamesAlpha(channel))
        control.alpha_source = material_source;
}

void GXSetChanAmbColor(GXChannelID channel, GXColor color)
{
    SetHalves(constants.ambient_colors[IndexOf(channel)], channel, color);
}

void GXSetChanMatColor(GXChannelID channel, GXColor color)
{
    SetHalves(constants.material_colors[IndexOf(channel)], channel, color);
}

void GXLoadLightObjImm(const GXLightObj* light, GXLightID id)
{
    // An ID is a single bit, and its position is the light's number: 4 gives 2, hence rows 4 and
    // 5. An ID of 0 would index past the array.
    const int index = std::countr_zero<unsigned>(id);
    constants.lights[2 * index] = {light->position.x, light->position.y, light->position.z, 1};
    constants.lights[2 * index + 1] = gx::ToRow(light->color);
}

// Keeps the address without reading the texels. With `mipmap`, the data has to hold the whole
// chain of levels, unless `GXInitTexObjMaxLOD` shortens it.
void GXInitTexObj(GXTexObj* texture, const void* data, int width, int height, GXTexFmt format, GXTexWrapMode wrap_s,
                  GXTexWrapMode wrap_t, bool mipmap)
{
    *texture = {data, width, height, mipmap ? gx::FullLevelCount(width, height) : 1, format, wrap_s, wrap_t};
}

void GXInitTexObjMaxLOD(GXTexObj* texture, int level)
{
    // The highest level is one less than the count: level 2 of a texture with 5 leaves 3. The
    // count can shrink but not grow, and stays at least 1.
    texture->levels = std::clamp(level + 1, 1, texture->levels);
}

void GXLoadTexObj(const GXTexObj* texture, GXTexMapID map)
{
    // Copies the object, so later changes to it have no effect until it is loaded again.
    gx::state.draw.maps[map] = *texture;
}

void GXSetNumTexGens(int count)
{
    shading.active_tex_gens = static_cast<std::uint8_t>(std::clamp<int>(count, 0, GX_MAX_TEXCOORD));
}

void GXSetTexCoordGen(GXTexCoordID coordinate, GXTexGenType type, GXTexGenSrc source, GXTexMtx matrix)
{
    shading.tex_gens[coordinate] = {type, source, matrix};
}

void GXSetNumTevStages(int count)
{
    // Unlike channels and coordinates, stages cannot be turned off entirely: 0 becomes 1.
    shading.active_stages = static_cast<std::uint8_t>(std::clamp<int>(count, 1, GX_MAX_TEVSTAGE));
}

void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coordinate, GXTexMapID map, GXChannelID channel)
{
    shading.stages[stage].coordinate = coordinate;
    shading.stages[stage].map = map;
    shading.stages[stage].channel = channel;
}

void GXSetTevOp(GXTevStageID stage, GXTevMode mode)
{
    // The first stage has no predecessor and starts from the rasterized colour; later ones go on
    // from the previous result.
    const GXTevColorArg color = stage == GX_TEVSTAGE0 ? GX_CC_RASC : GX_CC_CPREV;
    const GXTevAlphaArg alpha = stage == GX_TEVSTAGE0 ? GX_CA_RASA : GX_CA_APREV;
    // A stage computes d + (1 - c) * a + c * b. With a and d at zero this is texture times colour,
    // so 0.5 and 0.5 give 0.25; with only d set, the colour passes unchanged.
    if (mode == GX_MODULATE) {
        GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_TEXC, color, GX_CC_ZERO);
        GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_TEXA, alpha, GX_CA_ZERO);
    } else {
        GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, color);
        GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, alpha);
    }
    // The next stage reads its input from this register, so the result has to go there.
    GXSetTevColorOp(stage, GX_TEVPREV);
}

void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d)
{
    shading.stages[stage].color = {a, b, c, d};
}

void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d)
{
    shading.stages[stage].alpha = {a, b, c, d};
}

void GXSetTevColorOp(GXTevStageID stage, GXTevRegID output)
{
    shading.stages[stage].color_output = output;
}

void GXSetTevColor(GXTevRegID id, GXColor color)
{
    constants.registers[id] = color;
}

void GXSetAlphaCompare(GXCompare compare, std::uint8_t reference)
{
    // The comparison is part of the shader's text but the reference is a uniform, so changing the
    // reference alone keeps the shader. `GXSetFog` divides its values likewise.
    shading.alpha_compare = compare;
    constants.alpha_reference = reference;
}

void GXSetFog(GXFogType type, float start, float end, GXColor color)
{
    shading.fog = type;
    constants.fog_start = start;
    constants.fog_end = end;
    constants.fog_color = color;
}

void GXSetZMode(bool test, GXCompare compare, bool update)
{
    raster.depth_test = test;
    raster.depth_compare = compare;
    raster.depth_update = update;
}

void GXSetBlendMode(GXBlendMode mode, GXBlendFactor source, GXBlendFactor destination)
{
    raster.blend = mode;
    raster.source_factor = source;
    raster.destination_factor = destination;
}

void GXSetColorUpdate(bool update)
{
    // Also consulted by `GXCopyDisp` when it is asked to clear.
    raster.color_update = update;
}

void GXSetDispCopySrc(int width, int height)
{
    // At least one pixel and at most the frame buffer of 640 by 528.
    gx::state.copy.width = std::clamp(width, 1, gx::frame_buffer_width);
    gx::state.copy.height = std::clamp(height, 1, gx::frame_buffer_height);
}

void GXSetCopyClear(GXColor color, std::uint32_t depth)
{
    // Nothing is cleared here; the values wait for a `GXCopyDisp` that clears.
    gx::state.copy.clear_color = color;
    gx::state.copy.clear_depth = depth;
}
