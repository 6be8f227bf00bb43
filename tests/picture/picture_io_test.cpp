/*
 * Builds TGA, BMP and JPEG files in memory, loads them through the picture reader and compares the
 * pixels, then saves TGA files and has a separate decoder read them. Tga and Bmp make headers to
 * which the tests append pixel data, and Samples pairs such files with the pixels they must give.
 * The PictureFiles fixture registers the codecs, puts each file into an in-memory file system and
 * reads the picture back pixel by pixel. Beyond plain loading, the tests cover files that are
 * refused, cut short or damaged, where a load must either give a valid picture or leave none.
 */
#include "picture/io/picture_io.h"

#include "foundation/core/byte_order.h"
#include "support/foundation/memory_files.h"
#include "support/picture/picture_files.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Pixels = std::vector<nPixel>;

// Takes the head by value, so a caller that moves its bytes in can append without copying them.
Bytes operator+(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

/// The header of a 2 x 2 TGA with a one-byte image ID.
Bytes Tga(std::uint8_t type, std::uint8_t depth, bool top_down = true, std::uint8_t colors = 0,
          std::uint8_t color_depth = 24)
{
    // This bit says that the rows run from the top; without it the bottom row comes first.
    const std::uint8_t descriptor = top_down ? 0x20 : 0;
    // The leading 1 is the length of the image ID, the closing 'x' the ID itself. A reader must
    // step over that byte before it reaches the colour map or the pixels.
    return {1, colors > 0, type, 0, 0, colors, 0, color_depth, 0, 0, 0, 0, 2, 0, 2, 0, depth, descriptor, 'x'};
}

// The caller pads the rows to four bytes, as the format requires. Header fields that are not set
// here stay zero.
Bytes Bmp(int width, int height, int depth, const Bytes& palette, const Bytes& rows, int compression = 0,
          std::uint32_t info_size = 40)
{
    Bytes header(14 + info_size);
    header[0] = 'B';
    header[1] = 'M';
    StoreLittle<std::uint32_t>(&header[2], header.size() + palette.size() + rows.size());
    // The pixels begin behind the palette: with two colours of four bytes that is 14 + 40 + 8 =
    // 62.
    StoreLittle<std::uint32_t>(&header[10], header.size() + palette.size());
    StoreLittle<std::uint32_t>(&header[14], info_size);
    StoreLittle<std::int32_t>(&header[18], width);
    StoreLittle<std::int32_t>(&header[22], height);
    header[28] = depth;
    header[30] = compression;
    return header + palette + rows;
}

struct Sample {
    const char* name;
    Bytes file;
    // Row by row from the top, as Loaded returns them. Left empty for the JPEG samples, where only
    // the outcome of the load is checked.
    Pixels pixels;
};

std::vector<Sample> Samples()
{
    // `key` is full magenta with no opacity, which is how a magenta entry of a 24-bit colour map
    // comes out. `none` stands for pixels that the file does not supply.
    const nPixel red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, key{255, 0, 255, 0}, none{};
    const Bytes palette{0, 0, 255, 255, 0, 255};
    // The short header has 12 bytes and 16-bit sizes, and its palette entries take three bytes, so
    // the pixels start at 14 + 12 + 6 = 32.
    const Bytes core_bmp{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0, 0, 12, 0, 0, 0, 1, 0, 1, 0, 1, 0, 8, 0};
    // Files hold blue first, so bytes 1, 2, 3 become red 3, green 2, blue 1. Five-bit colours are
    // multiplied by 8, which makes the brightest 31 * 8 = 248. In the mapped runs 0x81 repeats
    // index 0 twice and the next 1 announces two single indices. The run past the end asks for 128
    // pixels with three left to fill and must stop there. An index outside the map, such as 7 of
    // 2, gives an empty pixel.
    return {
        {"24 bits, bottom up",
         Tga(2, 24, false) + Bytes{255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3},
         {red, {3, 2, 1, 255}, blue, green}},
        {"24 bits after a colour map of their own",
         Tga(2, 24, true, 2) + palette + Bytes{255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3},
         {blue, green, red, {3, 2, 1, 255}}},
        {"32 bits, cut short", Tga(2, 32) + Bytes{1, 2, 3, 4, 5}, {{3, 2, 1, 4}, none, none, none}},
        {"16 bits",
         Tga(2, 16) + Bytes{0x1F, 0, 0xE0, 3, 0, 0x7C, 0, 0x80},
         {{0, 0, 248, 255}, {0, 248, 0, 255}, {248, 0, 0, 255}, {0, 0, 0, 255}}},
        {"grey", Tga(3, 8) + Bytes{0, 9, 9, 255}, {none, {9, 9, 9, 9}, {9, 9, 9, 9}, {255, 255, 255, 255}}},
        {"grey with opacity",
         Tga(3, 16) + Bytes{0, 255, 9, 128, 200, 0, 255, 255},
         {{0, 0, 0, 255}, {9, 9, 9, 128}, {200, 200, 200, 0}, {255, 255, 255, 255}}},
        {"mapped", Tga(1, 8, true, 2) + palette + Bytes{0, 1, 7, 0}, {red, key, none, red}},
        {"mapped runs", Tga(9, 8, true, 2) + palette + Bytes{0x81, 0, 1, 1, 0}, {red, red, key, red}},
        {"a run past the end", Tga(10, 24) + Bytes{0, 255, 0, 0, 0xFF, 0, 255, 0}, {blue, green, green, green}},
        {"padded 24-bit BMP", Bmp(1, 2, 24, {}, {1, 2, 3, 0, 4, 5, 6, 0}), {{6, 5, 4, 0}, {3, 2, 1, 0}}},
        {"32-bit BMP, cut short", Bmp(1, 2, 32, {}, {1, 2, 3, 4}), {none, {3, 2, 1, 0}}},
        {"8-bit BMP", Bmp(3, 1, 8, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 0, 1, 0}), {{7, 6, 5, 8}, {3, 2, 1, 4}, {7, 6, 5, 8}}},
        {"long-header BMP", Bmp(1, 2, 24, {}, {1, 2, 3, 0, 4, 5, 6, 0}, 0, 124), {{6, 5, 4, 0}, {3, 2, 1, 0}}},
        {"8-bit long-header BMP",
         Bmp(2, 1, 8, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 0, 0, 0}, 0, 108),
         {{7, 6, 5, 8}, {3, 2, 1, 4}}},
        {"short-header BMP", core_bmp + Bytes{1, 2, 3, 4, 5, 6, 1, 0, 0, 0}, {{6, 5, 4, 0}}},
    };
}

/// Two flat blocks side by side, 32 pixels square each.
Bytes BlocksJpeg(JpegScans scans = JpegScans::One, JpegCoding coding = JpegCoding::Huffman)
{
    Bytes rows;
    // The border at x = 32 falls between the encoder's blocks, so no block mixes the two colours
    // and each stays nearly exact.
    for (int i = 0; i < 64 * 32; ++i)
        rows = std::move(rows) + (i % 64 < 32 ? Bytes{200, 40, 10} : Bytes{20, 90, 220});
    return EncodeJpeg(rows, 64, 32, 3, scans, coding);
}

/// The pixels libjpeg alone decodes from a whole file of `BlocksJpeg`.
Pixels BlocksDecodedByLibjpeg(const Bytes& file)
{
    Bytes rows(64 * 32 * 3);
    DecodeJpeg(file, rows.data());
    Pixels pixels;
    for (std::size_t i = 0; i < rows.size(); i += 3)
        pixels.push_back({rows[i], rows[i + 1], rows[i + 2], 255});
    return pixels;
}

class PictureFiles : public testing::Test {
protected:
    PictureFiles() { nPictureAddon::RegisterAll(); }
    // The codec list is shared by the whole program, so it is emptied for the next test.
    ~PictureFiles() override { nPictureIO::codec_list.DeleteAll(); }

    bool Load(std::span<const std::uint8_t> file)
    {
        files.Put("file", file);
        return nPictureIO::Load(picture, "file");
    }

    Pixels Loaded() const
    {
        Pixels pixels;
        for (unsigned y = 0; y < picture.GetHeight(); ++y)
            for (unsigned x = 0; x < picture.GetWidth(); ++x)
                pixels.push_back(picture.GetPixel(x, y));
        return pixels;
    }

    MemoryFiles files;
    nPicture picture;
};

TEST_F(PictureFiles, HandMadeFilesGiveTheirPixels)
{
    for (const Sample& sample : Samples()) {
        ASSERT_TRUE(Load(sample.file)) << sample.name;
        EXPECT_EQ(picture.GetPixelFormat(), nPixelFormat::BGRA8);
        EXPECT_EQ(Loaded(), sample.pixels) << sample.name;
    }
}

TEST_F(PictureFiles, ABmpWhoseSizeLooksLikeATgaTypeIsStillABmp)
{
    // The file has 54 + 153 * 107 * 4 = 65538 bytes, or 0x10002. Its size field starts at offset
    // 2, so the byte there is 2, just where a TGA keeps its type, and 2 is a type the reader
    // supports.
    const Bytes file = Bmp(153, 107, 32, {}, Bytes(153 * 107 * 4, 7));
    ASSERT_EQ(file.size(), 65538u);
    ASSERT_TRUE(Load(file));
    EXPECT_EQ(picture.GetRect(), (nRect<int>{0, 0, 153, 107}));
}

TEST_F(PictureFiles, UnsupportedFilesAreRefusedButNamed)
{
    const Bytes data(64, 1), jpeg = BlocksJpeg();
    Bytes far_offset = Bmp(1, 1, 24, {}, data);
    // Byte 12 belongs to the pixel offset that starts at byte 10, so this moves the pixels 65536
    // bytes on, far past the end of the file.
    far_offset[12] = 1;
    Bytes huge_header = Bmp(1, 1, 24, {}, data);
    // Adding the 14 bytes of the file header to this size wraps round to 0 in 32 bits.
    StoreLittle<std::uint32_t>(&huge_header[14], UINT32_MAX - 13);
    // Each entry breaks one limit, such as an unsupported type or depth, a negative height or a
    // header one byte short of 40. A picture of 65536 by 65536 has 2^32 pixels, a count that wraps
    // to 0 in 32 bits.
    const Bytes refused[] = {
        Tga(11, 8) + data,
        Tga(10, 8) + data,
        Tga(2, 15) + data,
        Tga(1, 8, true, 2, 32) + data,
        Bmp(1, 1, 16, {}, data),
        Bmp(1, -1, 24, {}, data),
        Bmp(1, 1, 8, {}, data, 1),
        Bmp(1 << 16, 1 << 16, 32, {}, data),
        Bmp(1, 1, 24, {}, data, 0, 39),
        huge_header,
        far_offset,
        EncodeJpeg(data, 8, 8, 1),
        Bytes(jpeg.begin(), jpeg.end() - 20),
    };
    for (const Bytes& file : refused) {
        EXPECT_FALSE(Load(file)) << "file " << &file - refused;
        EXPECT_FALSE(picture.isValid());
    }
    // Name and source are set even though nothing was loaded.
    EXPECT_EQ(picture.name, "file");
    EXPECT_EQ(picture.source, "file");
}

TEST_F(PictureFiles, CutAndDamagedFilesLoadWholeOrNotAtAll)
{
    std::vector<Sample> samples = Samples();
    samples.push_back({"JPEG", BlocksJpeg(), {}});
    samples.push_back({"progressive JPEG", BlocksJpeg(JpegScans::Progressive), {}});
    samples.push_back({"JPEG in a scan for each colour", BlocksJpeg(JpegScans::OnePerComponent), {}});
    samples.push_back({"arithmetic-coded JPEG", BlocksJpeg(JpegScans::One, JpegCoding::Arithmetic), {}});
    // A fixed seed, so a failure comes back at the same sample and offset.
    std::mt19937 random(1);
    for (const Sample& sample : samples) {
        // Two files for each offset: one with the byte there replaced, one cut off just before it.
        // At 0 the second is empty.
        for (std::size_t at = 0; at < sample.file.size(); ++at) {
            Bytes damaged = sample.file;
            damaged[at] = static_cast<std::uint8_t>(random());
            for (const auto file : {std::span<const std::uint8_t>(damaged), std::span(sample.file).first(at)}) {
                // Without this a picture left by the previous load could pass for the result of a
                // failed one.
                picture.Free();
                const bool loaded = Load(file);
                ASSERT_EQ(loaded, picture.isValid()) << sample.name << " at " << at;
            }
        }
    }
}

TEST_F(PictureFiles, JpegColoursComeBackOpaque)
{
    // The fixture has registered the codecs already; doing it again must not add a second entry.
    nPictureAddon::RegisterAll();
    EXPECT_EQ(nPictureIO::codec_list.GetCount(), 1);

    ASSERT_TRUE(Load(BlocksJpeg()));
    // One point well inside each block. JPEG is lossy, hence the tolerance of 3, but the opacity
    // must be exact.
    for (const auto& [x, expected] : {std::pair{8, nPixel{200, 40, 10}}, {56, {20, 90, 220}}}) {
        const nPixel pixel = picture.GetPixel(x, 30);
        EXPECT_NEAR(pixel.r, expected.r, 3);
        EXPECT_NEAR(pixel.g, expected.g, 3);
        EXPECT_NEAR(pixel.b, expected.b, 3);
        EXPECT_EQ(pixel.a, 255);
    }
}

TEST_F(PictureFiles, AJpegLoadsWhenEveryRowIsThereEvenWithoutItsEndMarker)
{
    const Bytes whole = BlocksJpeg(), progressive = BlocksJpeg(JpegScans::Progressive),
                by_colour = BlocksJpeg(JpegScans::OnePerComponent),
                arithmetic = BlocksJpeg(JpegScans::One, JpegCoding::Arithmetic),
                arithmetic_progressive = BlocksJpeg(JpegScans::Progressive, JpegCoding::Arithmetic);
    // The sizes below rely on these two closing bytes: two bytes less removes the marker alone,
    // four less also takes two bytes of data.
    ASSERT_EQ((Bytes(whole.end() - 2, whole.end())), (Bytes{0xFF, 0xD9}));
    ASSERT_TRUE(Load(whole));
    const Pixels intact = Loaded();
    // The same coefficients in several scans give the same pixels.
    ASSERT_TRUE(Load(progressive));
    ASSERT_EQ(Loaded(), intact);
    // So they do, for the library itself, in a scan for each colour.
    ASSERT_EQ(BlocksDecodedByLibjpeg(by_colour), intact);
    // Where each scan's header begins; entropy-coded data never holds these two bytes.
    const auto scan_starts = [](const Bytes& file) {
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i + 1 < file.size(); ++i)
            if (file[i] == 0xFF && file[i + 1] == 0xDA)
                starts.push_back(i);
        return starts;
    };
    const std::vector<std::size_t> scans = scan_starts(progressive), colour_scans = scan_starts(by_colour);
    // The cases need a first, a second and a different last scan.
    ASSERT_GE(scans.size(), 3u);
    ASSERT_EQ(colour_scans.size(), 3u);
    // A scan whose marker is damaged is passed over by the library as stray bytes: its component's colour never comes.
    const auto damaged_scan = [](Bytes file, std::size_t scan_start) {
        file[scan_start + 1] = 0;
        return file;
    };
    // The first progressive scan brings the average level of each block, which later scans only
    // refine, so nothing can stand in for it.
    const Bytes progressive_without_dc = damaged_scan(progressive, scans[0]),
                without_second = damaged_scan(by_colour, colour_scans[1]);

    // Each case loads the first `size` bytes of a file. The file is held by reference, so it must
    // outlive the table.
    const struct {
        const char* name;
        const Bytes& file;
        std::size_t size;
        bool loads;
    } cases[] = {
        {"without its end marker", whole, whole.size() - 2, true},
        {"without the marker's second byte", whole, whole.size() - 1, true},
        {"cut at two-thirds", whole, whole.size() * 2 / 3, false},
        {"cut just before the end of its data", whole, whole.size() - 4, false},
        {"progressive, without its end marker", progressive, progressive.size() - 2, true},
        {"progressive, cut where its second scan begins", progressive, scans[1], false},
        {"progressive, cut where its last scan begins", progressive, scans.back(), false},
        {"one scan per colour, whole", by_colour, by_colour.size(), true},
        {"one scan per colour, without its end marker", by_colour, by_colour.size() - 2, true},
        {"one scan per colour, cut where its second scan begins", by_colour, colour_scans[1], false},
        {"one scan per colour, cut where its third scan begins", by_colour, colour_scans[2], false},
        {"one scan per colour, the second scan's marker damaged", without_second, without_second.size(), false},
        {"progressive, the first scan's marker damaged", progressive_without_dc, progressive_without_dc.size(), false},
        // Arithmetic-coded data reads as zeros past its end, so that a file is whole only with the marker after it.
        {"arithmetic-coded, whole", arithmetic, arithmetic.size(), true},
        {"arithmetic-coded, without its end marker", arithmetic, arithmetic.size() - 2, false},
        {"arithmetic-coded, cut in the middle of its data", arithmetic,
         (scan_starts(arithmetic).front() + arithmetic.size()) / 2, false},
        {"arithmetic-coded, cut just before the end of its data", arithmetic, arithmetic.size() - 4, false},
        {"arithmetic-coded progressive, whole", arithmetic_progressive, arithmetic_progressive.size(), true},
        {"arithmetic-coded progressive, without the last byte of its data", arithmetic_progressive,
         arithmetic_progressive.size() - 3, false},
    };
    for (const auto& c : cases) {
        picture.Free();
        EXPECT_EQ(Load(std::span(c.file).first(c.size)), c.loads) << c.name;
        EXPECT_EQ(picture.isValid(), c.loads) << c.name;
        if (c.loads) {
            // A file accepted without its end marker must have lost nothing: its pixels equal
            // those of the intact one.
            EXPECT_EQ(Loaded(), intact) << c.name;
        }
    }
}

TEST_F(PictureFiles, AnotherReaderSeesWhatWasSaved)
{
    for (const auto& format :
         {nPixelFormat::RGBA8, nPixelFormat::BGRA8, nPixelFormat::RGB8, nPixelFormat::BGR8, nPixelFormat::RGB555}) {
        picture.AllocAs(1, 2, format);
        picture.SetPixel(0, 0, {248, 64, 16, 100});
        // Saving may need another channel order in the file, but must leave the picture in memory
        // as it was.
        const nPicture before(picture);
        ASSERT_TRUE(lowlevel_tga_save("out.tga", picture));
        EXPECT_EQ(picture.GetPixel(0, 0), before.GetPixel(0, 0));

        const Bytes file = files.Bytes("out.tga");
        // 0x20 marks rows from the top, and the added 8 is the number of opacity bits.
        EXPECT_EQ(file[17], format.Is8888() ? 0x28 : 0x20);
        int width, height, channels;
        stbi_uc* seen = stbi_load_from_memory(file.data(), file.size(), &width, &height, &channels, 4);
        ASSERT_TRUE(seen);
        // Formats without opacity must come back opaque.
        const int expected[] = {248, 64, 16, format.Is8888() ? 100 : 255};
        // The colours are multiples of 8, so five bits hold them exactly, but the other decoder
        // stretches 31 to 255 where 248 went in, a difference of 7.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(seen[i], expected[i], format.bits == 16 ? 7 : 0);
        stbi_image_free(seen);
    }

    picture.AllocAs(1, 1, nPixelFormat::ARGB8);
    EXPECT_FALSE(lowlevel_tga_save("refused.tga", picture));
    // A TGA stores its width in 16 bits, so 65535 is the most it can hold.
    picture.AllocAs(65536, 1, nPixelFormat::RGB8);
    EXPECT_FALSE(lowlevel_tga_save("refused.tga", picture));
    // A refused save must not leave even an empty file behind.
    EXPECT_FALSE(files.Has("refused.tga"));
}

} // namespace
