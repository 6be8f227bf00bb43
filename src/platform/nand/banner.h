#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// A save's banner, big-endian: a header with two lines of text, a picture, and the frames of an icon.

inline constexpr size_t nand_banner_flags_offset = 4;
/// 16 bits: two for each icon frame, from the lowest up. A speed of 0 ends the animation.
inline constexpr size_t nand_banner_speeds_offset = 8;
inline constexpr size_t nand_banner_header_size = 160;
inline constexpr size_t nand_banner_picture_size = 24576;
inline constexpr size_t nand_banner_icon_size = 4608;
inline constexpr int nand_banner_max_icons = 8;

/// Also where the icon frame of that number starts.
constexpr size_t NANDBannerSize(int icon_frames)
{
    return nand_banner_header_size + nand_banner_picture_size + nand_banner_icon_size * icon_frames;
}

/// Clears `banner`, which has room for the header at least, and writes the magic, the flags and the two lines. A line
/// is cut at 31 units; an empty one becomes a space.
void NANDInitBanner(std::span<uint8_t> banner, uint32_t flags, std::u16string_view title, std::u16string_view comment);
