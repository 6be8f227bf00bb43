/*
 * Checks how pictures become GX textures and how later pixel updates reach them. One test
 * rearranges rows into tiles directly; the rest fill textures on the CPU, upload them with
 * RenderSetup or load cooked files, and judge them by the colour at the centre of the TV. Sampling
 * also ends the frame, which is when a waiting update is applied, so an updated texture shows its
 * new colour one frame later.
 */
#include "engine/resource/texture.h"

#include "platform/gx/texture_format.h"
#include "render/gx/gx_swizzle.h"
#include "support/render/render_test.h"
#include "texture/tpl.h"

#include <numeric>

namespace {

constexpr GXColor red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, yellow{255, 255, 0, 255};

class TextureTest : public RenderTest {
protected:
    nTexture* MakeRed(unsigned width, unsigned height, std::uint32_t flags)
    {
        nTexture* texture = nTexture::New(engine);
        texture->flags = flags;
        texture->AllocAs(width, height, nPixelFormat::BGRA8);
        texture->Fill(1, 0, 0, 1);
        return texture;
    }

    /// Ends a frame that is filled with the texture's colour at `uv`.
    GXColor Sample(const nTexture* texture, nUV uv = {0.5f, 0.5f})
    {
        // The same coordinate at each corner leaves nothing to interpolate, so the whole triangle,
        // which covers the screen's centre, shows the texel at `uv`.
        const nVector corners[] = {{-1, -1, 0}, {0, 1, 0}, {1, -1, 0}};
        const nUV uvs[] = {uv, uv, uv};
        renderer.Triangle3D(corners, nullptr, uvs, texture, 0);
        return CentreOf(Show());
    }

    void Update(nTexture* texture, const nPicture& from)
    {
        renderer.BlitToTexture(texture, from.GetData().data(), from.GetWidth(), from.GetHeight(), 0, 0);
    }

    static nPicture Solid(unsigned size, GXColor color)
    {
        nPicture picture;
        picture.AllocAs(size, size, nPixelFormat::ARGB8);
        picture.Fill({color.r, color.g, color.b, color.a});
        return picture;
    }
};

TEST(Swizzle, LaysRowsOutInTiles)
{
    std::vector<std::uint8_t> rows(256);
    std::iota(rows.begin(), rows.end(), 0);
    // Row byte n holds the value n, so a pair says which row byte lands at a tile byte. In the 5 x
    // 5 RGBA8 case a row has 20 bytes and a tile 64. Byte 192 + 33 is in the fourth tile, whose
    // first texel (4, 4) starts at 4 * 20 + 16 = 96; a tile's second half holds bytes 2 and 3 of
    // its texels, hence 99.
    const struct {
        GXTexFmt format;
        int width, height;
        std::vector<std::pair<int, int>> row_byte_at;
    } cases[] = {
        {GX_TF_RGBA8, 4, 4, {{0, 0}, {1, 1}, {2, 4}, {3, 5}, {8, 16}, {32, 2}, {33, 3}, {34, 6}, {63, 63}}},
        {GX_TF_RGBA8, 5, 5, {{8, 20}, {64, 16}, {128, 80}, {192 + 33, 99}}},
        {GX_TF_I4, 16, 9, {{4, 8}, {32, 4}, {96 + 3, 71}}},
        {GX_TF_I8, 9, 5, {{8, 9}, {32, 8}, {96, 44}}},
        {GX_TF_RGB565, 5, 4, {{8, 10}, {32 + 9, 19}}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> tiles(gx::TextureSize(c.format, c.width, c.height));
        SwizzleTexture(tiles.data(), rows.data(), c.format, c.width, c.height);
        for (const auto& [at, row_byte] : c.row_byte_at)
            EXPECT_EQ(tiles.at(at), row_byte) << "case " << &c - cases << ", byte " << at;
    }
}

TEST_F(TextureTest, AnySizeIsUploadedAndOnlyDynamicTexturesKeepTheirPixelsAndClamp)
{
    // Widths of 2049 and 40'000 exceed the 1024 texels GX takes on a side, yet GetWidth must still
    // report them in full.
    for (const auto& [width, height] : {std::pair(1, 9), {7, 5}, {2049, 3}, {40'000, 2}}) {
        for (const std::uint32_t flags : {0u, std::uint32_t{nTexture::Dynamic}}) {
            nTexture* texture = MakeRed(width, height, flags);
            const nRect<int> far_corner{width / 2, height - 1, width, height};
            texture->Fill(0, 1, 0, 1, &far_corner);
            texture->RenderSetup();
            EXPECT_EQ(texture->isValid(), flags != 0);
            EXPECT_EQ(texture->GetWidth(), static_cast<unsigned>(width));

            // Half a row short of 1 is the middle of the green last row. Half a row beyond 1
            // clamps to that row on a dynamic texture but wraps to the red first row on a static
            // one.
            const float half_row = 0.5f / static_cast<float>(height);
            EXPECT_THAT(Sample(texture, {0.8f, 1 - half_row}), LooksLike(green)) << width;
            EXPECT_THAT(Sample(texture, {0.8f, 1 + half_row}), LooksLike(flags ? green : red)) << width;
        }
    }
}

TEST_F(TextureTest, ACookedTextureThatFailsLeavesNoDataAndTurnsYellow)
{
    const std::string good = SolidTplFile(blue, 6, 3);
    files.Put("good.tga", good);
    files.Put("cut.tga", good.substr(0, good.size() - 1));
    files.Put("empty.tga", "");
    nTexture* texture = nTexture::New(engine);
    for (const char* path : {"missing.tga", "cut.tga", "empty.tga"}) {
        EXPECT_FALSE(renderer.LoadCookedTexture(texture, path)) << path;
        EXPECT_EQ(texture->renderer_data, nullptr);
    }
    texture->RenderSetup();
    EXPECT_THAT(Sample(texture), LooksLike(yellow));

    renderer.ReleaseTexture(texture);
    ASSERT_TRUE(renderer.LoadCookedTexture(texture, "good.tga"));
    EXPECT_EQ(std::tuple(texture->GetWidth(), texture->GetHeight(), texture->isValid()), std::tuple(6u, 3u, false));
    EXPECT_THAT(Sample(texture), LooksLike(blue));
}

TEST_F(TextureTest, TheFirstUpdateOfAFrameShowsInTheNext)
{
    nTexture* texture = MakeRed(8, 8, nTexture::Dynamic);
    texture->RenderSetup();
    // The 4 x 4 picture does not match the 8 x 8 texture and is passed over, so green is the
    // update that counts and blue comes too late. The green temporary is gone before the frame
    // ends, so its pixels must be copied during the call.
    Update(texture, Solid(4, yellow));
    const nPicture second = Solid(8, blue);
    Update(texture, Solid(8, green));
    Update(texture, second);
    EXPECT_THAT(Sample(texture), LooksLike(red));
    EXPECT_THAT(Sample(texture), LooksLike(green));

    // The texture's own pixels are read at the end of the frame.
    Update(texture, *texture);
    texture->Fill(0, 0, 1, 1);
    EXPECT_THAT(Sample(texture), LooksLike(green));
    EXPECT_THAT(Sample(texture), LooksLike(blue));
}

TEST_F(TextureTest, AnUpdateFromTheTexturesOwnPictureKeepsItsColoursInAnyByteOrder)
{
    const std::pair<const char*, nPixelFormatDescription> formats[] = {
        {"BGRA8", nPixelFormat::BGRA8}, {"RGBA8", nPixelFormat::RGBA8}, {"ARGB8", nPixelFormat::ARGB8}};
    for (const auto& [name, format] : formats) {
        // Red and blue trade places if BGRA and RGBA bytes are confused, so these two colours
        // expose a wrong order.
        for (const GXColor color : {red, blue}) {
            nTexture* texture = MakeRed(8, 8, nTexture::Dynamic);
            texture->RenderSetup();
            texture->AllocAs(8, 8, format);
            texture->Fill({color.r, color.g, color.b, color.a});
            Update(texture, *texture);
            Show();
            EXPECT_THAT(Sample(texture), LooksLike(color)) << name;
        }
    }
}

TEST_F(TextureTest, UpdatesThatLoseTheirPixelsOrTheirTextureAreDropped)
{
    // Each mishap strikes between the request and the end of the frame. The last uploads red anew
    // and then paints the pixels green, so an outdated request applied to the new upload would
    // show.
    const std::function<void(nTexture*)> mishaps[] = {
        [](nTexture* texture) { texture->FreeData(); },
        [](nTexture* texture) { texture->AllocAs(2, 2, nPixelFormat::ARGB8); },
        [](nTexture* texture) { texture->Convert(nPixelFormat::RGB8); },
        [&](nTexture* texture) {
            renderer.ReleaseTexture(texture);
            texture->Fill(1, 0, 0, 1);
            texture->RenderSetup();
            texture->Fill(0, 1, 0, 1);
        },
    };
    for (const auto& mishap : mishaps) {
        nTexture* texture = MakeRed(8, 8, nTexture::Dynamic);
        texture->RenderSetup();
        texture->Fill(0, 1, 0, 1);
        Update(texture, *texture);
        mishap(texture);
        Show();
        EXPECT_THAT(Sample(texture), LooksLike(red)) << &mishap - mishaps;
    }

    nTexture* cooked = SolidTexture(red);
    nTexture* deleted = MakeRed(4, 4, 0);
    // This update precedes the upload, and the next one is still waiting when its texture is
    // deleted; the end of the frame has to cope with both.
    Update(deleted, Solid(4, green));
    deleted->RenderSetup();
    Update(deleted, Solid(4, green));
    Update(cooked, Solid(4, green));
    delete deleted;
    Show();
    EXPECT_THAT(Sample(cooked), LooksLike(red));
}

} // namespace
