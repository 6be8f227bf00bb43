#pragma once

// Scripts may put any number into a size, a border or a cell. Layout keeps its pixel coordinates within a range that
// is far beyond any picture, yet leaves room to add a few of them up.

#include "foundation/core/convert.h"
#include "foundation/math/rect.h"

#include <algorithm>
#include <cstdint>

inline constexpr int max_coordinate = 1 << 24;

constexpr int Bounded(std::int64_t coordinate)
{
    return static_cast<int>(std::clamp<std::int64_t>(coordinate, -max_coordinate, max_coordinate));
}

constexpr nRect<int> Bounded(const nRect<int>& rect)
{
    return {Bounded(rect.x0), Bounded(rect.y0), Bounded(rect.x1), Bounded(rect.y1)};
}

/// Truncates toward zero.
constexpr int ToCoordinate(float value)
{
    return Bounded(ToInteger(value));
}
