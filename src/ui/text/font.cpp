/*
 * Opens fonts through FreeType and supplies line heights, kerning and glyphs at the font's current
 * pixel size. That size must be set before anything is measured or loaded. Glyphs are kept by
 * size, rendering and index, so going back to an earlier size reuses them until the store is
 * emptied.
 */
#include "ui/text/font.h"

#include "foundation/io/stream.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

/// Beyond this a font forgets its glyphs, so that a text whose size is animated cannot fill the memory.
constexpr std::size_t max_glyph_bytes = 2 << 20;

/// Fonts may carry one-bit bitmaps for small sizes.
std::uint8_t ReadCoverage(const FT_Bitmap& bitmap, unsigned x, unsigned y)
{
    // A negative pitch means that the rows are stored from the bottom up: of 10 rows, row 0 is
    // then stored as row 9.
    const unsigned stored_row = bitmap.pitch < 0 ? bitmap.rows - 1 - y : y;
    const unsigned char* row = bitmap.buffer + std::size_t{stored_row} * std::abs(bitmap.pitch);
    // The leftmost pixel is the highest bit: for x = 10 this tests 0x20 in byte 1.
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        return row[x / 8] & (0x80 >> x % 8) ? 255 : 0;
    return bitmap.pixel_mode == FT_PIXEL_MODE_GRAY ? row[x] : 0;
}

} // namespace

std::unique_ptr<nWindowSystemFont> nWindowSystemFont::Load(FT_LibraryRec_* library, const char* path)
{
    std::unique_ptr<nWindowSystemFont> font(new nWindowSystemFont);
    font->file = nStream::FileLoad(path);
    // FreeType does not copy the bytes, so the font has to hold the file before the face is
    // opened.
    if (FT_New_Memory_Face(library, font->file.Bytes().data(), font->file.size(), 0, &font->face) != 0)
        return nullptr;

    font->path = path;
    font->name = path;
    font->name.FileCutPathAndExtension();
    return font;
}

nWindowSystemFont::~nWindowSystemFont()
{
    // The face closes here, before the members go and the file's bytes with them. The library must
    // still be open.
    if (face)
        FT_Done_Face(face);
}

void nWindowSystemFont::SetPixelSize(int size)
{
    size = std::clamp(size, 1, max_pixel_size);
    if (std::exchange(pixel_size, size) != size)
        FT_Set_Pixel_Sizes(face, 0, size);
}

Subpixels nWindowSystemFont::GetLineHeight() const
{
    return face->size->metrics.height;
}

unsigned nWindowSystemFont::GetGlyphIndex(char32_t character) const
{
    return FT_Get_Char_Index(face, character);
}

Subpixels nWindowSystemFont::GetKerning(unsigned previous, unsigned next) const
{
    FT_Vector delta{};
    if (kerning && previous != missing_glyph)
        FT_Get_Kerning(face, previous, next, FT_KERNING_DEFAULT, &delta);
    return delta.x;
}

const nGlyph* nWindowSystemFont::FindGlyph(unsigned index, bool rendered)
{
    // Emptying comes before the lookup, so it cannot invalidate the pointer that this call
    // returns.
    if (glyph_bytes > max_glyph_bytes) {
        glyphs.clear();
        glyph_bytes = 0;
    }

    // Size and rendering share the upper 32 bits: size 20 gives 40 for measures alone and 41 with
    // coverage.
    const std::uint64_t variant = 2 * pixel_size + (rendered ? 1 : 0);
    const auto [entry, is_new] = glyphs.try_emplace(variant << 32 | index);
    std::optional<nGlyph>& glyph = entry->second;
    // A failed load leaves an empty entry, so it is not tried again until the store is emptied.
    if (is_new) {
        glyph = LoadGlyph(index, rendered);
        glyph_bytes += sizeof(*entry) + (glyph ? glyph->coverage.size() : 0);
    }
    return glyph ? &*glyph : nullptr;
}

std::optional<nGlyph> nWindowSystemFont::LoadGlyph(unsigned index, bool rendered) const
{
    if (FT_Load_Glyph(face, index, rendered ? FT_LOAD_RENDER : FT_LOAD_DEFAULT) != 0)
        return std::nullopt;

    const FT_GlyphSlotRec& slot = *face->glyph;
    const FT_Bitmap& bitmap = slot.bitmap;
    nGlyph glyph;
    glyph.advance = slot.advance.x;
    glyph.height = slot.metrics.height;
    glyph.left = slot.bitmap_left;
    glyph.top = slot.bitmap_top;
    glyph.columns = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    if (!rendered)
        return glyph;

    // The rows are packed without the padding of the pitch, so pixel (x, y) is at y * columns + x.
    glyph.coverage.reserve(std::size_t{bitmap.width} * bitmap.rows);
    for (unsigned y = 0; y < bitmap.rows; ++y)
        for (unsigned x = 0; x < bitmap.width; ++x)
            glyph.coverage.push_back(ReadCoverage(bitmap, x, y));
    return glyph;
}
