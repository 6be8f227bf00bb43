#pragma once

#include <bit>
#include <cstdint>

namespace nEndian {

/// The byte order of a stream.
enum Endian : uint8_t { Big, Little };

inline constexpr Endian host_endian = std::endian::native == std::endian::little ? Little : Big;

/// Reverses a value of 2 or 4 bytes in place; leaves one of any other size alone.
void SwapEndian(int size, void* data);

} // namespace nEndian
