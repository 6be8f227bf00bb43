/*
 * Samples, resizes and convolves pictures. Sampling blends the four texels around a coordinate.
 * `Resize` takes one such sample for each target pixel, collects them in a second picture and then
 * takes over that picture's storage. `ApplyConvolution` overwrites this picture in place while it
 * reads from a copy. Both work this way because a result depends on neighbours that must still
 * hold their old values.
 */
#include "picture/picture.h"

#include <cstring>
#include <numeric>

namespace {

bool CanSample(const nPicture& picture)
{
    return picture.isValid() && (picture.GetPixelFormat().real || picture.GetPixelFormat().Is8888());
}

/// The two texels around a coordinate along one axis, and how far it is from the first to the second.
struct Neighbours {
    // `size` must be at least 1, or `size - 1` wraps. With size 4, coordinate 0.3 scales to 1.2,
    // giving texels 1 and 2 and fraction 0.2; coordinate 1 is held at 3, giving texel 3 twice and
    // fraction 0. Negative coordinates and NaN fail the comparison and land on texel 0.
    Neighbours(float coordinate, unsigned size)
    {
        const float scaled = coordinate * static_cast<float>(size);
        const float at = scaled > 0.f ? std::min(scaled, static_cast<float>(size - 1)) : 0.f;
        // Clamped again as an integer, since a large `size - 1` may round up when it becomes a
        // float.
        first = std::min(static_cast<unsigned>(at), size - 1);
        second = std::min(first + 1, size - 1);
        fraction = at - static_cast<float>(first);
    }

    unsigned first;
    unsigned second;
    float fraction;
};

nColor Texel(const nPicture& picture, unsigned x, unsigned y)
{
    if (picture.GetPixelFormat().real) {
        const auto [r, g, b] = nPixelFormat::ReadReal(picture.PixelAt(x, y));
        return {r, g, b, 1.f};
    }
    const nPixel pixel = picture.GetPixel(x, y);
    return {pixel.r / 255.f, pixel.g / 255.f, pixel.b / 255.f, pixel.a / 255.f};
}

/// Exact between equal colours, which a sum of weights is not.
void Store(nPicture& picture, unsigned x, unsigned y, const nColor& color)
{
    if (picture.GetPixelFormat().real) {
        const float channels[] = {color.r, color.g, color.b};
        std::memcpy(picture.PixelAt(x, y), channels, sizeof channels);
    } else {
        picture.SetPixel(x, y, nPixel::FromFloats(color.r, color.g, color.b, color.a));
    }
}

struct Kernel {
    unsigned width;
    unsigned height;
    std::span<const int> weights;
    std::int64_t divisor;
};

/// A tap that falls outside the picture takes the centre's row or column instead.
unsigned Tap(unsigned centre, unsigned index, unsigned kernel_size, unsigned picture_size)
{
    // Signed 64-bit arithmetic lets the position go below zero: centre 0, index 0 and a kernel of
    // 3 give -1, so the centre is used.
    const std::int64_t at = std::int64_t{centre} + index - kernel_size / 2;
    return at >= 0 && at < picture_size ? static_cast<unsigned>(at) : centre;
}

// Writes four bytes to `result`, alpha weighted like the colours. Weights 1, 2, 1 over taps 10,
// 20, 40 sum to 90, and divisor 4 gives 22, as the division drops the remainder. The clamp catches
// negative and oversized results.
void Convolve(const nPicture& picture, unsigned x, unsigned y, const Kernel& kernel, std::uint8_t* result)
{
    std::array<std::int64_t, 4> sums{};
    const int* weight = kernel.weights.data();
    for (unsigned row = 0; row < kernel.height; ++row) {
        const unsigned tap_y = Tap(y, row, kernel.height, picture.GetHeight());
        for (unsigned column = 0; column < kernel.width; ++column, ++weight) {
            const std::uint8_t* tap = picture.PixelAt(Tap(x, column, kernel.width, picture.GetWidth()), tap_y);
            for (std::size_t i = 0; i < sums.size(); ++i)
                sums[i] += std::int64_t{*weight} * tap[i];
        }
    }
    for (const std::int64_t sum : sums)
        *result++ = static_cast<std::uint8_t>(std::clamp<std::int64_t>(sum / kernel.divisor, 0, 255));
}

} // namespace

void nPicture::LowLevelSample(float u, float v, nColor& color, unsigned w, unsigned h) const
{
    if (!CanSample(*this)) {
        color = {1.f, 0.f, 1.f, 1.f};
        return;
    }
    // A nonzero `w` or `h` confines sampling to the top left part of that size, capped at the real
    // size; 0 means the full side.
    const Neighbours x(u, w > 0 ? std::min(w, width) : width);
    const Neighbours y(v, h > 0 ? std::min(h, height) : height);
    const nColor top = nColor::Lerp(Texel(*this, x.first, y.first), Texel(*this, x.second, y.first), x.fraction);
    const nColor bottom = nColor::Lerp(Texel(*this, x.first, y.second), Texel(*this, x.second, y.second), x.fraction);
    color = nColor::Lerp(top, bottom, y.fraction);
}

std::uint32_t nPicture::Sample(float u, float v, unsigned w, unsigned h) const
{
    nColor color;
    LowLevelSample(u, v, color, w, h);
    return color.AsIntegerRGBA();
}

bool nPicture::Resize(unsigned new_width, unsigned new_height)
{
    if (new_width == 0 || new_height == 0)
        return false;
    // A picture already of this size keeps its format, whereas a real resize leaves it as `RGBF`
    // or `RGBA8`.
    if (new_width == width && new_height == height)
        return true;

    nPicture resized;
    const nPixelFormatDescription& new_format = format.real ? nPixelFormat::RGBF : nPixelFormat::RGBA8;
    // Checked before this picture is touched, so a refusal leaves it as it was.
    if (!CanSample(*this) || !resized.AllocAs(new_width, new_height, new_format))
        return false;

    for (unsigned y = 0; y < new_height; ++y) {
        for (unsigned x = 0; x < new_width; ++x) {
            nColor color;
            LowLevelSample(float(x) / float(new_width), float(y) / float(new_height), color);
            Store(resized, x, y, color);
        }
    }
    return AllocAs(new_width, new_height, new_format, std::move(resized.storage));
}

bool nPicture::ApplyConvolution(unsigned kernel_width, unsigned kernel_height, std::span<const int> weights,
                                const nRect<int>* area)
{
    // Multiplied in 64 bits, so that huge kernel sides can't wrap to a small count and pass the
    // check.
    const std::uint64_t taps = std::uint64_t{kernel_width} * kernel_height;
    if (!IsDrawable() || taps == 0 || taps > weights.size())
        return false;
    // Surplus weights are cut off here, or they would count towards the divisor.
    weights = weights.first(taps);
    const std::int64_t total = std::accumulate(weights.begin(), weights.end(), std::int64_t{0});
    const Kernel kernel{kernel_width, kernel_height, weights, total != 0 ? total : 1};

    const nPicture before(*this);
    const nRect<int> inside = Clip(area);
    for (int y = inside.y0; y < inside.y1; ++y)
        for (int x = inside.x0; x < inside.x1; ++x)
            Convolve(before, x, y, kernel, PixelAt(x, y));
    return true;
}
