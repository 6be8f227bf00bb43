/*
 * Checks the reader of TPL files and the texture decoder. One literal file is the base: it is
 * bound whole, then cut at each shorter length and damaged one byte at a time, and must be refused
 * whenever it is not whole. A file built by TplFile adds a second image with mipmaps. The decoder
 * is tested apart, on textures that are zero but for the bytes of the last texel.
 */
#include "platform/tpl/tpl.h"

#include "platform/gx/texture_format.h"
#include "support/platform/tv_pictures.h"
#include "texture/tpl.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// clang-format off
const Bytes literal_file = {
    0x00, 0x20, 0xAF, 0x30,  0, 0, 0, 1,  0, 0, 0, 12,  // Magic, one image, the table.
    0, 0, 0, 20,  0, 0, 0, 0,                           // Its header; no palette.
    0, 3,  0, 7,  0, 0, 0, 1,  0, 0, 0, 56,             // 7 x 3, I8, the texels.
    0, 0, 0, 1,  0, 0, 0, 2,  0, 0, 0, 1,  0, 0, 0, 1,  // Repeat, mirror, linear, linear.
    0, 0, 0, 0,  0, 0, 5, 0,                            // Mipmap levels that this filter does not use.
    1, 2, 3, 4, 5, 6, 7, 8,  9, 10, 11, 12, 13, 14, 15, 16,  17, 18, 19, 20, 21, 22, 23, 24,  0, 0, 0, 0, 0, 0, 0, 0};
// clang-format on

bool Binds(const Bytes& file)
{
    // Starts with one image, so that a refused bind has to clear the palette before TPLGet gives
    // null.
    TPLPalette palette{{TPLImage{}}};
    const bool bound = TPLBind(&palette, file.data(), file.size());
    EXPECT_EQ(TPLGet(&palette, 0) != nullptr, bound);
    return bound;
}

TEST(Tpl, ReadsAHandMadeFile)
{
    TPLPalette palette;
    ASSERT_TRUE(TPLBind(&palette, literal_file.data(), literal_file.size()));
    const TPLImage& image = *TPLGet(&palette, 0);
    EXPECT_EQ(
        std::tuple(image.width, image.height, image.format, image.wrap_s, image.wrap_t, image.mipmap, image.max_lod),
        std::tuple(7, 3, GX_TF_I8, GX_REPEAT, GX_MIRROR, false, 0));
    // The image points into the file's own bytes, so the file must outlive the palette.
    EXPECT_EQ(image.data.data(), &literal_file[56]);
    EXPECT_EQ(image.data.size(), 32u);
    EXPECT_EQ(TPLGet(&palette, 1), nullptr);
}

TEST(Tpl, RefusesCutAndDamagedFiles)
{
    for (auto end = literal_file.begin(); end != literal_file.end(); ++end)
        EXPECT_FALSE(Binds({literal_file.begin(), end})) << end - literal_file.begin();

    // Each entry changes one byte of the 88. Texels at 57 would end at 89, and a height of 5 needs
    // a second row of tiles, 64 bytes where 32 are left. Format 257 has the 1 of I8 as its low
    // byte, so only a reader of the whole number refuses it.
    const std::tuple<const char*, int, std::uint8_t> damages[] = {
        {"magic", 3, 0x31},       {"no images", 7, 0},   {"huge count", 4, 0xFF}, {"table offset", 8, 0xFF},
        {"image offset", 15, 80}, {"no height", 21, 0},  {"too high", 21, 5},     {"too wide", 22, 0xFF},
        {"paletted", 27, 8},      {"format 257", 26, 1}, {"data offset", 31, 57}, {"wrap mode", 35, 3},
        {"absent mipmaps", 43, 5}};
    for (const auto& [name, offset, value] : damages) {
        Bytes file = literal_file;
        file[offset] = value;
        EXPECT_FALSE(Binds(file)) << name;
    }
}

TEST(Tpl, CountsTheMipmapsOfEachImage)
{
    // 16 x 8 takes four tiles, and each of its four smaller levels one.
    const std::string file =
        TplFile({{4, 4, GX_TF_RGB565, Bytes(32, 1)}, {16, 8, GX_TF_I8, Bytes(8 * 32, 2), GX_CLAMP, 5, 200}});
    TPLPalette palette;
    ASSERT_TRUE(TPLBind(&palette, file.data(), file.size()));
    const TPLImage& image = *TPLGet(&palette, 1);
    // Halving 16 gives 8, 4, 2 and 1, so the last level is 4.
    EXPECT_EQ(std::tuple(image.mipmap, image.max_lod, image.data.size(), image.data[0]),
              std::tuple(true, 4, 8u * 32, 2));
}

TEST(TextureFormat, FindsATexelInTheLastOfFourTiles)
{
    struct Case {
        GXTexFmt format;
        int x, y;                                    ///< The texel, and so the last column and row.
        std::vector<std::pair<int, Bytes>> bytes_at; ///< In the whole texture, which is otherwise zeros.
        GXColor expected;
    };
    // Three tiles come first, 96 bytes or 192 for RGBA8; the rest of an offset is the place in the
    // last tile. In I4, texel 11, 10 is at 3, 2 of its 8 x 8 tile: two rows of 4 bytes and one
    // more byte make 9, and the odd column takes the low half, 0xA, widened to 170.
    const Case cases[] = {
        {GX_TF_I4, 11, 10, {{96 + 9, {0x0A}}}, {170, 170, 170, 170}},
        {GX_TF_I4, 10, 10, {{96 + 9, {0x3A}}}, {51, 51, 51, 51}},
        {GX_TF_I8, 11, 6, {{96 + 19, {77}}}, {77, 77, 77, 77}},
        {GX_TF_IA4, 11, 6, {{96 + 19, {0x5C}}}, {204, 204, 204, 85}},
        {GX_TF_IA8, 5, 6, {{96 + 18, {10, 20}}}, {20, 20, 20, 10}},
        {GX_TF_RGB565, 5, 6, {{96 + 18, {0xFC, 0x01}}}, {255, 130, 8, 255}},
        {GX_TF_RGB5A3, 5, 6, {{96 + 18, {0xFC, 0x22}}}, {255, 8, 16, 255}},
        {GX_TF_RGB5A3, 5, 6, {{96 + 18, {0x3F, 0x12}}}, {255, 17, 34, 109}},
        {GX_TF_RGBA8, 5, 6, {{192 + 18, {1, 2}}, {192 + 50, {3, 4}}}, {2, 3, 4, 1}},
        // The top right block; red before blue, then blue before red. The texel is the second of the third row.
        {GX_TF_CMPR, 13, 10, {{96 + 8, {0xF8, 0, 0, 0x1F, 0, 0, 0x10, 0}}}, {0, 0, 255, 255}},
        {GX_TF_CMPR, 13, 10, {{96 + 8, {0xF8, 0, 0, 0x1F, 0, 0, 0x20, 0}}}, {170, 0, 85, 255}},
        {GX_TF_CMPR, 13, 10, {{96 + 8, {0xF8, 0, 0, 0x1F, 0, 0, 0x30, 0}}}, {85, 0, 170, 255}},
        {GX_TF_CMPR, 13, 10, {{96 + 8, {0, 0x1F, 0xF8, 0, 0, 0, 0x20, 0}}}, {127, 0, 127, 255}},
        {GX_TF_CMPR, 13, 10, {{96 + 8, {0, 0x1F, 0xF8, 0, 0, 0, 0x30, 0}}}, {127, 0, 127, 0}},
    };
    for (const Case& c : cases) {
        Bytes tiles(c.format == GX_TF_RGBA8 ? 256 : 128);
        ASSERT_EQ(gx::TextureSize(c.format, c.x + 1, c.y + 1), tiles.size());
        for (const auto& [offset, bytes] : c.bytes_at)
            std::copy(bytes.begin(), bytes.end(), tiles.begin() + offset);
        EXPECT_EQ(gx::DecodeTexture(c.format, c.x + 1, c.y + 1, tiles.data()).back(), c.expected)
            << "case " << &c - cases;
    }
}

} // namespace
