/*
 * Parses a texture file into TPLImage records without copying any texels. TPLBind checks the
 * header, then has ReadImage follow each table entry to its record; both read through FieldReader
 * and test for the end of the file once, after a run of reads. The images' data points into the
 * file, so its bytes must outlive them.
 */
#include "platform/tpl/tpl.h"

#include "platform/gx/texture_format.h"

#include <algorithm>
#include <optional>

namespace {

constexpr std::uint32_t magic = 0x0020af30;
constexpr std::size_t table_entry_size = 8;
constexpr std::uint32_t linear_filter = 1;

/// Reads big-endian numbers one after the other. Past the end of the file it gives zeros, and remembers that.
class FieldReader {
public:
    FieldReader(std::span<const std::uint8_t> file, std::size_t offset) : file(file), offset(offset) {}

    // The offset moves on even past the end, which is how RanOut learns of it. Reading the last
    // byte leaves it equal to the size, so a 12-byte file holds a whole header.
    std::uint32_t U8() { return ++offset <= file.size() ? file[offset - 1] : 0; }
    std::uint32_t U16() { return Number(2); }
    std::uint32_t U32() { return Number(4); }
    void Skip(std::size_t size) { offset += size; }
    bool RanOut() const { return offset > file.size(); }

private:
    std::uint32_t Number(int size)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i)
            value = value << 8 | U8();
        return value;
    }

    std::span<const std::uint8_t> file;
    std::size_t offset;
};

std::optional<TPLImage> ReadImage(std::span<const std::uint8_t> file, std::size_t offset)
{
    FieldReader fields(file, offset);
    TPLImage image;
    image.height = static_cast<int>(fields.U16());
    image.width = static_cast<int>(fields.U16());
    const std::optional<GXTexFmt> format = gx::TextureFormatFromNumber(fields.U32());
    const std::size_t data_offset = fields.U32();
    const std::uint32_t wrap_s = fields.U32();
    const std::uint32_t wrap_t = fields.U32();
    image.mipmap = fields.U32() > linear_filter;
    fields.Skip(4 + 4 + 1 + 1); // Magnification filter, LOD bias, edge LOD, minimum LOD.
    const int max_lod = static_cast<int>(fields.U8());
    fields.Skip(1);
    // The zeros read past the end could pass for real fields, hence RanOut. The wrap modes are
    // checked as plain numbers, before the casts below.
    if (fields.RanOut() || !format || image.width == 0 || image.height == 0 || std::max(wrap_s, wrap_t) > GX_MIRROR)
        return std::nullopt;

    image.format = *format;
    image.wrap_s = static_cast<GXTexWrapMode>(wrap_s);
    image.wrap_t = static_cast<GXTexWrapMode>(wrap_t);
    // Without mipmaps max_lod stays 0, and the size below covers one level.
    if (image.mipmap)
        image.max_lod = std::min(max_lod, gx::FullLevelCount(image.width, image.height) - 1);

    const std::size_t size = gx::TextureSize(image.format, image.width, image.height, image.max_lod + 1);
    if (data_offset + size > file.size())
        return std::nullopt;
    image.data = file.subspan(data_offset, size);
    return image;
}

} // namespace

bool TPLBind(TPLPalette* palette, const void* file, std::size_t size)
{
    palette->images.clear();
    const std::span bytes(static_cast<const std::uint8_t*>(file), size);
    FieldReader header(bytes, 0);
    const bool has_magic = header.U32() == magic;
    const std::size_t count = header.U32();
    const std::size_t table = header.U32();
    // A table at 12 with two entries needs 12 + 2 * 8 = 28 bytes.
    if (header.RanOut() || !has_magic || count == 0 || table + count * table_entry_size > size)
        return false;

    // Gathered apart, so that one bad image leaves the palette empty, not half filled.
    std::vector<TPLImage> images;
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<TPLImage> image = ReadImage(bytes, FieldReader(bytes, table + i * table_entry_size).U32());
        if (!image)
            return false;
        images.push_back(*image);
    }
    palette->images = std::move(images);
    return true;
}

const TPLImage* TPLGet(const TPLPalette* palette, std::size_t index)
{
    // The pointer lasts until the palette is next bound.
    return index < palette->images.size() ? &palette->images[index] : nullptr;
}
