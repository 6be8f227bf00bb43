#pragma once

#include <algorithm>

/// A rectangle from its top-left corner (x0, y0) up to, but not including, its bottom-right corner (x1, y1).
template <typename T>
struct nRect {
    T x0 = 0;
    T y0 = 0;
    T x1 = 0;
    T y1 = 0;

    constexpr T Width() const { return x1 - x0; }
    constexpr T Height() const { return y1 - y0; }
    constexpr bool IsEmpty() const { return !(x0 < x1 && y0 < y1); }
    constexpr bool Contains(T x, T y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    constexpr nRect Offset(T dx, T dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }

    /// The common area. When there is none the result is empty, and its width or height may be negative.
    constexpr nRect Intersection(const nRect& other) const
    {
        return {std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1), std::min(y1, other.y1)};
    }

    constexpr bool operator==(const nRect&) const = default;
};
