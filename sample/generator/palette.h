#pragma once

#include "foundation/math/color.h"

/// An opaque colour from 0xRRGGBB.
constexpr nColor Rgb(std::uint32_t rgb)
{
    return nColor::FromIntegerRGBA(rgb << 8 | 0xFF);
}

/// A colour of the game, as a gradient. Models take theirs from one texture that holds them all side by side.
struct Swatch {
    int column;
    nColor low;
    nColor high;
};

namespace palette {

constexpr Swatch ink{0, Rgb(0x2A2356), Rgb(0x3D3578)};
constexpr Swatch cream{1, Rgb(0xF3D9BE), Rgb(0xFFFAF0)};
constexpr Swatch coral{2, Rgb(0xE8474F), Rgb(0xFF7F62)};
constexpr Swatch gold{3, Rgb(0xFF9F2E), Rgb(0xFFE566)};
constexpr Swatch blue{4, Rgb(0x2B62E0), Rgb(0x4FA8FF)};
constexpr Swatch ruby{5, Rgb(0xE01A7C), Rgb(0xFF4FA3)};
constexpr Swatch rose{6, Rgb(0xFF6FB5), Rgb(0xFFD0E6)};
constexpr Swatch grass{7, Rgb(0x45AB62), Rgb(0x8BD96A)};
constexpr Swatch pine{8, Rgb(0x1E8A72), Rgb(0x5ACB82)};
constexpr Swatch blossom{9, Rgb(0xF58FB0), Rgb(0xFFDCE0)};
constexpr Swatch wood{10, Rgb(0x9A5A43), Rgb(0xD9975B)};
constexpr Swatch rock{11, Rgb(0x7563B0), Rgb(0xEDAA7C)};
constexpr Swatch cloud{12, Rgb(0xEBDDF5), Rgb(0xFFFFFF)};

constexpr Swatch all[] = {ink, cream, coral, gold, blue, ruby, rose, grass, pine, blossom, wood, rock, cloud};
constexpr int column_count = 16;

} // namespace palette
