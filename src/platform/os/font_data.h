#pragma once

// The ROM font's data. tools/bake_font makes it from a TrueType font while the project is built.

#include "platform/os/font.h"

#include <cstdint>

namespace console::rom_font {

inline constexpr int first_character = 32;
inline constexpr int character_count = 256 - first_character;
inline constexpr int columns = 16;

/// From one cell to the next. The gap between them keeps filtering from picking up a neighbour.
inline constexpr int cell_pitch = 26;

inline constexpr OSFontHeader header{
    .cell_width = 24,
    .cell_height = 24,
    .ascent = 19,
    .descent = 5,
    .leading = 26,
    .sheet_width = columns * cell_pitch,
    .sheet_height = character_count / columns * cell_pitch,
    .sheet_format = GX_TF_IA4,
};

constexpr int CellLeft(int glyph)
{
    return glyph % columns * cell_pitch + 1;
}

constexpr int CellTop(int glyph)
{
    return glyph / columns * cell_pitch + 1;
}

extern const uint8_t widths[character_count];
extern const uint8_t sheet[header.sheet_width * header.sheet_height];

} // namespace console::rom_font
