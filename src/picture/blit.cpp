/*
 * Copies or blends a rectangle of one picture into another, pixel for pixel, without scaling.
 * `Blit` turns away pictures and modes that do not go together, clips each axis on its own with
 * `ClipRun`, and hands the rows that remain to `BlitRow`, which relies on that clipping and checks
 * no bounds itself.
 */
#include "picture/picture.h"

#include <cstring>

namespace {

/// What is left of a blit along one axis once it is clipped to both pictures.
struct Run {
    unsigned from = 0;
    unsigned to = 0;
    unsigned length = 0;
};

// Works in source coordinates, with `shift` leading to the target. For -2 to 10 of a source of 8,
// placed at 3 in a target of 9, the shift is 5 and 0 to 4 remains: four pixels from 0, written at
// 5. The 64-bit type keeps differences of `int` values from overflowing.
Run ClipRun(std::int64_t begin, std::int64_t end, std::int64_t source_size, std::int64_t to, std::int64_t target_size)
{
    const std::int64_t shift = to - begin;
    begin = std::max({begin, std::int64_t{0}, -shift});
    end = std::min({end, source_size, target_size - shift});
    // Must come before the casts, where a negative length would become a huge unsigned one.
    if (begin >= end)
        return {};
    return {static_cast<unsigned>(begin), static_cast<unsigned>(begin + shift), static_cast<unsigned>(end - begin)};
}

void BlitRow(const std::uint8_t* from, const nPixelFormat& source, std::uint8_t* to, const nPicture& picture,
             std::size_t count, nPicture::BlendMode mode)
{
    const nPixelFormat& target = picture.GetPixelFormat();
    const std::size_t from_step = source.BytesPerPixel(), to_step = target.BytesPerPixel();
    switch (mode) {
    case nPicture::BlendReplace:
        if (source == target)
            std::memcpy(to, from, count * to_step);
        else
            nPixelFormat::ConvertPixels(from, source, to, target, count);
        break;
    case nPicture::BlendCompose:
        for (; count > 0; --count, from += from_step, to += to_step)
            picture.AlphaCompositePixel(to, source.Unpack(from));
        break;
    case nPicture::RgbToAlpha:
        for (; count > 0; --count, from += from_step, to += to_step) {
            const nPixel color = source.Unpack(from);
            nPixel pixel = target.Unpack(to);
            // The plain mean of the channels, so 30, 60 and 90 give 60. The target keeps its own
            // colour.
            pixel.a = static_cast<std::uint8_t>((color.r + color.g + color.b) / 3);
            target.Pack(to, pixel);
        }
        break;
    default: break;
    }
}

} // namespace

bool nPicture::Blit(const nPicture& from, nPicture& to, const nRect<int>* source_area, const nRect<int>* target_area,
                    BlendMode mode)
{
    if (!from.isValid() || !to.isValid())
        return false;
    if (to.format.real && (!from.format.real || mode == BlendCompose || mode == RgbToAlpha))
        return false;
    // On shared pixels a row already written could be read again as source, and `memcpy` must not
    // overlap. The copy has to have its own storage, which also ends the recursion.
    if (from.pixels == to.pixels)
        return Blit(nPicture(from), to, source_area, target_area, mode);

    const nRect<int> area = source_area ? *source_area : from.GetRect();
    // Only the corner of `target_area` counts; its size does not limit the blit.
    const Run x = ClipRun(area.x0, area.x1, from.width, target_area ? target_area->x0 : 0, to.width);
    const Run y = ClipRun(area.y0, area.y1, from.height, target_area ? target_area->y0 : 0, to.height);
    if (x.length == 0 || y.length == 0)
        return false;

    for (unsigned row = 0; row < y.length; ++row)
        BlitRow(from.PixelAt(x.from, y.from + row), from.format, to.PixelAt(x.to, y.to + row), to, x.length, mode);
    return true;
}
