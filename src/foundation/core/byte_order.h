#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

/// Reads an integer or a float stored in the given byte order, at any alignment.
template <typename T>
T LoadBytes(const void* from, std::endian order)
{
    static_assert(std::is_arithmetic_v<T>);
    std::array<std::uint8_t, sizeof(T)> bytes;
    std::memcpy(bytes.data(), from, sizeof(T));
    if (order != std::endian::native)
        std::reverse(bytes.begin(), bytes.end());
    return std::bit_cast<T>(bytes);
}

/// Writes an integer or a float in the given byte order, at any alignment. The type is named, never deduced.
template <typename T>
void StoreBytes(void* to, std::type_identity_t<T> value, std::endian order)
{
    static_assert(std::is_arithmetic_v<T>);
    auto bytes = std::bit_cast<std::array<std::uint8_t, sizeof(T)>>(value);
    if (order != std::endian::native)
        std::reverse(bytes.begin(), bytes.end());
    std::memcpy(to, bytes.data(), sizeof(T));
}

template <typename T>
T LoadLittle(const void* from)
{
    return LoadBytes<T>(from, std::endian::little);
}

template <typename T>
T LoadBig(const void* from)
{
    return LoadBytes<T>(from, std::endian::big);
}

template <typename T>
void StoreLittle(void* to, std::type_identity_t<T> value)
{
    StoreBytes<T>(to, value, std::endian::little);
}

template <typename T>
void StoreBig(void* to, std::type_identity_t<T> value)
{
    StoreBytes<T>(to, value, std::endian::big);
}
