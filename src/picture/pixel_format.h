#pragma once

#include <array>
#include <bit>
#include <cstdint>

/// A colour with eight bits a channel, whatever the format it came from. Alpha is not premultiplied.
struct nPixel {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    /// From channels in 0..1, clamped and truncated: 0.5 gives 127.
    static nPixel FromFloats(float r, float g, float b, float a);

    bool operator==(const nPixel&) const = default;
};

/// Where the channels sit in a pixel. An integer pixel is a little-endian word on every host, so the masks also fix the
/// order of its bytes in memory.
struct nPixelFormatDescription {
    std::uint32_t kind = 0; ///< 1, except for `NONE`.
    /// A channel's bits in the word, 0 when it is absent. In a real format, the index of the channel's float.
    std::uint32_t alpha_mask = 0;
    std::uint32_t red_mask = 0;
    std::uint32_t green_mask = 0;
    std::uint32_t blue_mask = 0;
    std::uint8_t bits = 0; ///< Per pixel.
    bool real = false;     ///< Whether the channels are floats.

    bool operator==(const nPixelFormatDescription&) const = default;

    constexpr unsigned BytesPerPixel() const { return bits / 8u; }
    /// Whether a pixel is four one-byte channels: what drawing needs.
    constexpr bool Is8888() const { return bits == 32 && !real; }
};

/// A description with the means to read and write pixels in it.
class nPixelFormat : public nPixelFormatDescription {
public:
    /// Named after the order of the bytes in memory.
    static constexpr nPixelFormatDescription NONE{};
    static constexpr nPixelFormatDescription BGRA8{1, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF, 32};
    static constexpr nPixelFormatDescription RGBA8{1, 0xFF000000, 0x000000FF, 0x0000FF00, 0x00FF0000, 32};
    static constexpr nPixelFormatDescription ARGB8{1, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, 32};
    static constexpr nPixelFormatDescription BGR8{1, 0, 0xFF0000, 0x00FF00, 0x0000FF, 24};
    static constexpr nPixelFormatDescription RGB8{1, 0, 0x0000FF, 0x00FF00, 0xFF0000, 24};
    static constexpr nPixelFormatDescription RGB555{1, 0, 0x001F, 0x03E0, 0x7C00, 16};
    static constexpr nPixelFormatDescription RGBF{1, 0, 0, 1, 2, 96, true};

    /// One channel of an integer format.
    struct Channel {
        constexpr explicit Channel(std::uint32_t mask)
            : shift(mask ? std::countr_zero(mask) : 0), count(std::popcount(mask))
        {
        }

        /// The channel's place within a pixel whose channels are whole bytes.
        constexpr unsigned Byte() const { return shift / 8u; }

        std::uint8_t shift; ///< Of its lowest bit.
        std::uint8_t count; ///< Of its bits; 0 when the format lacks the channel.
    };

    constexpr nPixelFormat(const nPixelFormatDescription& description = NONE)
        : nPixelFormatDescription(description), alpha(alpha_mask), red(red_mask), green(green_mask), blue(blue_mask)
    {
    }

    /// The pixel word for channels in 0..1. Only 32-bit formats have one; the others give 0.
    std::uint32_t Format(float r, float g, float b, float a) const;

    /// Reads a pixel. Narrow channels are shifted up, not stretched (five bits reach 248), and an absent one reads 0;
    /// only real pixels, which have no alpha either, are opaque.
    nPixel Unpack(const std::uint8_t* pixel) const
    {
        if (!Is8888())
            return real ? UnpackReal(pixel) : UnpackWord(pixel);
        return {pixel[red.Byte()], pixel[green.Byte()], pixel[blue.Byte()], pixel[alpha.Byte()]};
    }

    /// Writes a pixel of an integer format.
    void Pack(std::uint8_t* pixel, nPixel color) const
    {
        if (!Is8888())
            return PackWord(pixel, color);
        const unsigned r = red.Byte(), g = green.Byte(), b = blue.Byte(), a = alpha.Byte();
        pixel[r] = color.r;
        pixel[g] = color.g;
        pixel[b] = color.b;
        pixel[a] = color.a;
    }

    /// The red, green and blue of a real pixel.
    static std::array<float, 3> ReadReal(const std::uint8_t* pixel);

    /// Converts `count` pixels into an integer format. `from` and `to` may be the same only between 32-bit formats.
    static void ConvertPixels(const std::uint8_t* from, const nPixelFormat& source, std::uint8_t* to,
                              const nPixelFormat& target, std::size_t count);

    Channel alpha;
    Channel red;
    Channel green;
    Channel blue;

private:
    static nPixel UnpackReal(const std::uint8_t* pixel);
    nPixel UnpackWord(const std::uint8_t* pixel) const;
    void PackWord(std::uint8_t* pixel, nPixel color) const;
    std::uint32_t Word(nPixel color) const;
};
