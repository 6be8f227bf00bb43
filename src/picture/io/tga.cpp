/*
 * Reads and writes TGA files. Loading checks the header, then takes the image ID, the colour map
 * and the pixels from the file in that order, since each piece starts where the last one ended.
 * `Decoder` expands plain or run-length pixels to `BGRA8` in file order, and rows stored from the
 * bottom up are flipped afterwards. Saving builds the complete file in memory, uncompressed and
 * top row first, and writes it in one go.
 */
#include "picture/io/picture_io.h"

#include "foundation/core/byte_order.h"
#include "picture/io/file_bytes.h"

namespace {

/// Offsets into the header, whose numbers are little-endian.
namespace field {
constexpr int id_length = 0;
constexpr int map_type = 1;
constexpr int image_type = 2; // Read as 16 bits, so the colour map must start at a multiple of 256.
constexpr int map_length = 5;
constexpr int map_depth = 7;
constexpr int width = 12;
constexpr int height = 14;
constexpr int depth = 16;
constexpr int descriptor = 17;
} // namespace field

constexpr std::uint32_t header_size = 18;
constexpr std::uint8_t top_left_origin = 0x20;
constexpr unsigned max_side = 0xFFFF;
constexpr std::uint8_t opaque = 255;

/// The file's 16-bit pixels: blue in the low bits.
constexpr nPixelFormatDescription bgr555{1, 0, 0x7C00, 0x03E0, 0x001F, 16};

enum class ImageType : std::uint16_t { Mapped = 1, TrueColor = 2, Grey = 3, MappedRle = 9, TrueColorRle = 10 };

struct Header {
    std::uint8_t bytes[header_size] = {};

    unsigned Word(int offset) const { return LoadLittle<std::uint16_t>(bytes + offset); }
    ImageType Type() const { return static_cast<ImageType>(Word(field::image_type)); }
    unsigned Depth() const { return bytes[field::depth]; }
    bool IsMapped() const { return Type() == ImageType::Mapped || Type() == ImageType::MappedRle; }
    bool IsRunLength() const { return Type() == ImageType::MappedRle || Type() == ImageType::TrueColorRle; }

    // `Decoder` relies on these limits: a pixel takes one to four whole bytes, and a mapped pixel
    // is one byte, which can't index past the 256 palette entries. An image type outside the list
    // matches no case and is refused.
    bool IsSupported() const
    {
        const bool has_color_depth = Depth() == 16 || Depth() == 24 || Depth() == 32;
        switch (Type()) {
        case ImageType::Mapped:
        case ImageType::MappedRle: return Depth() == 8 && bytes[field::map_depth] == 24;
        case ImageType::TrueColor:
        case ImageType::Grey: return has_color_depth || Depth() == 8;
        case ImageType::TrueColorRle: return has_color_depth;
        }
        return false;
    }
};

using Palette = std::array<nPixel, 256>;

/// Palette entries of this colour stay transparent.
constexpr nPixel color_key{255, 0, 255, 0};

Palette ReadPalette(nFileBytes& file, std::size_t length)
{
    constexpr nPixelFormat format = nPixelFormat::BGR8;
    // Takes the full map even when it has more than 256 entries, so that the file is left standing
    // at the pixels. A length of 300 takes 900 bytes and uses the first 768.
    const auto entries = file.Take(length * format.BytesPerPixel());
    Palette palette{};
    // A map cut short gives only its whole entries: 7 bytes make two, and the others stay zero.
    for (std::size_t i = 0; i < std::min(palette.size(), entries.size() / format.BytesPerPixel()); ++i) {
        palette[i] = format.Unpack(&entries[i * format.BytesPerPixel()]);
        if (palette[i] != color_key)
            palette[i].a = opaque;
    }
    return palette;
}

/// Grey levels double as alpha, so that a grey picture serves as a mask.
Palette GreyPalette()
{
    Palette palette;
    std::uint8_t level = 0;
    for (nPixel& entry : palette) {
        entry = {level, level, level, level};
        ++level;
    }
    return palette;
}

/// Turns the file's pixels into those of a `BGRA8` picture, in file order.
class Decoder {
public:
    // The file and the palette are held by reference and must outlive the decoder. `output` is the
    // part of the picture not yet written; it shrinks from the front with each pixel.
    Decoder(nFileBytes& file, const Header& header, const Palette& palette, std::span<std::uint8_t> output)
        : file(file), pixel_size(header.Depth() / 8), grey(header.Type() == ImageType::Grey), palette(palette),
          output(output)
    {
    }

    void DecodePlain() { Literal(Remaining()); }

    void DecodeRunLength()
    {
        constexpr std::uint8_t repeat_flag = 0x80;
        while (Remaining() > 0 && !file.Rest().empty()) {
            const std::uint8_t packet = file.Take(1)[0];
            // The low seven bits hold the count less one: 0x82 repeats the next pixel three times,
            // 0x02 is followed by three separate pixels. The cap keeps a packet from running past
            // the end of the picture; crossing from one row into the next is fine.
            const auto count = std::min<std::size_t>((packet & ~repeat_flag) + 1, Remaining());
            if (packet & repeat_flag)
                Repeat(count);
            else
                Literal(count);
        }
    }

private:
    static constexpr nPixelFormat target = nPixelFormat::BGRA8;

    std::size_t Remaining() const { return output.size() / target.BytesPerPixel(); }

    nPixel Color(const std::uint8_t* pixel) const
    {
        switch (pixel_size) {
        // Serves mapped pixels and 8-bit unmapped ones alike, as the latter are given the grey
        // palette.
        case 1: return palette[*pixel];
        case 2: {
            // Grey pixels of 16 bits are a level and an opacity.
            if (grey)
                return {pixel[0], pixel[0], pixel[0], pixel[1]};
            const nPixel color = nPixelFormat(bgr555).Unpack(pixel);
            return {color.r, color.g, color.b, opaque};
        }
        case 3: return {pixel[2], pixel[1], pixel[0], opaque};
        default: return target.Unpack(pixel);
        }
    }

    // Needs room for one more pixel. The callers see to that by capping their counts with
    // `Remaining`.
    void Put(nPixel color)
    {
        target.Pack(output.data(), color);
        output = output.subspan(target.BytesPerPixel());
    }

    void Literal(std::size_t count)
    {
        // May return less than asked. Only whole pixels are then written, and the rest of the
        // picture keeps the zeros it was allocated with.
        const auto pixels = file.Take(count * pixel_size);
        for (std::size_t at = 0; at + pixel_size <= pixels.size(); at += pixel_size)
            Put(Color(&pixels[at]));
    }

    void Repeat(std::size_t count)
    {
        const auto pixel = file.Take(pixel_size);
        if (pixel.size() < pixel_size)
            return;
        for (const nPixel color = Color(pixel.data()); count > 0; --count)
            Put(color);
    }

    nFileBytes& file;
    std::size_t pixel_size;
    bool grey;
    const Palette& palette;
    std::span<std::uint8_t> output;
};

/// A true-colour file may carry a colour map that its pixels do not use. It lies between the image ID and the pixels.
void SkipColorMap(nFileBytes& file, const Header& header)
{
    // Rounds up to whole bytes: 15 bits take 2 bytes, 24 bits take 3.
    const std::size_t entry_size = (header.bytes[field::map_depth] + 7u) / 8;
    if (header.bytes[field::map_type] != 0)
        file.Take(header.Word(field::map_length) * entry_size);
}

void FlipRows(nPicture& picture)
{
    // The height must be at least 1, or `bottom` wraps. Of five rows, 0 swaps with 4 and 1 with 3,
    // while row 2 stays. The start of the next row serves as the end of this one, which relies on
    // rows lying without gaps.
    for (unsigned top = 0, bottom = picture.GetHeight() - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(picture.PixelAt(0, top), picture.PixelAt(0, top + 1), picture.PixelAt(0, bottom));
}

/// The file format that holds pictures of `format`; `NONE` when there is none.
nPixelFormat FileFormat(const nPixelFormatDescription& format)
{
    if (format == nPixelFormat::RGBA8 || format == nPixelFormat::BGRA8)
        return nPixelFormat::BGRA8;
    if (format == nPixelFormat::RGB8 || format == nPixelFormat::BGR8)
        return nPixelFormat::BGR8;
    return format == nPixelFormat::RGB555 ? bgr555 : nPixelFormat::NONE;
}

std::vector<std::uint8_t> Encode(const nPicture& picture, const nPixelFormat& format)
{
    // The source's data size fits because `FileFormat` picks a format with pixels as large as the
    // source's. Header fields not set below stay zero, which means no image ID and no colour map.
    std::vector<std::uint8_t> file(header_size + picture.GetData().size());
    StoreLittle<std::uint16_t>(&file[field::image_type], static_cast<std::uint16_t>(ImageType::TrueColor));
    StoreLittle<std::uint16_t>(&file[field::width], picture.GetWidth());
    StoreLittle<std::uint16_t>(&file[field::height], picture.GetHeight());
    file[field::depth] = format.bits;
    // The low bits give the number of alpha bits, so 8 of them make 0x28. The origin flag tells
    // the loader not to flip the rows.
    file[field::descriptor] = format.alpha.count | top_left_origin;
    nPixelFormat::ConvertPixels(picture.GetData().data(), picture.GetPixelFormat(), &file[header_size], format,
                                std::size_t{picture.GetWidth()} * picture.GetHeight());
    return file;
}

} // namespace

bool lowlevel_tga_load(nStream& stream, nPicture& picture)
{
    Header header;
    if (stream.Read(header.bytes, header_size) != header_size || !header.IsSupported())
        return false;
    const unsigned width = header.Word(field::width), height = header.Word(field::height);
    // Also refuses a width or height of 0, which `FlipRows` could not take.
    if (nPicture::StorageSize(width, height, nPixelFormat::BGRA8) == 0)
        return false;

    nFileBytes file(stream);
    file.Take(header.bytes[field::id_length]);
    if (!header.IsMapped())
        SkipColorMap(file, header);
    // Both branches leave the file at the first pixel: `ReadPalette` takes the map itself, and for
    // other files it has been skipped already.
    const Palette palette = header.IsMapped() ? ReadPalette(file, header.Word(field::map_length)) : GreyPalette();

    // Forces a fresh, zeroed allocation, on which short files depend.
    picture.FreeData();
    picture.AllocAs(width, height, nPixelFormat::BGRA8);
    Decoder decoder(file, header, palette, picture.GetData());
    if (header.IsRunLength())
        decoder.DecodeRunLength();
    else
        decoder.DecodePlain();

    if (!(header.bytes[field::descriptor] & top_left_origin))
        FlipRows(picture);
    return true;
}

bool lowlevel_tga_save(const char* path, const nPicture& picture)
{
    const nPixelFormat format = FileFormat(picture.GetPixelFormat());
    // The header has 16 bits for each side, so a larger one would be cut when stored.
    if (format.bits == 0 || !picture.isValid() || picture.GetWidth() > max_side || picture.GetHeight() > max_side)
        return false;

    const std::vector<std::uint8_t> file = Encode(picture, format);
    const auto size = static_cast<std::uint32_t>(file.size());
    nStream stream;
    return stream.OpenWrite(path) && stream.Write(file.data(), size) == size && stream.Close();
}
