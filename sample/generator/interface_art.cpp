/*
 * Draws the interface's pictures from signed distances, which are negative inside a shape. Fill
 * turns a distance into a coloured layer, and Over lays its second layer on its first. Adding to a
 * distance shrinks the shape and subtracting grows it, which gives the outlines and insets here.
 */
#include "assets.h"
#include "painting.h"
#include "palette.h"

#include <cmath>

namespace {

constexpr unsigned icon_size = 96;

/// A shape of `icon_size` pixels with an outline and a gradient.
nPicture Icon(float (*shape)(float x, float y, float radius), float radius, const Swatch& swatch)
{
    constexpr float centre = icon_size / 2.0f;
    return Paint(icon_size, icon_size, [&](float x, float y) {
        const float distance = shape(x - centre, y - centre, radius);
        return Over(Fill(distance - 4, palette::cream.high),
                    Fill(distance, Mix(swatch.high, swatch.low, y / icon_size)));
    });
}

/// A box with round ends.
nPicture Pill(unsigned width, unsigned height, const nColor& top, const nColor& bottom)
{
    const float half_width = static_cast<float>(width) / 2;
    const float half_height = static_cast<float>(height) / 2;
    return Paint(width, height, [&](float x, float y) {
        // A corner radius of half the height makes the ends round; the width must not be less than
        // the height. The 2 added below keeps the soft edge inside the picture.
        const float distance = RoundedBox(x - half_width, y - half_height, half_width, half_height, half_height);
        return Fill(distance + 2, Mix(top, bottom, y / (2 * half_height)));
    });
}

nPicture CheckBox(bool checked)
{
    constexpr float half = 22;
    return Paint(2 * half, 2 * half, [&](float x, float y) {
        const float box = RoundedBox(x - half, y - half, half - 1, half - 1, 10);
        // Negative only where the box distance lies between -5 and 0: a ring 5 pixels wide along
        // the inside of the edge.
        const nColor frame = Fill(std::abs(box + 2.5f) - 2.5f, palette::cream.high);
        // The mark starts 10 pixels in, which leaves a gap of 5 to the ring.
        return checked ? Over(frame, Fill(box + 10, palette::gold.high)) : frame;
    });
}

/// The eight pieces around the middle of one rounded frame.
void AddSkin(Assets& assets)
{
    constexpr float piece = 32;
    constexpr float half = 1.5f * piece;
    // The middle has no name and gets no file.
    constexpr const char* names[3][3] = {
        {"top_left", "top", "top_right"}, {"left", nullptr, "right"}, {"bottom_left", "bottom", "bottom_right"}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (!names[row][column])
                continue;
            const auto brush = [&](float x, float y) {
                // Each piece samples its own part of one 96-pixel frame, so neighbours meet
                // without a seam. In column 2, x 0 becomes 0 + 64 - 48, or 16 pixels right of the
                // centre.
                const float distance = RoundedBox(x + static_cast<float>(column) * piece - half,
                                                  y + static_cast<float>(row) * piece - half, half, half, piece);
                return Over(Fill(distance + 2, palette::cream.high), Fill(distance + 8, palette::ink.low));
            };
            assets[std::string("ui/skin/") + names[row][column] + ".tga"] = TgaFile(Paint(piece, piece, brush));
        }
    }
}

} // namespace

void AddInterfaceArt(Assets& assets)
{
    // Used for both top and bottom, so the gradient is flat. The last byte is the alpha.
    constexpr nColor glass = nColor::FromIntegerRGBA(0x2A2356D0);
    AddSkin(assets);
    assets["ui/pill.tga"] = TgaFile(Pill(280, 92, glass, glass));
    assets["ui/strip.tga"] = TgaFile(Pill(1000, 64, glass, glass));
    assets["ui/ui_check_true.tga"] = TgaFile(CheckBox(true));
    assets["ui/ui_check_false.tga"] = TgaFile(CheckBox(false));

    assets["ui/logo.tpl"] = TplFile({AsTplImage(PaintLogo(1024))});
    assets["ui/marble.tpl"] = TplFile({AsTplImage(PaintMarble(icon_size, 0))});
    assets["ui/gem.tpl"] = TplFile({AsTplImage(Icon(Gem, 40, palette::ruby))});
    assets["ui/star.tpl"] = TplFile({AsTplImage(Icon(Star, 39, palette::gold))});
}
