/*
 * Serves the built-in font's measures and finds a character's cell.
 */
#include "platform/os/font.h"

#include "platform/os/font_data.h"

#include <algorithm>

namespace rom_font = console::rom_font;

const OSFontHeader& OSInitFont()
{
    return rom_font::header;
}

OSFontGlyph OSGetFontTexture(char character)
{
    // Unsigned first, or letters above 127 would become spaces where char is signed; 'A' gives 65
    // - 32 = 33.
    const int glyph = std::max(static_cast<unsigned char>(character) - rom_font::first_character, 0);
    return {rom_font::sheet, rom_font::CellLeft(glyph), rom_font::CellTop(glyph), rom_font::widths[glyph]};
}
