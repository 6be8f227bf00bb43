#pragma once

// The console's texture files. All numbers are big-endian and offsets count from the start of the file:
//
//     header   u32 magic 0x0020AF30, u32 image count, u32 table offset
//     table    per image: u32 image offset, u32 palette offset (no supported format has a palette)
//     image    u16 height, u16 width, u32 format, u32 data offset, u32 wrap s, u32 wrap t, u32 min filter,
//              u32 mag filter, f32 LOD bias, u8 edge LOD, u8 min LOD, u8 max LOD, u8 unused

#include "platform/gx/gx_types.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct TPLImage {
    int width = 0;
    int height = 0;
    GXTexFmt format = GX_TF_RGBA8;
    GXTexWrapMode wrap_s = GX_CLAMP;
    GXTexWrapMode wrap_t = GX_CLAMP;
    bool mipmap = false;                ///< The minification filter is neither nearest (0) nor linear (1).
    int max_lod = 0;                    ///< The last mipmap level in `data`.
    std::span<const std::uint8_t> data; ///< The tiled texels of all levels, inside the file.
};

struct TPLPalette {
    std::vector<TPLImage> images;
};

/// Reads a file's table of images, which go on pointing into `file`. False, with no images, when the file is cut
/// short or damaged, holds no image, or uses a format that `GXTexFmt` lacks.
bool TPLBind(TPLPalette* palette, const void* file, std::size_t size);

/// Null past the last image.
const TPLImage* TPLGet(const TPLPalette* palette, std::size_t index);
