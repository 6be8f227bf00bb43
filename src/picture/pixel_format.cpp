/*
 * Converts pixels between formats, by way of the eight-bit colour `nPixel` or, where both layouts
 * allow it, by rotating whole 32-bit pixels in vectors. `ConvertPixels` tries the vector path
 * first and goes on pixel by pixel from where that stopped. Other integer pixels pass through a
 * 32-bit word, in which `Extract` and `Place` move the channels; real pixels are only read.
 */
#include "picture/pixel_format.h"

#include "foundation/core/convert.h"
#include "foundation/system/log.h"

#include <cstring>

namespace {

using Channel = nPixelFormat::Channel;

std::uint8_t ToByte(float value)
{
    return ToInteger<std::uint8_t>(255.f * value);
}

// The cast drops the channels above this one. With a green mask of 0x03E0, the word 0x7FE0 goes
// down by 5 to 0x3FF and up by 3 to 0x1FF8, of which 0xF8 stays.
std::uint8_t Extract(std::uint32_t word, Channel channel)
{
    return static_cast<std::uint8_t>(word >> channel.shift << (8 - channel.count));
}

std::uint32_t Place(std::uint8_t value, Channel channel)
{
    return std::uint32_t{value} >> (8 - channel.count) << channel.shift;
}

/// A channel's shift in a word that was loaded in the host's byte order.
unsigned HostShift(Channel channel)
{
    return std::endian::native == std::endian::little ? channel.shift : 24 - channel.shift;
}

/// Whether red faces blue, and so green faces alpha, across a 32-bit word, as in all the named formats.
bool HasOppositePairs(const nPixelFormat& format)
{
    // An XOR of 2 means bytes 0 and 2, or 1 and 3: in `ARGB8` red is byte 1 and blue byte 3.
    return format.Is8888() && (format.red.Byte() ^ format.blue.Byte()) == 2;
}

/// Reorders 32-bit pixels four at a time, with one rotation for each opposite pair. Returns how many it did.
std::size_t Fast8888Conversion(const std::uint8_t* from, const nPixelFormat& source, std::uint8_t* to,
                               const nPixelFormat& target, std::size_t count)
{
    using Words [[gnu::vector_size(16)]] = std::uint32_t;
    constexpr std::size_t batch = sizeof(Words) / sizeof(std::uint32_t);

    const auto pair_mover = [](Channel old_place, Channel new_place) {
        const std::uint32_t mask = std::rotl(0x00FF00FFu, static_cast<int>(HostShift(new_place)));
        // From `BGRA8` to `RGBA8` on a little-endian host, red moves from shift 16 to 0, so both
        // shifts are 16 and red and blue swap. Green stays: the second remainder then makes
        // `right` 0, as a shift by 32 would be undefined.
        const unsigned left = (HostShift(new_place) - HostShift(old_place)) % 32, right = (32 - left) % 32;
        return [=](Words words) { return (words << left | words >> right) & mask; };
    };
    const auto red_and_blue = pair_mover(source.red, target.red);
    const auto green_and_alpha = pair_mover(source.green, target.green);

    for (std::size_t i = 0; i < count / batch; ++i) {
        Words words;
        // A batch is loaded whole before it is stored, so `from` may equal `to`. Copying also asks
        // for no alignment.
        std::memcpy(&words, from + i * sizeof words, sizeof words);
        words = red_and_blue(words) | green_and_alpha(words);
        std::memcpy(to + i * sizeof words, &words, sizeof words);
    }
    return count / batch * batch;
}

} // namespace

nPixel nPixel::FromFloats(float r, float g, float b, float a)
{
    return {ToByte(r), ToByte(g), ToByte(b), ToByte(a)};
}

std::uint32_t nPixelFormat::Format(float r, float g, float b, float a) const
{
    if (!Is8888()) {
        LOG_WARNING << "Unimplemented formatting.";
        return 0;
    }
    return Word(nPixel::FromFloats(r, g, b, a));
}

std::array<float, 3> nPixelFormat::ReadReal(const std::uint8_t* pixel)
{
    std::array<float, 3> channels;
    std::memcpy(channels.data(), pixel, sizeof channels);
    return channels;
}

void nPixelFormat::ConvertPixels(const std::uint8_t* from, const nPixelFormat& source, std::uint8_t* to,
                                 const nPixelFormat& target, std::size_t count)
{
    std::size_t done = 0;
    if (HasOppositePairs(source) && HasOppositePairs(target))
        done = Fast8888Conversion(from, source, to, target, count);
    // Takes the up to three pixels that the vectors leave over, or all of them for other pairs of
    // formats.
    for (std::size_t i = done; i < count; ++i)
        target.Pack(to + i * target.BytesPerPixel(), source.Unpack(from + i * source.BytesPerPixel()));
}

nPixel nPixelFormat::UnpackReal(const std::uint8_t* pixel)
{
    const auto [r, g, b] = ReadReal(pixel);
    return nPixel::FromFloats(r, g, b, 1.f);
}

nPixel nPixelFormat::UnpackWord(const std::uint8_t* pixel) const
{
    std::uint32_t word = 0;
    for (unsigned i = 0; i < BytesPerPixel(); ++i)
        word |= std::uint32_t{pixel[i]} << (8 * i);
    return {Extract(word, red), Extract(word, green), Extract(word, blue), Extract(word, alpha)};
}

void nPixelFormat::PackWord(std::uint8_t* pixel, nPixel color) const
{
    const std::uint32_t word = Word(color);
    for (unsigned i = 0; i < BytesPerPixel(); ++i)
        pixel[i] = static_cast<std::uint8_t>(word >> (8 * i));
}

std::uint32_t nPixelFormat::Word(nPixel color) const
{
    // A channel that the format lacks adds nothing, as its value is shifted right by all eight
    // bits.
    return Place(color.r, red) | Place(color.g, green) | Place(color.b, blue) | Place(color.a, alpha);
}
