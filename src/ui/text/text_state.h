#pragma once

class nWindowSystemFont;

/// Where lines end, besides at a line break. Scripts see these values.
enum TextFormat : int {
    TextFormatStandard,
    TextFormatLine = TextFormatStandard,
    TextFormatParagraph, ///< At the width of the rectangle.
    TextFormatColumn,    ///< There, or after `column_width` characters.
};

/// Scripts see these values.
enum TextAlign : int { TextAlignLeft, TextAlignRight, TextAlignCenter, TextAlignJustify };

/// How a text looks until a command in it says otherwise.
struct TextState {
    bool operator==(const TextState&) const = default;

    nWindowSystemFont* font = nullptr;
    int size = 16; ///< In pixels.
    int r = 0;     ///< Channels are 0..255.
    int g = 0;
    int b = 0;
    int a = 255;
    TextFormat format = TextFormatStandard;
    TextAlign align = TextAlignLeft;
    int column_width = 80;
    int tracking = 0; ///< Extra room after each character, in sixty-fourths of the size.
    int heading = 0;  ///< Extra room below each line, likewise.
};
