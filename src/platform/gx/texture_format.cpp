/*
 * Turns tiled texture data into plain rows of colours, and works out how many bytes such data
 * takes. ShapeOf gives the tile geometry to both sides, so TextureSize counts the same bytes that
 * Decode steps over. DecodeTexture picks the Decode instance for the format; Decode walks the
 * tiles and asks Texel for each visible colour. No state is kept and no length is passed, so the
 * caller must supply at least TextureSize bytes for the level.
 */
#include "platform/gx/texture_format.h"

#include <algorithm>
#include <array>
#include <bit>

namespace gx {
namespace {

using Byte = std::uint8_t;

struct TileShape {
    int width;
    int height;
    int bytes;
};

// The default covers the 16-bit formats: 4 x 4 texels of two bytes make 32. RGBA8 needs four bytes
// a texel, hence 64.
constexpr TileShape ShapeOf(GXTexFmt format)
{
    switch (format) {
    case GX_TF_I4:
    case GX_TF_CMPR: return {8, 8, 32};
    case GX_TF_I8:
    case GX_TF_IA4: return {8, 4, 32};
    case GX_TF_RGBA8: return {4, 4, 64};
    default: return {4, 4, 32};
    }
}

std::size_t CountTiles(int extent, int tile_extent)
{
    // Rounds up, since an edge tile takes its full space: 9 texels in tiles of 8 give 16 / 8 = 2.
    return (static_cast<std::size_t>(extent) + tile_extent - 1) / tile_extent;
}

/// The low `bits` bits of `value`, scaled to 0..255.
Byte Widen(unsigned value, int bits)
{
    // The mask lets callers leave higher bits in a shifted word. Adding half the divisor rounds to
    // nearest, so 16 of 31 gives 4095 / 31 = 132, and the largest value gives exactly 255.
    const unsigned largest = (1u << bits) - 1;
    return static_cast<Byte>(((value & largest) * 255 + largest / 2) / largest);
}

unsigned Word(const Byte* words, int index)
{
    // `index` counts words, not bytes; the bytes 0x12 0x34 give 0x1234 on any host.
    return words[2 * index] << 8 | words[2 * index + 1];
}

GXColor Grey(Byte level, Byte alpha)
{
    return {level, level, level, alpha};
}

/// An intensity stands for all four components.
GXColor Intensity(Byte level)
{
    return Grey(level, level);
}

/// The top bit chooses between opaque 5-5-5, and 4-4-4 after three bits of alpha.
GXColor UnpackRgb5a3(unsigned packed)
{
    if (packed & 0x8000)
        return {Widen(packed >> 10, 5), Widen(packed >> 5, 5), Widen(packed, 5), 255};
    return {Widen(packed >> 8, 4), Widen(packed >> 4, 4), Widen(packed, 4), Widen(packed >> 12, 3)};
}

GXColor Mix(GXColor a, int parts_a, GXColor b, int parts_b, Byte alpha)
{
    const auto mix = [&](int x, int y) { return static_cast<Byte>((x * parts_a + y * parts_b) / (parts_a + parts_b)); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), alpha};
}

/// A tile holds 2 x 2 blocks of 4 x 4 texels. A block is two RGB565 colours and a byte per row, in which each texel
/// has two bits, the leftmost at the top. The order of the colours says what choices 2 and 3 mean.
GXColor CompressedTexel(const Byte* tile, int x, int y)
{
    constexpr int block_size = 8;
    // Blocks follow one another left to right, then down: the texel at x 5, y 6 is in block 1 * 2
    // + 1 = 3, at byte 24.
    const Byte* block = tile + (y / 4 * 2 + x / 4) * block_size;
    const GXColor first = UnpackRgb565(Word(block, 0));
    const GXColor second = UnpackRgb565(Word(block, 1));
    // Equal colours count as not opaque, so choice 3 is then transparent.
    const bool opaque = Word(block, 0) > Word(block, 1);
    switch (block[4 + y % 4] >> (6 - 2 * (x % 4)) & 3) {
    case 0: return first;
    case 1: return second;
    case 2: return opaque ? Mix(first, 2, second, 1, 255) : Mix(first, 1, second, 1, 255);
    default: return opaque ? Mix(first, 1, second, 2, 255) : Mix(first, 1, second, 1, 0);
    }
}

template <GXTexFmt format>
GXColor Texel(const Byte* tile, int x, int y)
{
    const int i = y * ShapeOf(format).width + x;
    switch (format) {
    case GX_TF_I4: return Intensity(Widen(tile[i / 2] >> (i % 2 ? 0 : 4), 4));
    case GX_TF_I8: return Intensity(tile[i]);
    case GX_TF_IA4: return Grey(Widen(tile[i], 4), Widen(tile[i] >> 4, 4));
    case GX_TF_IA8: return Grey(tile[2 * i + 1], tile[2 * i]);
    case GX_TF_RGB565: return UnpackRgb565(Word(tile, i));
    case GX_TF_RGB5A3: return UnpackRgb5a3(Word(tile, i));
    // Sixteen alpha-red pairs, then sixteen green-blue pairs.
    case GX_TF_RGBA8: return {tile[2 * i + 1], tile[32 + 2 * i], tile[32 + 2 * i + 1], tile[2 * i]};
    case GX_TF_CMPR: return CompressedTexel(tile, x, y);
    }
}

template <GXTexFmt format>
std::vector<GXColor> Decode(int width, int height, const Byte* tile)
{
    constexpr TileShape shape = ShapeOf(format);
    std::vector<GXColor> texels(static_cast<std::size_t>(width) * height);
    for (int top = 0; top < height; top += shape.height) {
        for (int left = 0; left < width; left += shape.width, tile += shape.bytes) {
            // Clips a tile that hangs over the edge, while `tile` still moves on by its full size:
            // at width 10 an 8-wide second tile writes two columns.
            for (int y = 0; y < std::min(shape.height, height - top); ++y) {
                GXColor* row = &texels[static_cast<std::size_t>(top + y) * width + left];
                for (int x = 0; x < std::min(shape.width, width - left); ++x)
                    row[x] = Texel<format>(tile, x, y);
            }
        }
    }
    return texels;
}

} // namespace

std::optional<GXTexFmt> TextureFormatFromNumber(std::uint32_t number)
{
    // Relies on the formats being numbered without a gap from 0 to GX_TF_RGBA8, with GX_TF_CMPR
    // apart.
    if (number > GX_TF_RGBA8 && number != GX_TF_CMPR)
        return std::nullopt;
    return static_cast<GXTexFmt>(number);
}

int FullLevelCount(int width, int height)
{
    // The bit width of the longer side is the number of halvings down to 1, plus one: 640 gives
    // 10. The 1 makes sides of zero count as one level.
    return static_cast<int>(std::bit_width(static_cast<unsigned>(std::max({width, height, 1}))));
}

int LevelExtent(int full_extent, int level)
{
    return std::max(full_extent >> level, 1);
}

std::size_t TextureSize(GXTexFmt format, int width, int height, int levels)
{
    const TileShape shape = ShapeOf(format);
    std::size_t tiles = 0;
    // Each level is rounded up to whole tiles by itself: CMPR at 16 x 16 with two levels takes 4 +
    // 1 tiles, 160 bytes.
    for (int level = 0; level < levels; ++level)
        tiles +=
            CountTiles(LevelExtent(width, level), shape.width) * CountTiles(LevelExtent(height, level), shape.height);
    return tiles * shape.bytes;
}

GXColor UnpackRgb565(unsigned packed)
{
    return {Widen(packed >> 11, 5), Widen(packed >> 5, 6), Widen(packed, 5), 255};
}

std::vector<GXColor> DecodeTexture(GXTexFmt format, int width, int height, const std::uint8_t* tiles)
{
    switch (format) {
    case GX_TF_I4: return Decode<GX_TF_I4>(width, height, tiles);
    case GX_TF_I8: return Decode<GX_TF_I8>(width, height, tiles);
    case GX_TF_IA4: return Decode<GX_TF_IA4>(width, height, tiles);
    case GX_TF_IA8: return Decode<GX_TF_IA8>(width, height, tiles);
    case GX_TF_RGB565: return Decode<GX_TF_RGB565>(width, height, tiles);
    case GX_TF_RGB5A3: return Decode<GX_TF_RGB5A3>(width, height, tiles);
    case GX_TF_RGBA8: return Decode<GX_TF_RGBA8>(width, height, tiles);
    case GX_TF_CMPR: return Decode<GX_TF_CMPR>(width, height, tiles);
    }
    return {};
}

} // namespace gx
