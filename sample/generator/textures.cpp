/*
 * Paints the game's textures from formulas and puts them into the assets as TPL files. Each
 * painter gives Paint a function from a pixel's position to its colour, mostly by laying filled
 * shapes over a base colour. AddTextures then writes the lawn, boards, crate and chequers as
 * tiling textures, whose sides must be powers of two and whose opposite edges should meet, and the
 * others as single images.
 */
#include "assets.h"
#include "painting.h"
#include "palette.h"

#include <cmath>

namespace {

/// The renderer multiplies a lit texture by this ramp, at the light's strength: three bands, with violet shadows.
nPicture ToonRamp()
{
    constexpr float width = 128;
    return Paint(width, 4, [](float x, float) {
        // Each step is spread over 4% of the width, about 5 pixels, so that the border between two
        // bands is soft rather than jagged.
        const nColor shade = Mix(Rgb(0xB0A6DC), Rgb(0xDDD5EE), SmoothStep(0.31f, 0.35f, x / width));
        return Mix(shade, nColor::White, SmoothStep(0.58f, 0.62f, x / width));
    });
}

nPicture Palette()
{
    constexpr int column_width = 4;
    constexpr float height = 32;
    return Paint(palette::column_count * column_width, height, [](float x, float y) {
        // The swatches must stand in `all` in the order of their `column`. There are 13 for 16
        // columns, so the last three repeat the first ones: x = 52 is column 13, which is ink
        // again.
        const Swatch& swatch = palette::all[static_cast<std::size_t>(x / column_width) % std::size(palette::all)];
        return Mix(swatch.high, swatch.low, y / height);
    });
}

/// From the zenith down to the nadir. The glow at the horizon is the scene's fog colour.
nPicture Sky()
{
    constexpr float height = 256;
    return Paint(4, height, [](float, float y) {
        // The middle row is the horizon: y = 128 of 256 gives 0 degrees.
        const float elevation = 90 - 180 * y / height;
        const nColor glow = Rgb(0xFFE6D2);
        // Both branches give the plain glow at -4 degrees, so no seam shows where they meet. Below
        // it the steps run from the higher to the lower elevation, so they rise on the way down.
        if (elevation > -4)
            return Mix(Mix(glow, Rgb(0xA5DCF5), SmoothStep(-4, 9, elevation)), Rgb(0x4C9BEB),
                       SmoothStep(3, 35, elevation));
        return Mix(Mix(glow, Rgb(0xA9D8F5), SmoothStep(-4, -20, elevation)), Rgb(0x5C9CEB),
                   SmoothStep(-12, -55, elevation));
    });
}

/// Two by two mown squares, with a few daisies.
nPicture Lawn()
{
    constexpr float square = 128;
    constexpr nVector2 daisies[] = {{30, 44}, {46, 30}, {170, 96}, {92, 182}, {214, 204}, {200, 222}};
    return Paint(2 * square, 2 * square, [&](float x, float y) {
        // The comparisons agree in the top left and bottom right squares, which makes the
        // chequered pattern that goes on across repeats.
        nColor color = (x < square) == (y < square) ? palette::grass.high : Rgb(0x7BCE66);
        for (const nVector2& daisy : daisies) {
            // The petals come first, so that the disc lies on top. Every daisy is more than its
            // radius of 6 from the sides, so none is cut where the texture repeats.
            color = Over(color, Fill(Star(x - daisy.x, y - daisy.y, 6), Rgb(0xF4FBDD)));
            color = Over(color, Fill(Disc(x - daisy.x, y - daisy.y, 1.8f), palette::gold.high));
        }
        return color;
    });
}

/// Four boards that run along x.
nPicture Boards()
{
    constexpr float board = 32;
    constexpr float tints[] = {0.15f, 0.5f, 0, 0.35f};
    return Paint(4 * board, 4 * board, [&](float x, float y) {
        // The wave along x has a period of 128, the picture's width, so the grain joins up when
        // the texture repeats. The board's number shifts it, so that neighbours differ.
        const float grain = 0.07f * std::sin(0.9f * y + 1.5f * std::sin(x * nMath::pi / 64 + std::floor(y / board)));
        const nColor color = Mix(Rgb(0xF5C98A), palette::wood.high, tints[static_cast<int>(y / board)] + grain + 0.1f);
        // The remainder is the signed distance to the nearest joint, so the line is 2.4 pixels
        // wide. Joints also lie on the top and bottom edges, where they cover the break in the
        // grain.
        return Over(color, Fill(std::abs(std::remainder(y, board)) - 1.2f, Rgb(0xB5744C)));
    });
}

nPicture CrateSide()
{
    constexpr float half = 32;
    return Paint(2 * half, 2 * half, [](float x, float y) {
        const float panel = RoundedBox(x - half, y - half, 23, 23, 2);
        const float brace = std::abs(x - y) * 0.707f - 5;
        // The inside of the panel less the diagonal brace. At the centre the brace is -5, so this
        // is 5: outside the hollow, and the frame's colour stays.
        const float hollow = std::max(panel, -brace);
        const nColor color = Over(Rgb(0xFFC766), Fill(hollow, Rgb(0xE8923F)));
        // The distance to the nearest outline, either the hollow's or the crate's own, so that one
        // fill draws both.
        const float edge = std::min(std::abs(hollow), std::abs(RoundedBox(x - half, y - half, half, half, 1)));
        return Over(color, Fill(edge - 1.2f, palette::wood.low));
    });
}

nPicture Shadow()
{
    constexpr float radius = 32;
    return Paint(2 * radius, 2 * radius, [](float x, float y) {
        // Only the alpha varies: it is 0 up to one pixel inside the rim and reaches 0.38 at 12
        // pixels inside.
        return nColor(0.1f, 0.14f, 0.36f, 0.38f * SmoothStep(-1, -12, Disc(x - radius, y - radius, radius)));
    });
}

/// A glint with four rays.
nPicture Sparkle()
{
    constexpr float radius = 32;
    return Paint(2 * radius, 2 * radius, [](float x, float y) {
        // The curve where this is 1 touches the middle of each side but comes in to a quarter of
        // the radius on the diagonals, which gives the four thin rays.
        const float reach = std::sqrt(std::abs(x / radius - 1)) + std::sqrt(std::abs(y / radius - 1));
        nColor color = Mix(nColor::White, palette::gold.high, SmoothStep(0.6f, 1.1f, reach));
        color.a = SmoothStep(1.1f, 0.98f, reach);
        return color;
    });
}

nPicture Chequers()
{
    constexpr float square = 16;
    return Paint(2 * square, 2 * square, [](float x, float y) {
        return (x < square) == (y < square) ? palette::cream.high : palette::ink.high;
    });
}

} // namespace

void AddTextures(Assets& assets)
{
    assets["toon.tga"] = TplFile({AsTplImage(ToonRamp())});
    assets["textures/palette.tpl"] = TplFile({AsTplImage(Palette())});
    assets["textures/sky.tpl"] = TplFile({AsTplImage(Sky())});
    assets["textures/shadow.tpl"] = TplFile({AsTplImage(Shadow())});
    assets["textures/sparkle.tpl"] = TplFile({AsTplImage(Sparkle())});
    // The sides are 256, 128, 64 and 32 pixels, all powers of two as TilingTextureFile needs.
    assets["textures/lawn.tpl"] = TilingTextureFile(Lawn());
    assets["textures/boards.tpl"] = TilingTextureFile(Boards());
    assets["textures/crate.tpl"] = TilingTextureFile(CrateSide());
    assets["textures/chequers.tpl"] = TilingTextureFile(Chequers());
}
