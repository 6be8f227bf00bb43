/*
 * Cuts a picture's rows into the small tiles that the GPU reads, and lays those end to end, left
 * to right and then downwards. `SwizzleTexture` turns the format into a row size in bytes and a
 * tile shape, `Generic_Swizzle` does the walk, and its callback decides where a piece of a row
 * lands inside the tile. The finished tiles are flushed at the end, since the GPU reads main
 * memory and not the CPU's cache.
 */
#include "render/gx/gx_swizzle.h"

#include "platform/gx/texture_format.h"
#include "platform/os/cache.h"

#include <algorithm>
#include <cstring>

namespace {

/// Walks the tiles in their order, and has `place(tile, y, texels, size)` put each piece of a row into its tile.
template <typename Place>
void Generic_Swizzle(std::uint8_t* tile, const std::uint8_t* rows, std::size_t row_size, int height,
                     std::size_t tile_row_size, int tile_height, Place place)
{
    const std::size_t tile_size = tile_row_size * tile_height;
    for (int top = 0; top < height; top += tile_height) {
        for (std::size_t left = 0; left < row_size; left += tile_row_size, tile += tile_size) {
            // Tiles on the right and bottom edges may be covered only in part. An RGBA8 picture 5
            // texels wide has rows of 20 bytes, so its second tile gets 4 bytes of each row;
            // without this the rest would keep old memory.
            std::memset(tile, 0, tile_size);
            for (int y = 0; y < std::min(tile_height, height - top); ++y)
                place(tile, y, rows + (top + y) * row_size + left, std::min(tile_row_size, row_size - left));
        }
    }
}

/// Most formats keep a tile's rows one after the other.
void SwizzlePlain(std::uint8_t* tiles, const std::uint8_t* rows, std::size_t row_size, int height,
                  std::size_t tile_row_size, int tile_height)
{
    Generic_Swizzle(tiles, rows, row_size, height, tile_row_size, tile_height,
                    [&](std::uint8_t* tile, int y, const std::uint8_t* texels, std::size_t size) {
                        std::memcpy(tile + y * tile_row_size, texels, size);
                    });
}

/// A tile of 4 x 4 texels holds all their alpha-red pairs, then all their green-blue pairs.
void SwizzleRgba8(std::uint8_t* tiles, const std::uint8_t* rows, std::size_t width, int height)
{
    constexpr std::size_t extent = 4;
    constexpr std::size_t pair_size = 2;
    constexpr std::size_t texel_size = 2 * pair_size;
    Generic_Swizzle(tiles, rows, width * texel_size, height, extent * texel_size, extent,
                    [](std::uint8_t* tile, int y, const std::uint8_t* texels, std::size_t size) {
                        std::uint8_t* pair = tile + y * extent * pair_size;
                        for (std::size_t i = 0; i < size; i += texel_size, pair += pair_size) {
                            std::memcpy(pair, texels + i, pair_size);
                            // The second half of the 64-byte tile starts 4 * 4 * 2 = 32 bytes
                            // further on, so the texel at x = 1, y = 2 has its pairs at bytes 18
                            // and 50.
                            std::memcpy(pair + extent * extent * pair_size, texels + i + pair_size, pair_size);
                        }
                    });
}

} // namespace

void SwizzleTexture(std::uint8_t* tiles, const std::uint8_t* rows, GXTexFmt format, int width, int height)
{
    const auto texels = static_cast<std::size_t>(width);
    switch (format) {
    // Two texels share a byte, so an odd width rounds up: 5 texels take 3 bytes. A tile row of 4
    // bytes thus holds 8 texels.
    case GX_TF_I4: SwizzlePlain(tiles, rows, (texels + 1) / 2, height, 4, 8); break;
    case GX_TF_I8:
    case GX_TF_IA4: SwizzlePlain(tiles, rows, texels, height, 8, 4); break;
    case GX_TF_IA8:
    case GX_TF_RGB565:
    case GX_TF_RGB5A3: SwizzlePlain(tiles, rows, 2 * texels, height, 8, 4); break;
    case GX_TF_RGBA8: SwizzleRgba8(tiles, rows, texels, height); break;
    case GX_TF_CMPR: return;
    }
    DCFlushRange(tiles, gx::TextureSize(format, width, height));
}
