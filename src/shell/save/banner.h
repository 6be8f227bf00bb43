#pragma once

#include <cstdint>
#include <vector>

namespace WiiSaveMngr {

/// The bytes of "banner.bin": the game's title and comment, and the pictures from the disc's "res/saveBanner".
/// Empty when a picture is missing or too small.
std::vector<std::uint8_t> BuildBanner(int icon_frames);

} // namespace WiiSaveMngr
