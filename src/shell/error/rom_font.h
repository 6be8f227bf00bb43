#pragma once

#include <string>
#include <string_view>

/// Latin-1 text in the console's ROM font, for screens that cannot count on the game's fonts.
/// Measures are in the units of shell/screen.h, from the top left.
namespace WIIRomFont {

/// Call it before any of the others.
void InitROMFont();
/// Has what follows drawn in white, in those units, over whatever is there.
void SetupRenderStates();

/// Wraps `text` and draws it at the middle height of the screen.
void DrawTextYCentered(std::string_view text);

/// Breaks lines at spaces, and words that fill a line on their own anywhere. The result is cut at 511 bytes.
std::string addNewLines(std::string_view text, int wrap_width);

/// `y` is the first baseline. Returns the width of the last line. Changes vertex format 0.
int RFPutsEx(int x, int y, int z, std::string_view text, int wrap_width);

} // namespace WIIRomFont
