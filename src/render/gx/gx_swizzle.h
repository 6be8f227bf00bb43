#pragma once

#include "platform/gx/gx_types.h"

#include <cstdint>

/// Rearranges rows of texels, top to bottom and without padding, into GX's tiles, and flushes those from the cache.
/// `tiles` needs `gx::TextureSize` bytes; any width and height will do. `GX_TF_RGBA8` takes A, R, G, B bytes.
/// Compressed texels have no rows, so `GX_TF_CMPR` leaves `tiles` unchanged.
void SwizzleTexture(std::uint8_t* tiles, const std::uint8_t* rows, GXTexFmt format, int width, int height);
