/*
 * Paints pictures by asking a brush, a function of position, for the colour of each pixel. Shapes
 * are functions that give a distance in pixels, negative inside; `Fill` turns it into a soft-edged
 * colour and `Over` lays that on what is below. `Paint` starts a new picture, while `Overpaint`
 * and `Stamp` add to one that exists. The marble and the logo are built from these layers, and the
 * functions at the end encode pictures as TGA or TPL data.
 */
#include "painting.h"

#include "foundation/io/stream.h"
#include "palette.h"
#include "picture/io/picture_io.h"
#include "ui/scene2d.h"
#include "ui/text/text_renderer.h"

#include <cmath>

namespace {

constexpr std::uint32_t trilinear_filter = 5;

nPixel AsPixel(const nColor& color)
{
    const auto byte = [](float value) {
        // Clamped first, as a value outside 0 to 1 would wrap round in the byte: 1.1 would become
        // 281 and then 25.
        return static_cast<std::uint8_t>(std::lround(nMath::Clamp(value, 0, 1) * 255));
    };
    return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
}

/// Clear outside the picture.
nColor ColorAt(const nPicture& picture, float x, float y)
{
    // Tested before the casts, since converting a negative float to unsigned is undefined. Callers
    // count on the clear result when they sample past an edge.
    if (x < 0 || y < 0 || x >= static_cast<float>(picture.GetWidth()) || y >= static_cast<float>(picture.GetHeight()))
        return {0, 0, 0, 0};
    const nPixel pixel = picture.GetPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
    return nColor(pixel.r, pixel.g, pixel.b, pixel.a) * (1.0f / 255);
}

void Repaint(nPicture& picture, const Brush& brush)
{
    for (unsigned y = 0; y < picture.GetHeight(); ++y) {
        // Brushes get the centre of a pixel, so 3.5 stands for pixel 3, and `ColorAt` gets back to
        // it by dropping the fraction.
        for (unsigned x = 0; x < picture.GetWidth(); ++x)
            picture.SetPixel(x, y, AsPixel(brush(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)));
    }
}

nPicture Halve(const nPicture& picture)
{
    return Paint(picture.GetWidth() / 2, picture.GetHeight() / 2, [&](float x, float y) {
        // The centre 1.5 of a small pixel reads from 2 and 3, the two large pixels that it covers.
        // With an odd size, the last row or column is dropped.
        const auto row = [&](float at) { return ColorAt(picture, 2 * x - 1, at) + ColorAt(picture, 2 * x, at); };
        return (row(2 * y - 1) + row(2 * y)) * 0.25f;
    });
}

/// The outline of `shape`, grown by `radius` pixels and filled with `color`.
nPicture Swell(const nPicture& shape, float radius, const nColor& color)
{
    constexpr int directions = 20;
    std::array<nVector2, directions> offsets;
    for (int i = 0; i < directions; ++i) {
        const float angle = 2 * nMath::pi * static_cast<float>(i) / directions;
        offsets[i] = nVector2(std::cos(angle), std::sin(angle)) * radius;
    }
    return Paint(shape.GetWidth(), shape.GetHeight(), [&](float x, float y) {
        float alpha = ColorAt(shape, x, y).a;
        // Takes the strongest alpha among the pixel and 20 points on a circle around it. The alpha
        // of `color` itself is not used.
        for (const nVector2& offset : offsets)
            alpha = std::max(alpha, ColorAt(shape, x + offset.x, y + offset.y).a);
        return nColor(color.r, color.g, color.b, alpha);
    });
}

} // namespace

nPicture Paint(unsigned width, unsigned height, const Brush& brush)
{
    nPicture picture;
    picture.AllocAs(width, height, nPixelFormat::RGBA8);
    Repaint(picture, brush);
    return picture;
}

void Overpaint(nPicture& picture, const Brush& brush)
{
    // Works in place because each pixel is read before it is written. A brush that reads other
    // pixels of `picture` would find some of them already painted.
    Repaint(picture, [&](float x, float y) { return Over(ColorAt(picture, x, y), brush(x, y)); });
}

nColor Mix(const nColor& from, const nColor& to, float amount)
{
    return from + (to - from) * nMath::Clamp(amount, 0, 1);
}

float SmoothStep(float from, float to, float x)
{
    // `from` may be the larger one, which gives a falling edge, but the two must differ or this
    // divides by zero.
    const float t = nMath::Clamp((x - from) / (to - from), 0, 1);
    return t * t * (3 - 2 * t);
}

float Disc(float x, float y, float radius)
{
    return std::hypot(x, y) - radius;
}

float RoundedBox(float x, float y, float half_width, float half_height, float corner_radius)
{
    const float dx = std::abs(x) - half_width + corner_radius;
    const float dy = std::abs(y) - half_height + corner_radius;
    // `dx` and `dy` count from the box that the corner centres span. Outside it the first term
    // rounds the corners; inside it the second gives the depth. With halves of 10 and a corner of
    // 3, the centre gives -3 - 7 = -10 and the middle of a side 3 - 3 = 0.
    return Disc(std::max(dx, 0.0f), std::max(dy, 0.0f), corner_radius) + std::min(std::max(dx, dy), 0.0f);
}

float Star(float x, float y, float radius)
{
    // Folded about its points, a star is one straight edge from a tip to a notch.
    constexpr float sector = 2 * nMath::pi / 5;
    constexpr float tip_half_angle = 0.52f;
    // The angle from straight up, as y points down, folded to 0 at a tip and 36 degrees at a
    // notch. The edge is at `radius` at the tip and at about 0.545 of it at the notch.
    const float angle = std::abs(std::remainder(std::atan2(x, -y), sector));
    return std::hypot(x, y) * std::sin(angle + tip_half_angle) - radius * std::sin(tip_half_angle);
}

float Gem(float x, float y, float radius)
{
    const float table = -y - 0.7f * radius;
    const float crown = 0.78f * std::abs(x) - 0.62f * y - 0.9f * radius;
    const float pavilion = 0.75f * std::abs(x) + 0.66f * y - 0.62f * radius;
    // The largest of three distances to straight edges keeps only what is inside all of them. The
    // factors of x and y are close to unit length, so the result stays in pixels, as `Fill` needs.
    return std::max({table, crown, pavilion});
}

nColor Fill(float distance, nColor color)
{
    // Half covered on the outline itself, full from half a pixel inside and nothing from half a
    // pixel outside.
    color.a *= nMath::Clamp(0.5f - distance, 0, 1);
    return color;
}

nColor Over(const nColor& under, const nColor& over)
{
    const float alpha = nMath::Lerp(under.a, 1, over.a);
    // Colours aren't premultiplied, so the share of `over` is taken of the combined alpha. Half
    // over half gives 0.75 and a share of 0.5 / 0.75, two thirds. The test avoids 0 / 0 where both
    // are clear.
    nColor result = alpha > 0 ? Mix(under, over, over.a / alpha) : under;
    result.a = alpha;
    return result;
}

void Letter(nPicture& picture, const char* text, int size, const nColor& color, const nRect<int>& area, TextAlign align)
{
    const nPixel pixel = AsPixel(color);
    TextState state;
    state.font = nScene2D::GetFont("default");
    state.size = size;
    state.r = pixel.r;
    state.g = pixel.g;
    state.b = pixel.b;
    state.format = TextFormatParagraph;
    state.align = align;
    TextRenderer::Format(text, state, area);
    TextRenderer::Compose(&picture, text, state, area, area);
}

nPicture PaintMarble(unsigned size, float turn)
{
    const float centre = static_cast<float>(size) / 2;
    return Paint(size, size, [&](float x, float y) {
        x -= centre;
        y -= centre;
        const float radius = 0.84f * centre;
        // The sine changes sign six times round, which makes three stripes of each colour. Times
        // the distance from the centre and over 3, it grows by about one per pixel across an edge,
        // so `Fill` smooths it evenly.
        const float stripe = std::sin(3 * (std::atan2(y, x) - turn)) * std::hypot(x, y) / 3;
        nColor color = Over(palette::cream.high, Fill(stripe, Mix(palette::blue.high, palette::blue.low, 0.5f)));
        color = Over(color, Fill(Disc(x, y, 0.3f * radius), palette::gold.high));
        // The negated disc fills what lies outside a disc shifted up and to the left, which shades
        // the lower right.
        color = Over(color, Fill(-Disc(x + 0.2f * radius, y + 0.25f * radius, radius), {0.2f, 0.1f, 0.5f, 0.25f}));
        return Over(Fill(Disc(x, y, centre - 1), palette::ink.low), Fill(Disc(x, y, radius), color));
    });
}

nPicture PaintLogo(unsigned width)
{
    const auto part = [&](float fraction) { return static_cast<int>(fraction * static_cast<float>(width)); };
    const auto height = static_cast<float>(width) / 4;

    // The marble stands in for the O.
    nPicture letters = Paint(width, width / 4, [](float, float) { return nColor(1, 1, 1, 0); });
    Letter(letters, "SKYR", part(0.185f), nColor::White, {0, 0, part(0.565f), part(0.25f)}, TextAlignRight);
    Letter(letters, "LL", part(0.185f), nColor::White, {part(0.72f), 0, part(1), part(0.25f)}, TextAlignLeft);
    nPicture face = Paint(width, width / 4, [&](float x, float y) {
        nColor color = Mix(palette::gold.high, palette::coral.high, SmoothStep(0.2f, 0.8f, y / height));
        color.a = ColorAt(letters, x, y).a;
        return color;
    });
    Stamp(face, PaintMarble(part(0.165f), 0.4f), part(0.562f), part(0.012f));

    // Taken after the marble is stamped in, so that one outline surrounds letters and marble
    // alike.
    const nPicture outline = Swell(face, 0.05f * height, palette::ink.low);
    nPicture logo = Paint(width, width / 4, [&](float x, float y) {
        nColor shadow = palette::ink.low;
        shadow.a = ColorAt(outline, x, y - 0.11f * height).a;
        return shadow;
    });
    // Outline and face move down by the same amount to stay aligned. The shadow is 0.11 of the
    // height lower, or 0.0275 of the width, and so shows 0.0125 of the width below the outline.
    Stamp(logo, outline, 0, part(0.015f));
    Stamp(logo, face, 0, part(0.015f));
    return logo;
}

void Stamp(nPicture& target, const nPicture& picture, int x, int y)
{
    Overpaint(target, [&](float at_x, float at_y) {
        return ColorAt(picture, at_x - static_cast<float>(x), at_y - static_cast<float>(y));
    });
}

std::string TgaFile(const nPicture& picture)
{
    constexpr const char* path = "scratch.tga";
    // Goes through a file in the working directory that each call overwrites, so calls must not
    // overlap.
    lowlevel_tga_save(path, picture);
    const nFileData file = nStream::FileLoad(path);
    return {reinterpret_cast<const char*>(file.data()), file.size()};
}

TplImage AsTplImage(const nPicture& picture, GXTexFmt format)
{
    const auto texel = [&](unsigned x, unsigned y) {
        const nPixel pixel = picture.GetPixel(x, y);
        return GXColor{pixel.r, pixel.g, pixel.b, pixel.a};
    };
    return PaintTplImage(picture.GetWidth(), picture.GetHeight(), texel, format);
}

std::string TilingTextureFile(const nPicture& picture)
{
    TplImage image = AsTplImage(picture);
    image.wrap = GX_REPEAT;
    image.min_filter = trilinear_filter;
    // Appends ever smaller copies after the full picture, largest first, and counts them in
    // `max_lod`. It ends once either side is 1: 64 × 16 gets four more levels, down to 4 × 1.
    for (nPicture level = picture; level.GetWidth() > 1 && level.GetHeight() > 1; ++image.max_lod) {
        level.Clone(Halve(level));
        const TplImage smaller = AsTplImage(level);
        image.tiles.insert(image.tiles.end(), smaller.tiles.begin(), smaller.tiles.end());
    }
    return TplFile({image});
}
