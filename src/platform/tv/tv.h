#pragma once

// The TV that the console is plugged into: a window or, headless, nothing but the picture.

#include "platform/gx/gx_types.h"

#include <string>
#include <vector>

namespace console {

struct TvPicture {
    int width = 0;
    int height = 0;
    std::vector<GXColor> pixels; ///< Opaque, in rows from the top.

    GXColor At(int x, int y) const { return pixels[y * width + x]; }
};

/// The frame on screen, pixel for pixel as it was drawn. While the TV shows none, a black one.
TvPicture ReadTv();

/// Saves the frame on screen as a PNG file in the TV's shape: 640 x 480, or 854 x 480 on a widescreen console. False
/// with the cause in `errno` when it cannot be written.
bool SaveScreenshot(const std::string& path);

} // namespace console
