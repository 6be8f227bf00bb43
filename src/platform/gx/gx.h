#pragma once

// The console's graphics library, as far as the runtime uses it. Commands run at once: there is no command buffer to
// set up, and settings that have only one value here (pixel format, dithering, deflicker, gamma, clipping, indirect
// stages, light attenuation, logic operations) have no call or argument.
//
// Drawing goes to the embedded frame buffer. Viewports, scissors and textures have their origin at the top left, and
// a face is seen from the front when its corners run clockwise.
//
// Textures, display lists and their arrays are read once and remembered by address. After changing such memory, say
// so with `DCFlushRange`; freeing it makes the library forget it. There are no other caches to invalidate.

#include "platform/gx/gx_types.h"

#include <cstddef>
#include <cstdint>

/// Starts the library afresh: default state, a black embedded frame buffer, no callbacks.
void GXInit();

// Vertex layout

void GXClearVtxDesc();
void GXSetVtxDesc(GXAttr attribute, GXAttrType type);
void GXSetVtxDescv(const GXVtxDescList* list);
/// `list` needs `GX_MAX_VTXDESCLIST_SZ` entries.
void GXGetVtxDescv(GXVtxDescList* list);
/// `fraction_bits` places the binary point of integer components.
void GXSetVtxAttrFmt(GXVtxFmt format, GXAttr attribute, GXCompCnt components, GXCompType type, int fraction_bits);
/// The array is in the host's byte order. An index into an array that was never set gives white, or zeros.
void GXSetArray(GXAttr attribute, const void* base, int stride);

// Primitives: `GXBegin`, then for each vertex its attributes in the order of `GXAttr`, then `GXEnd`.

void GXBegin(GXPrimitive primitive, GXVtxFmt format, int vertex_count);
void GXEnd();
void GXPosition2f32(float x, float y);
void GXPosition3f32(float x, float y, float z);
void GXPosition3s16(std::int16_t x, std::int16_t y, std::int16_t z);
void GXPosition1x16(std::uint16_t index);
void GXNormal3s8(std::int8_t x, std::int8_t y, std::int8_t z);
void GXColor1u16(std::uint16_t rgb565);
void GXColor4u8(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
void GXColor1x8(std::uint8_t index);
void GXTexCoord2f32(float s, float t);
void GXTexCoord2s16(std::int16_t s, std::int16_t t);
void GXTexCoord2u16(std::uint16_t s, std::uint16_t t);

// Display lists hold primitives of one vertex layout, and that layout. They are plain bytes and may be copied. Of
// their attributes only the position may be indexed.

/// Bytes of a list with that many primitives and vertices in `format` and the current vertex descriptor.
std::size_t GXGetDisplayListSize(GXVtxFmt format, std::size_t primitive_count, std::size_t vertex_count);
/// Records primitives into `list` instead of drawing them.
void GXBeginDisplayList(void* list, std::size_t capacity);
/// The size of the list; 0 when it is empty or did not fit.
std::size_t GXEndDisplayList();
void GXCallDisplayList(const void* list, std::size_t size);

// Transforms

/// Takes each axis's scale and offset from the first three rows. Clip depth runs from -w (near) to 0 (far), and a
/// perspective projection has w = -z whatever the fourth row holds.
void GXSetProjection(const Mtx44 matrix, GXProjectionType type);
/// Saves and restores the projection as `GX_PROJECTION_SZ` floats.
void GXGetProjectionv(float* saved);
void GXSetProjectionv(const float* saved);
void GXLoadPosMtxImm(const Mtx matrix, GXPosNrmMtx slot);
void GXLoadNrmMtxImm(const Mtx matrix, GXPosNrmMtx slot);
void GXSetCurrentMtx(GXPosNrmMtx slot);
void GXLoadTexMtxImm(const Mtx matrix, GXTexMtx slot, GXTexMtxType type);
/// In pixels of the embedded frame buffer; `near` and `far` are the depth range, within 0 to 1.
void GXSetViewport(float left, float top, float width, float height, float near, float far);
void GXSetScissor(int left, int top, int width, int height);
void GXSetCullMode(GXCullMode mode);
void GXGetCullMode(GXCullMode* mode);

// Colour channels, worked out per vertex: the material colour, times ambient plus diffuse light when lit.

void GXSetNumChans(int count);
/// `lights` holds a bit per light. Alpha is never lit, and the ambient colour is always the register's.
void GXSetChanCtrl(GXChannelID channel, bool lit, GXColorSrc material_source, std::uint8_t lights);
void GXSetChanAmbColor(GXChannelID channel, GXColor color);
void GXSetChanMatColor(GXChannelID channel, GXColor color);
void GXLoadLightObjImm(const GXLightObj* light, GXLightID id);

// Textures

/// With `mipmap`, the data holds every level down to 1 x 1 unless `GXInitTexObjMaxLOD` says otherwise.
void GXInitTexObj(GXTexObj* texture, const void* data, int width, int height, GXTexFmt format, GXTexWrapMode wrap_s,
                  GXTexWrapMode wrap_t, bool mipmap);
/// Uses no mipmap level past `level`.
void GXInitTexObjMaxLOD(GXTexObj* texture, int level);
/// Copies the description; the texels must stay until they have been drawn.
void GXLoadTexObj(const GXTexObj* texture, GXTexMapID map);
void GXSetNumTexGens(int count);
void GXSetTexCoordGen(GXTexCoordID coordinate, GXTexGenType type, GXTexGenSrc source, GXTexMtx matrix);

// The texture environment. A stage computes d + (1 - c) a + c b, clamped to 0..1, for colour and for alpha.

void GXSetNumTevStages(int count);
void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coordinate, GXTexMapID map, GXChannelID channel);
/// Sets the inputs and outputs of a stage to a ready-made recipe.
void GXSetTevOp(GXTevStageID stage, GXTevMode mode);
void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d);
void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d);
/// The register that takes a stage's colour. Alpha always goes to `GX_TEVPREV`.
void GXSetTevColorOp(GXTevStageID stage, GXTevRegID output);
void GXSetTevColor(GXTevRegID id, GXColor color);

// Pixels

/// Keeps a pixel when its alpha compares to `reference` as asked. A dropped pixel writes no depth.
void GXSetAlphaCompare(GXCompare compare, std::uint8_t reference);
/// Fog thickens from nothing at distance `start` along the view axis to `color` at `end`.
void GXSetFog(GXFogType type, float start, float end, GXColor color);
/// Without `test`, depth is neither compared nor written.
void GXSetZMode(bool test, GXCompare compare, bool update);
void GXSetBlendMode(GXBlendMode mode, GXBlendFactor source, GXBlendFactor destination);
void GXSetColorUpdate(bool update);

// Frames

/// The size of the picture that `GXCopyDisp` takes from the top left of the embedded frame buffer.
void GXSetDispCopySrc(int width, int height);
void GXSetCopyClear(GXColor color, std::uint32_t depth);
/// Copies the picture to an external frame buffer, which only the TV can read. `clear` then clears the embedded one:
/// its depth always, its colour unless `GXSetColorUpdate` is off.
void GXCopyDisp(void* frame_buffer, bool clear);
/// Has the host start on all that was drawn so far.
void GXFlush();

using GXDrawSyncCallback = void (*)(std::uint16_t token);
using GXBreakPtCallback = void (*)();

void GXSetDrawSyncCallback(GXDrawSyncCallback callback);
void GXSetBreakPtCallback(GXBreakPtCallback callback);
/// Delivers an overdue retrace, then the draw-sync interrupt: the commands so far no longer read memory.
void GXSetDrawSync(std::uint16_t token);
/// Puts a breakpoint after the commands so far; delivers an overdue retrace, then the breakpoint interrupt. Until
/// `GXDisableBreakPt`, the next command that draws or copies blocks its thread.
void GXEnableBreakPt();
/// No retrace comes between this and the next `GXCopyDisp`, so the frame that was let go is whole when it is shown.
void GXDisableBreakPt();
