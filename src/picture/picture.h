#pragma once

#include "foundation/core/nstring.h"
#include "foundation/core/weak_ref.h"
#include "foundation/math/color.h"
#include "foundation/math/rect.h"
#include "picture/pixel_format.h"

#include <algorithm>
#include <memory>
#include <span>

/// Pixels that a picture can take over.
using nPixelBuffer = std::unique_ptr<std::uint8_t[]>;

/// An image in main memory: rows from top to bottom, with no padding between them.
///
/// Colours given as floats are 0..1, and rectangles leave out their right and bottom edge. Drawing needs a 32-bit
/// format, does nothing in any other, and is always clipped to the picture.
class nPicture : public nWeakTarget {
public:
    /// No picture holds more than this, whatever a file or a script asks for.
    static constexpr std::size_t max_bytes = 256 << 20;

    /// Of these only `BlendReplace`, `BlendCompose` and `RgbToAlpha` have an effect.
    enum BlendMode : int {
        BlendReplace,
        BlendCompose,
        BlendAdd,
        BlendMultiply,
        BlendMultiply2x,
        BlendAlphaAdd,
        BlendAlphaMultiply,
        BlendAlphaMultiply2x,
        RgbToAlpha, ///< The source's mean colour becomes the destination's alpha.
    };

    nPicture() = default;
    /// Copies as `Clone` does: without the names.
    nPicture(const nPicture& other) : nWeakTarget(other) { Clone(other); }
    nPicture& operator=(const nPicture&) = delete;
    virtual ~nPicture() = default;

    /// The bytes that such a picture takes, or 0 when it would be empty or larger than `max_bytes`.
    static std::size_t StorageSize(unsigned width, unsigned height, const nPixelFormatDescription& format);

    /// Gives the picture `buffer`, or else zeroed pixels; at the present size and depth it only relabels the pixels it
    /// has. False when `StorageSize` is 0: the old pixels are gone then, but size and format stay.
    bool AllocAs(unsigned new_width, unsigned new_height, const nPixelFormatDescription& new_format,
                 nPixelBuffer buffer = nullptr);
    /// Borrows `buffer`, which stays the caller's. Null changes nothing.
    void SetData(void* buffer, unsigned new_width, unsigned new_height, const nPixelFormatDescription& new_format);
    /// Copies the pixels, or a stub's size.
    void Clone(const nPicture& other);
    /// Keeps a size but no pixels, like a texture that has gone to the graphics processor.
    void Stub(unsigned new_width, unsigned new_height);
    /// Drops the pixels; size and format stay.
    void FreeData();
    /// Makes the picture empty; the names stay.
    void Free();
    /// The same as `Free`: a picture is always constructed, so there are never pixels to merely forget.
    void Zeroify() { Free(); }

    bool isValid() const { return pixels && width > 0 && height > 0; }
    bool IsStub() const { return is_stub; }
    /// Whether it has pixels of a format that can be drawn on.
    bool IsDrawable() const { return isValid() && format.Is8888(); }
    unsigned GetWidth() const { return width; }
    unsigned GetHeight() const { return height; }
    nRect<int> GetRect() const { return {0, 0, static_cast<int>(width), static_cast<int>(height)}; }
    const nPixelFormat& GetPixelFormat() const { return format; }

    /// All pixels; empty when there are none.
    std::span<std::uint8_t> GetData() { return {pixels, DataSize()}; }
    std::span<const std::uint8_t> GetData() const { return {pixels, DataSize()}; }
    /// The bytes of a pixel, which must lie inside the picture.
    std::uint8_t* PixelAt(unsigned x, unsigned y) { return pixels + Offset(x, y); }
    const std::uint8_t* PixelAt(unsigned x, unsigned y) const { return pixels + Offset(x, y); }
    nPixel GetPixel(unsigned x, unsigned y) const { return format.Unpack(PixelAt(x, y)); }
    void SetPixel(unsigned x, unsigned y, nPixel color) { format.Pack(PixelAt(x, y), color); }

    /// Converts the pixels as `nPixelFormat::Unpack` reads them; `NONE` empties the picture. False, with nothing
    /// changed, without pixels or from an integer format to a real one.
    bool Convert(const nPixelFormatDescription& target);

    /// Replaces the pixels of `area`, or all. False for an empty `area` or a picture that is not drawable.
    bool Fill(float r, float g, float b, float a, const nRect<int>* area = nullptr);
    bool Fill(nPixel color, const nRect<int>* area = nullptr);

    /// Compositing shifts by 8 where it should divide by 255; the look of existing art depends on that.
    static std::uint8_t AlphaCompositeAlpha(std::uint8_t under, std::uint8_t over)
    {
        return std::min(under + over - (under * over >> 8), 255);
    }
    static std::uint8_t AlphaCompositeColor(std::uint8_t under, std::uint8_t over, std::uint8_t under_alpha,
                                            std::uint8_t over_alpha, std::uint8_t alpha)
    {
        const int covered = under * under_alpha;
        return alpha == 0 ? 0 : std::min((covered + over * over_alpha - (covered * over_alpha >> 8)) / alpha, 255);
    }
    /// Composites a colour over `pixel`, which is one of this picture's.
    void AlphaCompositePixel(std::uint8_t* pixel, nPixel over) const
    {
        const nPixel under = format.Unpack(pixel);
        const std::uint8_t alpha = AlphaCompositeAlpha(under.a, over.a);
        format.Pack(pixel, {AlphaCompositeColor(under.r, over.r, under.a, over.a, alpha),
                            AlphaCompositeColor(under.g, over.g, under.a, over.a, alpha),
                            AlphaCompositeColor(under.b, over.b, under.a, over.a, alpha), alpha});
    }

    /// Composites the pixel that holds (x, y).
    void DrawPlot(float x, float y, float r, float g, float b, float a, const nRect<float>* clip = nullptr);
    /// Spreads the colour over the 2 x 2 pixels under (x, y).
    void DrawPlotHQ(float x, float y, float r, float g, float b, float a, const nRect<float>* clip = nullptr);
    /// Lines leave out the end that is further along their major axis.
    void DrawLine(float x0, float y0, float x1, float y1, float r, float g, float b, float a,
                  const nRect<float>* clip = nullptr);
    void DrawLineHQ(float x0, float y0, float x1, float y1, float r, float g, float b, float a,
                    const nRect<float>* clip = nullptr);

    /// A bilinear sample at (u, v) in 0..1, clamped at the edges; texels sit at their top-left corners. A non-zero
    /// `w` or `h` samples only that much of the picture. Magenta unless the picture has 32-bit or real pixels.
    void LowLevelSample(float u, float v, nColor& color, unsigned w = 0, unsigned h = 0) const;
    /// `LowLevelSample` as the number 0xRRGGBBAA.
    std::uint32_t Sample(float u, float v, unsigned w = 0, unsigned h = 0) const;

    /// Resamples a real picture into `RGBF` and a 32-bit one into `RGBA8`; false, unchanged, for the others.
    bool Resize(unsigned new_width, unsigned new_height);

    /// Puts `source_area` of `from` (by default all) at the top-left corner of `target_area` (by default the origin),
    /// clipped to both pictures, which may be the same. False when nothing is left to put.
    static bool Blit(const nPicture& from, nPicture& to, const nRect<int>* source_area = nullptr,
                     const nRect<int>* target_area = nullptr, BlendMode mode = BlendReplace);

    /// Filters `area`, or all, with weights given row by row and divided by their sum (by 1 when that is 0).
    /// False for a picture that is not drawable, an empty kernel or too few weights.
    bool ApplyConvolution(unsigned kernel_width, unsigned kernel_height, std::span<const int> weights,
                          const nRect<int>* area = nullptr);

    nString name;
    nString source; ///< The file it was read from.

private:
    std::size_t Offset(unsigned x, unsigned y) const { return (std::size_t{y} * width + x) * format.BytesPerPixel(); }
    std::size_t DataSize() const { return pixels ? Offset(0, height) : 0; }
    /// The part of `area` inside the picture; all of the picture for null.
    nRect<int> Clip(const nRect<int>* area) const { return area ? area->Intersection(GetRect()) : GetRect(); }

    nPixelBuffer storage; ///< Null when the pixels are borrowed.
    std::uint8_t* pixels = nullptr;
    unsigned width = 0;
    unsigned height = 0;
    nPixelFormat format;
    bool is_stub = false;
};
