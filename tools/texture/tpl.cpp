/*
 * Paints images into 4 x 4 tiles of big-endian texels and packs them into one texture file.
 * `PaintTplImage` makes the tiles, and `TplFile` writes the headers with offsets worked out
 * beforehand, so the sizes it assumes must match the bytes appended later.
 */
#include "texture/tpl.h"

namespace {

constexpr std::uint32_t magic = 0x0020af30;
constexpr std::size_t header_size = 12;
constexpr std::size_t table_entry_size = 8;
constexpr std::size_t image_header_size = 36;
constexpr std::uint32_t linear_filter = 1;

/// Both formats lie in tiles of 4 x 4 texels, two bytes a texel. An RGBA8 tile holds alpha and red in its first half
/// and green and blue in its second.
constexpr unsigned tile_side = 4;
constexpr std::size_t texel_size = 2;
constexpr std::size_t half_tile_size = tile_side * tile_side * texel_size;

// Appends the low `size` bytes of `value`, highest first: 300 in two bytes becomes 1, 44.
void Put(std::string& file, std::size_t value, int size = 4)
{
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        file += static_cast<char>(value >> shift);
}

// The fields written here must add up to `image_header_size`, or later offsets go wrong.
void PutImageHeader(std::string& file, const TplImage& image, std::size_t data_offset)
{
    Put(file, image.height, 2);
    Put(file, image.width, 2);
    Put(file, image.format);
    Put(file, data_offset);
    Put(file, image.wrap);
    Put(file, image.wrap);
    Put(file, image.min_filter);
    Put(file, linear_filter); // Magnification filter.
    Put(file, 0, 6);          // LOD bias, edge LOD, minimum LOD.
    Put(file, image.max_lod, 1);
    Put(file, 0, 1);
}

/// Five bits a channel when opaque, else four, with three of alpha.
unsigned PackRgb5a3(GXColor color)
{
    // The top bit marks an opaque texel. Alpha from 224 up counts as opaque; 223 gives 6, which
    // leaves that bit clear.
    if (color.a >> 5 == 7)
        return 0x8000 | color.r >> 3 << 10 | color.g >> 3 << 5 | color.b >> 3;
    return color.a >> 5 << 12 | color.r >> 4 << 8 | color.g >> 4 << 4 | color.b >> 4;
}

} // namespace

TplImage PaintTplImage(unsigned width, unsigned height, const std::function<GXColor(unsigned, unsigned)>& paint,
                       GXTexFmt format)
{
    TplImage image{width, height, format};
    const std::size_t tile_size = format == GX_TF_RGBA8 ? 2 * half_tile_size : half_tile_size;
    const std::size_t tiles_across = (width + tile_side - 1) / tile_side;
    // Partial tiles are stored whole: a width of 5 takes two tiles across, and the texels beyond
    // the edge stay zero.
    image.tiles.resize(tiles_across * ((height + tile_side - 1) / tile_side) * tile_size);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            const GXColor color = paint(x, y);
            // In an image 8 wide, (5, 2) is texel 2 * 4 + 1 = 9 of tile 1. In RGBA8 its alpha is
            // at byte 64 + 18 = 82 and its green 32 bytes on.
            const std::size_t tile = y / tile_side * tiles_across + x / tile_side;
            const std::size_t texel = y % tile_side * tile_side + x % tile_side;
            std::uint8_t* pair = &image.tiles[tile * tile_size + texel * texel_size];
            if (format == GX_TF_RGBA8) {
                pair[0] = color.a;
                pair[1] = color.r;
                pair[half_tile_size] = color.g;
                pair[half_tile_size + 1] = color.b;
            } else {
                pair[0] = static_cast<std::uint8_t>(PackRgb5a3(color) >> 8);
                pair[1] = static_cast<std::uint8_t>(PackRgb5a3(color));
            }
        }
    }
    return image;
}

std::string TplFile(const std::vector<TplImage>& images)
{
    std::string file;
    Put(file, magic);
    Put(file, images.size());
    Put(file, header_size);

    std::size_t offset = header_size + images.size() * table_entry_size;
    // With two images the headers are at 28 and 64. The loop leaves `offset` at 100, just past the
    // last header, where the first texels go.
    for (std::size_t i = 0; i < images.size(); ++i, offset += image_header_size) {
        Put(file, offset);
        Put(file, 0);
    }
    for (const TplImage& image : images) {
        PutImageHeader(file, image, offset);
        offset += image.tiles.size();
    }
    // Must follow the same order as the loop above, without padding, to match the offsets already
    // written.
    for (const TplImage& image : images)
        file.append(image.tiles.begin(), image.tiles.end());
    return file;
}

std::string SolidTplFile(GXColor color, unsigned width, unsigned height)
{
    return TplFile({PaintTplImage(width, height, [&](unsigned, unsigned) { return color; })});
}
