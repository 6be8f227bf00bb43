#pragma once

// Small tools that the natives of several areas are written with.

#include "foundation/math/bit_flag.h"
#include "foundation/math/color.h"

#include <type_traits>
#include <vector>

/// The point with w = 1, whatever the script's vector had.
constexpr nVector Point(const nVector& v)
{
    return {v.x, v.y, v.z};
}

/// The values of one of the engine's lists, to be returned as a script array.
template <typename List>
auto ToArray(const List& list)
{
    return std::vector(list.begin(), list.end());
}

/// A native that reads a field of its object. Name `Object` when the field is one of a base class.
template <typename Object = void, typename Field, typename Owner>
auto Getter(Field Owner::*field)
{
    return [field](const std::conditional_t<std::is_void_v<Object>, Owner, Object>& object) { return object.*field; };
}

/// A native that writes its second argument to a field of its object.
template <typename Object = void, typename Field, typename Owner>
auto Setter(Field Owner::*field)
{
    return [field](std::conditional_t<std::is_void_v<Object>, Owner, Object>& object, Field value) {
        object.*field = std::move(value);
    };
}

/// A colour channel that a script gave as 0..255.
constexpr float FromByte(int channel)
{
    return static_cast<float>(channel) / 255;
}
