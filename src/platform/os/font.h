#pragma once

// The ROM font: Latin-1 on a single sheet. It is part of the program, so it is there when nothing else is.

#include "platform/gx/gx_types.h"

/// All measures are in texels. A cell is `ascent` + `descent` high.
struct OSFontHeader {
    int cell_width = 0;
    int cell_height = 0;
    int ascent = 0;
    int descent = 0;
    int leading = 0; ///< From one baseline to the next.
    int sheet_width = 0;
    int sheet_height = 0;
    GXTexFmt sheet_format = GX_TF_IA4; ///< White, with the glyphs in the alpha.
};

struct OSFontGlyph {
    const void* sheet = nullptr;
    int x = 0; ///< The top left of its cell.
    int y = 0;
    int width = 0; ///< One more than the distance to the next glyph.
};

const OSFontHeader& OSInitFont();

/// A control character is a space.
OSFontGlyph OSGetFontTexture(char character);
