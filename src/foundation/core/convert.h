#pragma once

#include <concepts>
#include <limits>

/// Truncates toward zero like a cast, but is defined for every input: values out of range saturate and NaN gives 0.
template <std::integral Integer = int, std::floating_point Real>
constexpr Integer ToInteger(Real value)
{
    using Limits = std::numeric_limits<Integer>;
    if (value >= static_cast<Real>(Limits::max()))
        return Limits::max();
    if (value > static_cast<Real>(Limits::min()))
        return static_cast<Integer>(value);
    return value < 0 ? Limits::min() : 0;
}
