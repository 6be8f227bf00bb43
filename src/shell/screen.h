#pragma once

#include "platform/gx/gx_types.h"
#include "platform/sc/settings.h"

/// The shell's screens are laid out in square units, of which a widescreen TV has more.
namespace Wii {

inline constexpr int screen_height = 456;
inline constexpr int screen_depth = 500;
inline constexpr int standard_screen_width = 608;
inline constexpr int wide_screen_width = 832;
inline constexpr GXColor white{255, 255, 255, 255};

inline bool IsWidescreen()
{
    return SCGetAspectRatio() == SC_ASPECT_RATIO_16x9;
}

inline int GetScreenWidth(bool wide = IsWidescreen())
{
    return wide ? wide_screen_width : standard_screen_width;
}

/// The width, in pixels of the video signal, at which those units are square.
constexpr int GetSignalWidth(bool wide, bool pal_50_hz)
{
    if (wide)
        return pal_50_hz ? 682 : 686;
    return pal_50_hz ? 666 : 670;
}

/// The height, in lines of the video signal, at which those units are square. A 50 Hz signal has more lines.
constexpr int GetSignalHeight(bool pal_50_hz)
{
    constexpr int pal_50_hz_height = 542;
    return pal_50_hz ? pal_50_hz_height : screen_height;
}

/// Undoes any viewport that the game has set.
void UseWholeScreen();

void LoadIdentity(GXPosNrmMtx slot);

/// Draws texture map 0 times the first channel's material colour, blended, from both sides.
void SetupTintedPicture();

/// Vertex format 0 as sent directly: a 16-bit position with `position_fraction_bits`, and a texture coordinate of
/// `texture_type`.
void SetupPictureVertices(int position_fraction_bits, GXCompType texture_type);

} // namespace Wii
