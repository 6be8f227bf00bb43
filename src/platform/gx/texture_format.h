#pragma once

// How texels lie in memory. A texture is cut into tiles, stored left to right and top to bottom; tiles at the right
// and bottom edges are stored whole. Values wider than a byte are big-endian.

#include "platform/gx/gx_types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace gx {

/// The format with that number in a texture file, if there is one.
std::optional<GXTexFmt> TextureFormatFromNumber(std::uint32_t number);

/// Mipmap levels from the full size down to 1 x 1.
int FullLevelCount(int width, int height);

/// Width or height of a mipmap level.
int LevelExtent(int full_extent, int level);

/// Bytes of a texture's first `levels` levels.
std::size_t TextureSize(GXTexFmt format, int width, int height, int levels = 1);

/// Widens five bits of red, six of green and five of blue to an opaque colour.
GXColor UnpackRgb565(unsigned packed);

/// One level as plain rows, top to bottom.
std::vector<GXColor> DecodeTexture(GXTexFmt format, int width, int height, const std::uint8_t* tiles);

} // namespace gx
