/*
 * Loads 8, 24 and 32-bit BMP files into a `BGRA8` picture. The header is read and checked first,
 * and the picture stays untouched until it passes. Then comes the palette, for 8-bit files, and
 * last the rows, from the offset that the header names. A file that ends early still loads, with
 * zeros where its pixels are missing.
 */
#include "picture/io/picture_io.h"

#include "foundation/system/log.h"
#include "picture/io/file_bytes.h"

#include <optional>

namespace {

constexpr std::uint16_t signature = 'B' | 'M' << 8;
constexpr std::uint32_t file_header_size = 14;
constexpr std::uint32_t core_header_size = 12;
constexpr std::uint32_t info_header_size = 40;

enum class Compression : std::uint32_t { None = 0, BitFields = 3 };

struct Header {
    std::uint32_t data_offset = 0;
    std::uint32_t size = 0; ///< Of the info header. Later kinds add fields to the 40 bytes, which are not needed here.
    std::int32_t width = 0;
    std::int32_t height = 0;
    unsigned depth = 0;
    Compression compression = Compression::None;

    /// The short kind, with 16-bit sizes and no fourth byte in its palette.
    bool IsCore() const { return size == core_header_size; }
    /// Where the palette starts.
    std::uint64_t End() const { return std::uint64_t{file_header_size} + size; }
};

std::optional<Header> ReadHeader(nStream& stream)
{
    constexpr int data_offset_field = 10;
    if (stream.ReadU2() != signature || !stream.Seek(data_offset_field))
        return std::nullopt;

    Header header;
    header.data_offset = stream.ReadU4();
    header.size = stream.ReadU4();
    // A header longer than the short kind but under 40 bytes is refused, as the fields read below
    // might not all be there.
    if (!header.IsCore() && header.size < info_header_size)
        return std::nullopt;
    header.width = header.IsCore() ? stream.ReadU2() : stream.ReadS4();
    header.height = header.IsCore() ? stream.ReadU2() : stream.ReadS4();
    stream.ReadU2(); // Planes.
    header.depth = stream.ReadU2();
    // The short header ends before this field, so its compression stays `None`.
    if (!header.IsCore())
        header.compression = static_cast<Compression>(stream.ReadU4());
    return header;
}

bool IsSupported(const Header& header, std::uint32_t file_size)
{
    if (header.depth != 8 && header.depth != 24 && header.depth != 32) {
        LOG_ERROR << "BMP format unhandled (neither RGB8, RGB24 or BGR8).";
        return false;
    }
    // Pixels may not start inside the headers or past the end of the file. The sign tests come
    // before `StorageSize`, which takes unsigned sides; a negative height is thus refused. Its
    // nonzero result means the later `AllocAs` has a size it accepts.
    return header.data_offset >= header.End() && header.data_offset <= file_size && header.width > 0 &&
           header.height > 0 && nPicture::StorageSize(header.width, header.height, nPixelFormat::BGRA8) > 0 &&
           (header.compression == Compression::None || header.compression == Compression::BitFields);
}

using Palette = std::array<nPixel, 256>;

Palette ReadPalette(nStream& stream, const Header& header)
{
    LOG_INFO << "-- Picture is palettized.";
    const nPixelFormat format = header.IsCore() ? nPixelFormat::BGR8 : nPixelFormat::BGRA8;
    // Needed because `ReadHeader` stops after the compression field, short of the end of a 40-byte
    // or longer header.
    stream.Seek(static_cast<std::int64_t>(header.End()));
    Palette palette;
    for (nPixel& entry : palette) {
        // Cleared for each entry, so bytes that the file can't supply count as zero.
        std::uint8_t bytes[4] = {};
        stream.Read(bytes, format.BytesPerPixel());
        entry = format.Unpack(bytes);
    }
    return palette;
}

/// Rows are stored from the bottom up, each padded to four bytes. True colour has no alpha, which reads as 0.
void ReadRows(nFileBytes& file, std::size_t pixel_size, const Palette& palette, nPicture& picture)
{
    // Three pixels of 3 bytes make 9, stored as 12; five of 1 byte are stored as 8.
    const std::size_t row_size = (picture.GetWidth() * pixel_size + 3) / 4 * 4;
    for (unsigned y = picture.GetHeight(); y-- > 0 && !file.Rest().empty();) {
        const auto row = file.Take(row_size);
        // Stops at the last pixel that is whole in the bytes obtained, which keeps a cut-off row
        // from being read past its end.
        for (unsigned x = 0; x < picture.GetWidth() && (x + 1) * pixel_size <= row.size(); ++x) {
            const std::uint8_t* pixel = &row[x * pixel_size];
            picture.SetPixel(x, y, pixel_size == 1 ? palette[*pixel] : nPixel{pixel[2], pixel[1], pixel[0], 0});
        }
    }
}

} // namespace

bool lowlevel_bmp_load(nStream& stream, nPicture& picture)
{
    const std::optional<Header> header = ReadHeader(stream);
    if (!header || !IsSupported(*header, stream.Size()))
        return false;
    const Palette palette = header->depth == 8 ? ReadPalette(stream, *header) : Palette{};

    // Without this, `AllocAs` could keep existing pixels of the same size and depth, and old
    // contents would show where the file falls short.
    picture.FreeData();
    picture.AllocAs(header->width, header->height, nPixelFormat::BGRA8);
    if (stream.Seek(header->data_offset)) {
        nFileBytes file(stream);
        ReadRows(file, header->depth / 8, palette, picture);
    }
    return true;
}
