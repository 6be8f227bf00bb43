#pragma once

#include "platform/mtx/mtx.h"

#include <cstdint>

struct GXColor {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    bool operator==(const GXColor&) const = default;
};

enum GXPrimitive : std::uint8_t { GX_TRIANGLES, GX_TRIANGLEFAN, GX_QUADS };

/// The attributes of a vertex, in the order in which they are sent.
enum GXAttr : std::uint8_t {
    GX_VA_POS,
    GX_VA_NRM,
    GX_VA_CLR0,
    GX_VA_TEX0,
    GX_VA_TEX1,
    GX_VA_TEX2,
    GX_VA_MAX_ATTR,
    GX_VA_NULL = 0xff, ///< Ends a descriptor list.
};

/// How an attribute is sent: not at all, by value, or as an index into the array of `GXSetArray`.
enum GXAttrType : std::uint8_t { GX_NONE, GX_DIRECT, GX_INDEX8, GX_INDEX16 };

struct GXVtxDescList {
    GXAttr attr = GX_VA_NULL;
    GXAttrType type = GX_NONE;
};

/// Room for any list that `GXGetVtxDescv` returns, with its end mark.
constexpr int GX_MAX_VTXDESCLIST_SZ = GX_VA_MAX_ATTR + 1;

enum GXVtxFmt : std::uint8_t {
    GX_VTXFMT0,
    GX_VTXFMT1,
    GX_VTXFMT2,
    GX_VTXFMT3,
    GX_VTXFMT4,
    GX_VTXFMT5,
    GX_VTXFMT6,
    GX_VTXFMT7,
    GX_MAX_VTXFMT,
};

/// The components of an attribute; the value is their number.
enum GXCompCnt : std::uint8_t {
    GX_POS_XY = 2,
    GX_POS_XYZ = 3,
    GX_NRM_XYZ = 3,
    GX_CLR_RGB = 3,
    GX_CLR_RGBA = 4,
    GX_TEX_ST = 2,
};

/// The type of each component or, for colours, of all of them together.
enum GXCompType : std::uint8_t { GX_F32, GX_S8, GX_U16, GX_S16, GX_RGB565, GX_RGB8, GX_RGBA8 };

enum GXProjectionType : std::uint8_t { GX_PERSPECTIVE, GX_ORTHOGRAPHIC };

/// Floats in a projection saved by `GXGetProjectionv`.
constexpr int GX_PROJECTION_SZ = 7;

/// Slots for position and normal matrices, numbered by their first row.
enum GXPosNrmMtx : std::uint8_t { GX_PNMTX0 = 0, GX_PNMTX1 = 3 };

/// Slots for texture matrices: `GX_TEXMTX0` + 0 to 7.
enum GXTexMtx : std::uint8_t { GX_TEXMTX0, GX_MAX_TEXMTX = 8, GX_IDENTITY = 0xff };
enum GXTexMtxType : std::uint8_t { GX_MTX2x4 };

enum GXCullMode : std::uint8_t { GX_CULL_NONE, GX_CULL_BACK };

/// The colour and alpha halves of the two colour channels, singly or together.
enum GXChannelID : std::uint8_t {
    GX_COLOR0,
    GX_COLOR1,
    GX_ALPHA0,
    GX_ALPHA1,
    GX_COLOR0A0,
    GX_COLOR1A1,
    GX_COLOR_NULL = 0xff,
};

enum GXColorSrc : std::uint8_t { GX_SRC_REG, GX_SRC_VTX };

/// One bit per light: `GX_LIGHT0` << 0 to 7.
enum GXLightID : std::uint8_t { GX_LIGHT_NULL, GX_LIGHT0 };
constexpr int GX_MAX_LIGHTS = 8;

/// A point light that shines equally in all directions and at all distances.
struct GXLightObj {
    Vec position{}; ///< In view space.
    GXColor color;
};

/// Generated texture coordinates: `GX_TEXCOORD0` + 0 to 7.
enum GXTexCoordID : std::uint8_t { GX_TEXCOORD0, GX_MAX_TEXCOORD = 8, GX_TEXCOORD_NULL = 0xff };

enum GXTexGenType : std::uint8_t {
    GX_TG_MTX2x4, ///< The source times a texture matrix.
    GX_TG_SRTG,   ///< The red and green of `GX_TG_COLOR0`, after lighting.
};

/// Positions and normals are taken as sent, before any matrix.
enum GXTexGenSrc : std::uint8_t { GX_TG_POS, GX_TG_NRM, GX_TG_TEX0, GX_TG_TEX1, GX_TG_TEX2, GX_TG_COLOR0 };

/// Texture units: `GX_TEXMAP0` + 0 to 7.
enum GXTexMapID : std::uint8_t { GX_TEXMAP0, GX_MAX_TEXMAP = 8, GX_TEXMAP_NULL = 0xff };

/// Texel formats, numbered as in texture files. All are stored in tiles (see gx/texture_format.h).
enum GXTexFmt : std::uint8_t {
    GX_TF_I4 = 0,
    GX_TF_I8 = 1,
    GX_TF_IA4 = 2,
    GX_TF_IA8 = 3,
    GX_TF_RGB565 = 4,
    GX_TF_RGB5A3 = 5,
    GX_TF_RGBA8 = 6,
    GX_TF_CMPR = 14,
};

enum GXTexWrapMode : std::uint8_t { GX_CLAMP, GX_REPEAT, GX_MIRROR };

/// Describes texels that lie elsewhere in memory. Textures are always filtered linearly.
struct GXTexObj {
    const void* data = nullptr;
    int width = 0;
    int height = 0;
    int levels = 1; ///< Mipmap levels stored one after the other, the full size included.
    GXTexFmt format = GX_TF_RGBA8;
    GXTexWrapMode wrap_s = GX_CLAMP;
    GXTexWrapMode wrap_t = GX_CLAMP;

    bool operator==(const GXTexObj&) const = default;
};

/// Stages of the texture environment (TEV), which works out a pixel's colour: `GX_TEVSTAGE0` + 0 to 7.
enum GXTevStageID : std::uint8_t { GX_TEVSTAGE0, GX_MAX_TEVSTAGE = 8 };

/// `GX_TEVPREV` passes a stage's result on to the next; the others are the inputs C0/A0 and C1/A1.
enum GXTevRegID : std::uint8_t { GX_TEVPREV, GX_TEVREG0, GX_TEVREG1, GX_MAX_TEVREG };

/// TEX is the stage's texture (white when it has none), RAS its colour channel (zero when it has none).
enum GXTevColorArg : std::uint8_t {
    GX_CC_ZERO,
    GX_CC_ONE,
    GX_CC_CPREV,
    GX_CC_C0,
    GX_CC_C1,
    GX_CC_TEXC,
    GX_CC_TEXA,
    GX_CC_RASC,
};

/// `GX_CA_KONST` is 1.
enum GXTevAlphaArg : std::uint8_t { GX_CA_ZERO, GX_CA_KONST, GX_CA_APREV, GX_CA_A0, GX_CA_TEXA, GX_CA_RASA };

enum GXTevMode : std::uint8_t {
    GX_MODULATE = 0, ///< The texture times the colour channel.
    GX_PASSCLR = 4,  ///< The colour channel alone.
};

enum GXCompare : std::uint8_t { GX_NEVER, GX_LESS, GX_EQUAL, GX_LEQUAL, GX_GREATER, GX_NEQUAL, GX_GEQUAL, GX_ALWAYS };

enum GXFogType : std::uint8_t { GX_FOG_NONE, GX_FOG_LIN };

enum GXBlendMode : std::uint8_t { GX_BM_NONE, GX_BM_BLEND };
enum GXBlendFactor : std::uint8_t { GX_BL_ZERO, GX_BL_ONE, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA };

/// The farthest depth.
constexpr std::uint32_t GX_MAX_Z24 = 0xffffff;
