// Renders Latin-1 from a TrueType font, and writes it as the source file that platform/os/font_data.h declares.

#include "platform/os/font_data.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

using namespace console::rom_font;

constexpr int pixel_size = 20;
constexpr int left_margin = 2; ///< For glyphs that reach back past their origin.
constexpr int tile_width = 8;
constexpr int tile_height = 4;
// The low four bits are white and the high four hold alpha, which is 0 until a glyph is painted.
constexpr uint8_t clear_white = 0x0F;
constexpr int coverage_per_alpha_step = 17;

static_assert(header.sheet_width % tile_width == 0 && header.sheet_height % tile_height == 0);

struct BakedFont {
    std::vector<uint8_t> widths;
    std::vector<uint8_t> sheet = std::vector<uint8_t>(size_t{header.sheet_width} * header.sheet_height, clear_white);
};

// The sheet is stored tile by tile, 32 texels each, so x and y do not give a plain row offset.
// Texel 9, 1 lies in tile 1: (1 * 4 + 1) * 8 + 1 = 41.
int TexelOffset(int x, int y)
{
    const int tile = y / tile_height * (header.sheet_width / tile_width) + x / tile_width;
    return (tile * tile_height + y % tile_height) * tile_width + x % tile_width;
}

void PaintGlyph(BakedFont& font, int glyph, const FT_GlyphSlotRec& slot)
{
    const FT_Bitmap& bitmap = slot.bitmap;
    for (int y = 0; y < header.cell_height; ++y) {
        for (int x = 0; x < header.cell_width; ++x) {
            // A position left of or above the bitmap is negative and wraps to a huge unsigned
            // value, so one comparison per axis rejects both sides.
            const auto column = static_cast<unsigned>(x - left_margin - slot.bitmap_left);
            const auto row = static_cast<unsigned>(y - header.ascent + slot.bitmap_top);
            if (column >= bitmap.width || row >= bitmap.rows)
                continue;
            const int coverage = bitmap.buffer[row * bitmap.pitch + column];
            // Rounds 0 to 255 into 0 to 15: 8 gives 0, 9 gives 1 and 255 gives 15.
            const int alpha = (coverage + coverage_per_alpha_step / 2) / coverage_per_alpha_step;
            // This keeps the white bits, but needs alpha bits that are still 0, so a texel can be
            // painted just once.
            font.sheet[TexelOffset(CellLeft(glyph) + x, CellTop(glyph) + y)] |= alpha << 4;
        }
    }
}

bool Bake(FT_Library library, const char* path, BakedFont& font)
{
    FT_Face face = nullptr;
    if (FT_New_Face(library, path, 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, pixel_size) != 0)
        return false;

    for (int glyph = 0; glyph < character_count; ++glyph) {
        // A character that the font lacks is drawn as a space, so that cells and widths keep one
        // entry per character.
        const int code = FT_Get_Char_Index(face, first_character + glyph) != 0 ? first_character + glyph : ' ';
        if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
            return false;
        PaintGlyph(font, glyph, *face->glyph);
        constexpr int units_per_pixel = 64;
        // The advance is in 1/64 pixels: 640 gives 10 + 1 = 11.
        font.widths.push_back(static_cast<uint8_t>(face->glyph->advance.x / units_per_pixel + 1));
    }
    return true;
}

// Bytes are turned into int because a stream would print uint8_t as characters.
void WriteArray(std::ostream& out, const char* name, const std::vector<uint8_t>& bytes)
{
    constexpr size_t bytes_per_line = 32;
    out << "const uint8_t console::rom_font::" << name << "[] = {";
    for (size_t i = 0; i < bytes.size(); ++i)
        out << (i % bytes_per_line == 0 ? "\n" : "") << int{bytes[i]} << ',';
    out << "\n};\n";
}

bool WriteSource(const char* path, const BakedFont& font)
{
    std::ofstream out(path);
    out << "#include \"platform/os/font_data.h\"\n";
    WriteArray(out, "widths", font.widths);
    WriteArray(out, "sheet", font.sheet);
    // Closing flushes the file, so that a late write error shows in the state returned below.
    out.close();
    return out.good();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: bake_font FONT OUTPUT\n", stderr);
        return EXIT_FAILURE;
    }

    FT_Library library = nullptr;
    BakedFont font;
    const bool baked = FT_Init_FreeType(&library) == 0 && Bake(library, argv[1], font);
    // Also releases the face that Bake opened, whether or not it succeeded.
    FT_Done_FreeType(library);
    if (baked && WriteSource(argv[2], font))
        return EXIT_SUCCESS;
    std::fprintf(stderr, "bake_font: cannot %s %s\n", baked ? "write" : "read", argv[baked ? 2 : 1]);
    return EXIT_FAILURE;
}
