/*
 * Checks the picture class pixel by pixel against small pictures whose results can be worked out
 * on paper. Pictures are built from literal bytes or seeded noise, put through one operation, then
 * read back as raw bytes, single pixels or the set of points with alpha above zero. Blitting is
 * instead compared with a slow model that blends one pixel at a time. Channel results here are
 * truncated, not rounded, so a half comes out as 127.
 */
#include "picture/picture.h"

#include "support/picture/picture_files.h"

#include <gmock/gmock.h>

#include <climits>
#include <cmath>
#include <random>
#include <set>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Format = nPixelFormat;

const nPixelFormatDescription formats_8888[] = {Format::RGBA8, Format::BGRA8, Format::ARGB8};

Bytes BytesOf(const nPicture& picture)
{
    return {picture.GetData().begin(), picture.GetData().end()};
}

// The bytes are copied to the start of the new pixels, so there must be no more of them than width
// times height times the pixel size. Tests that pass none count on AllocAs leaving every alpha at
// zero.
nPicture Make(unsigned width, unsigned height, const nPixelFormatDescription& format, const Bytes& bytes = {})
{
    nPicture picture;
    picture.AllocAs(width, height, format);
    std::copy(bytes.begin(), bytes.end(), picture.GetData().begin());
    return picture;
}

nPicture Noise(unsigned width, unsigned height, const nPixelFormatDescription& format, std::mt19937& random)
{
    nPicture picture = Make(width, height, format);
    for (std::uint8_t& byte : picture.GetData())
        byte = static_cast<std::uint8_t>(random());
    return picture;
}

using Points = std::set<std::pair<int, int>>;

// A point counts as drawn when its alpha is above zero, so this needs a format that stores alpha
// and a drawing colour that is not fully transparent.
Points Touched(const nPicture& picture)
{
    Points points;
    for (unsigned y = 0; y < picture.GetHeight(); ++y)
        for (unsigned x = 0; x < picture.GetWidth(); ++x)
            if (picture.GetPixel(x, y).a > 0)
                points.emplace(x, y);
    return points;
}

TEST(Picture, AllocationRelabelsAtTheSameSizeAndRefusesImpossibleSizes)
{
    nPicture picture = Make(1, 1, Format::RGBA8, {1, 2, 3, 4});
    // Allocating again at the same size in bytes keeps the contents and changes only how they are
    // read: 1, 2, 3, 4 becomes alpha 1, red 2, green 3, blue 4.
    EXPECT_TRUE(picture.AllocAs(1, 1, Format::ARGB8));
    EXPECT_EQ(picture.GetPixel(0, 0), (nPixel{2, 3, 4, 1}));

    // 65536 times 65536 is 2^32, which wraps to 0 in 32 bits, and 8193 by 8192 is one column more
    // than 2^26 pixels. A refusal keeps the old width but leaves the picture invalid.
    for (const auto& [width, height] : {std::pair{0u, 4u}, {65536u, 65536u}, {UINT_MAX, UINT_MAX}, {8193u, 8192u}}) {
        EXPECT_FALSE(picture.AllocAs(width, height, Format::RGBA8));
        EXPECT_EQ(picture.GetWidth(), 1u);
        EXPECT_FALSE(picture.isValid());
    }
    EXPECT_FALSE(picture.Convert(Format::RGB8));
    EXPECT_FALSE(picture.Resize(2, 2));
    // An invalid picture samples as opaque magenta, with red in the highest byte and alpha in the
    // lowest.
    EXPECT_EQ(picture.Sample(0, 0), 0xFF00FFFF);
}

TEST(Picture, ClonesKeepStubsAndPixels)
{
    nPicture picture;
    picture.Stub(64, 32);
    EXPECT_TRUE(nPicture(picture).IsStub());
    EXPECT_EQ(nPicture(picture).GetHeight(), 32u);

    Bytes borrowed{1, 2, 3};
    picture.SetData(borrowed.data(), 1, 1, Format::RGB8);
    // Cloning a picture onto itself must not lose pixels that live in a caller's buffer, and the
    // later conversion must leave that buffer as it was.
    picture.Clone(picture);
    EXPECT_EQ(BytesOf(nPicture(picture)), borrowed);
    EXPECT_TRUE(picture.Convert(Format::BGR8));
    EXPECT_EQ(borrowed, (Bytes{1, 2, 3}));
}

TEST(Picture, ConvertsBetweenFormats)
{
    // Reals are clamped to 0 to 1 and then scaled: 2 gives 255, 0.5 gives 127 and -1 gives 0. RGBF
    // carries no alpha and converts to opaque, while BGR8 converts to alpha 0.
    const float floats[] = {2.f, 0.5f, -1.f};
    const auto* real = reinterpret_cast<const std::uint8_t*>(floats);
    // The RGB555 bytes 0x1F, 0x04 form the little-endian word 0x041F, with red 31 in the low five
    // bits and blue 1 from bit 10. Shifted up by three they become 248 and 8; on the way back 15
    // drops to 1 and alpha is lost.
    const struct {
        nPixelFormatDescription from;
        Bytes pixel;
        nPixelFormatDescription to;
        Bytes expected;
    } cases[] = {
        {Format::RGBA8, {10, 20, 30, 40}, Format::ARGB8, {40, 10, 20, 30}},
        {Format::ARGB8, {10, 20, 30, 40}, Format::BGRA8, {40, 30, 20, 10}},
        {Format::BGR8, {10, 20, 30}, Format::RGBA8, {30, 20, 10, 0}},
        {Format::RGB555, {0x1F, 0x04}, Format::RGBA8, {248, 0, 8, 0}},
        {Format::RGBA8, {255, 0, 15, 255}, Format::RGB555, {0x1F, 0x04}},
        {Format::RGBF, {real, real + sizeof floats}, Format::BGRA8, {0, 127, 255, 255}},
    };
    for (const auto& test : cases) {
        // Five pixels take both the batched and the single path.
        Bytes pixels, expected;
        for (int i = 0; i < 5; ++i) {
            pixels.insert(pixels.end(), test.pixel.begin(), test.pixel.end());
            expected.insert(expected.end(), test.expected.begin(), test.expected.end());
        }
        nPicture picture = Make(5, 1, test.from, pixels);
        EXPECT_TRUE(picture.Convert(test.to));
        EXPECT_EQ(BytesOf(picture), expected);
    }
    EXPECT_FALSE(Make(1, 1, Format::RGB8).Convert(Format::RGBF));
    // The packed value has the format's first byte lowest: alpha 0 from NAN, then red 0xFF, green
    // 0x7F and blue 0.
    EXPECT_EQ(Format(Format::ARGB8).Format(2.f, 0.5f, -1.f, NAN), 0x007FFF00u);
}

TEST(Picture, FillIsClippedAndRefusesEmptyAreas)
{
    nPicture picture = Make(3, 3, Format::BGRA8);
    // The right and bottom edges are exclusive. Clipped to 3 by 3, the first area keeps column 2
    // and rows 0 and 1; the second has no width.
    const nRect<int> overhanging{2, -5, 100, 2}, empty{2, 2, 2, 5};
    EXPECT_TRUE(picture.Fill(1, 0, 0, 1, &overhanging));
    EXPECT_FALSE(picture.Fill(1, 1, 1, 1, &empty));
    EXPECT_EQ(Touched(picture), (Points{{2, 0}, {2, 1}}));
    EXPECT_EQ(picture.GetPixel(2, 1), (nPixel{255, 0, 0, 255}));
    EXPECT_FALSE(Make(1, 1, Format::RGB8).Fill(1, 1, 1, 1));
}

TEST(Picture, CompositesThroughItsFormat)
{
    for (const auto& format : formats_8888) {
        nPicture picture = Make(1, 1, format);
        picture.Fill({200, 0, 0, 128});
        // Alpha is 128 + 128 - 128 * 128 / 256 = 192. Red is (200 * 128 + 100 * 128 - 200 * 64) /
        // 192 = 133, and blue is 255 * 128 / 192 = 170.
        picture.AlphaCompositePixel(picture.PixelAt(0, 0), {100, 0, 255, 128});
        EXPECT_EQ(picture.GetPixel(0, 0), (nPixel{133, 0, 170, 192}));
    }
}

TEST(Picture, SmoothPlotsShareTheirAlpha)
{
    nPicture picture = Make(3, 2, Format::RGBA8);
    // Halfway between columns 1 and 2, each gets half of the alpha, 127 of 255.
    picture.DrawPlotHQ(1.5f, 0, 1, 1, 1, 1);
    EXPECT_EQ(Touched(picture), (Points{{1, 0}, {2, 0}}));
    EXPECT_EQ(picture.GetPixel(2, 0).a, 127);

    const nRect<float> clip{0, 0, 3, 2};
    // On the left edge of the clip the smooth plot leaves the pixel alone, while the plain plot at
    // the same point writes it.
    picture.DrawPlotHQ(0, 1, 1, 1, 1, 1, &clip);
    EXPECT_EQ(picture.GetPixel(0, 1).a, 0);
    picture.DrawPlot(0, 1, 1, 1, 1, 1, &clip);
    EXPECT_EQ(picture.GetPixel(0, 1).a, 255);
}

TEST(Picture, LinesStepAlongTheMajorAxis)
{
    const nRect<float> clip{1, 0, 3, 5};
    // The lower end of the major axis is included and the upper end is not, whichever way the line
    // is given. From (4, 2) to (0, 0) the rows are half the column, truncated: 0, 0, 1, 1. A start
    // at 0.5 begins with the next whole step, 1. Ends that are not finite draw nothing, yet huge
    // finite ones still cross the whole picture.
    const struct {
        float x0, y0, x1, y1;
        const nRect<float>* clip;
        Points expected;
    } cases[] = {
        {0, 0, 4, 0, nullptr, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {4, 2, 0, 0, nullptr, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {0, 0.5f, 1, 3, nullptr, {{0, 1}, {0, 2}}},
        {0, 0, 4, 4, &clip, {{1, 1}, {2, 2}}},
        {4, 0, 4, 4, &clip, {}},
        {-8, -4, 4, 2, nullptr, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {-1e30f, 1, 1e30f, 1, nullptr, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {0, 0, NAN, 3, nullptr, {}},
        {0, 0, INFINITY, 3, nullptr, {}},
    };
    for (const auto& line : cases) {
        nPicture picture = Make(5, 5, Format::ARGB8);
        picture.DrawLine(line.x0, line.y0, line.x1, line.y1, 1, 1, 1, 1, line.clip);
        EXPECT_EQ(Touched(picture), line.expected) << "line " << &line - cases;
    }
}

TEST(Picture, WildLinesStayInsideABorrowedBuffer)
{
    // The 64 bytes of pixels sit between two zeroed guards, so a write that strays up to 64 bytes
    // to either side shows up as a nonzero byte.
    constexpr std::size_t guard = 64, size = 4 * 4 * 4;
    Bytes buffer(guard + size + guard);
    nPicture picture;
    picture.SetData(&buffer[guard], 4, 4, Format::RGBA8);

    const float values[] = {-3e38f, -2e7f, -0.5f, 3.9f, 4, 2e7f, 3e38f, NAN};
    // The clip is far larger than the picture, so honouring it alone is not enough to keep the
    // line inside the buffer.
    const nRect<float> clip{-100, -100, 100, 100};
    for (const float x0 : values)
        for (const float y0 : values)
            for (const float x1 : values)
                for (const float y1 : values) {
                    picture.DrawLineHQ(x0, y0, x1, y1, 1, 1, 1, 1);
                    picture.DrawLineHQ(x0, y0, x1, y1, 1, 1, 1, 1, &clip);
                }
    EXPECT_THAT(std::span(buffer).first(guard), testing::Each(0));
    EXPECT_THAT(std::span(buffer).last(guard), testing::Each(0));
}

// Works on old values in whole numbers. Two opaque pixels give 255 + 255 - 254 = 256, hence the
// cap at 255, and a zero alpha yields black instead of a division by zero. BlendAdd falls to the
// default, which expects the target unchanged.
nPixel Blended(nPixel under, nPixel over, nPicture::BlendMode mode)
{
    const int alpha = std::min(under.a + over.a - under.a * over.a / 256, 255);
    const auto channel = [&](int d, int s) -> std::uint8_t {
        return alpha ? std::min((d * under.a + s * over.a - d * under.a * over.a / 256) / alpha, 255) : 0;
    };
    switch (mode) {
    case nPicture::BlendReplace: return over;
    case nPicture::BlendCompose:
        return {channel(under.r, over.r), channel(under.g, over.g), channel(under.b, over.b), std::uint8_t(alpha)};
    case nPicture::RgbToAlpha: return {under.r, under.g, under.b, std::uint8_t((over.r + over.g + over.b) / 3)};
    default: return under;
    }
}

TEST(Picture, RandomBlitsMatchAPerPixelModel)
{
    const nPixelFormatDescription formats[] = {Format::RGBA8, Format::BGRA8, Format::ARGB8, Format::BGR8,
                                               Format::RGB555};
    const nPicture::BlendMode modes[] = {nPicture::BlendReplace, nPicture::BlendCompose, nPicture::BlendAdd,
                                         nPicture::RgbToAlpha};
    // A fixed seed makes each round repeatable, so the round number in a failure message is enough
    // to find it again.
    std::mt19937 random(1);
    // Yields low to low + 9. Areas therefore start at -4 to 5 and end at 1 to 10, so they can
    // overhang either picture or be empty or inverted.
    const auto coordinate = [&](int low) { return low + static_cast<int>(random() % 10); };
    for (int round = 0; round < 2000; ++round) {
        nPicture target = Noise(7, 6, formats[random() % 5], random);
        const nPicture other = Noise(6, 8, formats[random() % 5], random);
        // Every fourth round copies a picture onto itself, where source and destination may
        // overlap.
        const nPicture& source = round % 4 == 0 ? target : other;
        const nRect<int> area{coordinate(-4), coordinate(-4), coordinate(1), coordinate(1)};
        const nRect<int> corner{coordinate(-4), coordinate(-4), 0, 0};
        const auto mode = modes[random() % 4];

        nPicture expected(target);
        bool any = false;
        for (int y = area.y0; y < area.y1; ++y)
            for (int x = area.x0; x < area.x1; ++x) {
                const int to_x = corner.x0 + x - area.x0, to_y = corner.y0 + y - area.y0;
                if (!source.GetRect().Contains(x, y) || !target.GetRect().Contains(to_x, to_y))
                    continue;
                // Both inputs are read before the real blit runs, so an overlapping blit must
                // behave as if it had read all its pixels first.
                expected.SetPixel(to_x, to_y, Blended(target.GetPixel(to_x, to_y), source.GetPixel(x, y), mode));
                any = true;
            }

        // The result tells whether any pixel pair lay inside both pictures, even in a mode that
        // changes nothing.
        ASSERT_EQ(nPicture::Blit(source, target, &area, &corner, mode), any) << round;
        for (unsigned y = 0; y < target.GetHeight(); ++y)
            for (unsigned x = 0; x < target.GetWidth(); ++x)
                ASSERT_EQ(target.GetPixel(x, y), expected.GetPixel(x, y)) << round;
    }
}

TEST(Picture, ResizeSamplesTopLeftCorners)
{
    nPicture picture = Make(2, 1, Format::ARGB8, {255, 0, 0, 0, 255, 255, 255, 255});
    // A quarter of the width is 0.5 pixels, halfway from black to white. NAN and infinity below
    // fall back to a pixel inside the picture.
    EXPECT_EQ(picture.Sample(0.25f, 0), 0x7F7F7FFFu);
    EXPECT_EQ(picture.Sample(NAN, INFINITY), 0x000000FFu);
    // The new columns sample the old positions 0, 0.5, 1 and 1.5; the last has no right neighbour
    // and stays white.
    ASSERT_TRUE(picture.Resize(4, 1));
    EXPECT_EQ(BytesOf(picture), (Bytes{0, 0, 0, 255, 127, 127, 127, 255, 255, 255, 255, 255, 255, 255, 255, 255}));
    // Unlike a refused AllocAs, a refused Resize keeps the picture usable.
    EXPECT_FALSE(picture.Resize(UINT_MAX, 2));
    EXPECT_TRUE(picture.isValid());

    float floats[] = {0, 0, 0, 4, 2, 1};
    picture.SetData(floats, 2, 1, Format::RGBF);
    ASSERT_TRUE(picture.Resize(4, 1));
    // Reals are interpolated without clamping: halfway from 0, 0, 0 to 4, 2, 1.
    EXPECT_THAT(Format::ReadReal(picture.PixelAt(1, 0)), testing::ElementsAre(2.f, 1.f, 0.5f));
}

TEST(Picture, EveryFlatColourSurvivesResizingAndBlurring)
{
    // Nine ones add up to 9, so a flat colour comes back unchanged only if the sum is divided by
    // the total weight, also at the borders.
    const std::vector<int> box(9, 1);
    for (int level = 0; level < 256; ++level) {
        nPicture picture = Make(3, 2, Format::RGBA8, Bytes(24, level));
        ASSERT_TRUE(picture.Resize(7, 5) && picture.ApplyConvolution(3, 3, box));
        ASSERT_THAT(BytesOf(picture), testing::Each(level));
    }
}

TEST(Picture, ConvolutionReadsTheOldPixelsAndClamps)
{
    nPicture picture = Make(3, 1, Format::RGBA8, {10, 0, 0, 0, 50, 200, 0, 0, 20, 0, 0, 0});
    const int edge[] = {-2, 0, 2};
    const nRect<int> area{-1, -1, 9, 9};
    ASSERT_TRUE(picture.ApplyConvolution(3, 1, edge, &area));
    // Missing neighbours repeat the edge pixel: red is -2 * 10 + 2 * 50 = 80, then -20 + 40 = 20,
    // then -100 + 40, clamped to 0. Reading the freshly written 80 would spoil the second value.
    // These weights add up to 0, so no division applies.
    EXPECT_EQ(BytesOf(picture), (Bytes{80, 255, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(picture.ApplyConvolution(3, 2, edge));
}

} // namespace
