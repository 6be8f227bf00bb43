#pragma once

#include <cstdint>

/// Sets or clears the bits of `mask`.
constexpr void SetBits(uint32_t& word, uint32_t mask, bool on)
{
    word = on ? word | mask : word & ~mask;
}

/// A word of flags.
struct nBitFlag {
    uint32_t word = 0;

    /// True when any of `bits` is set.
    constexpr bool Test(uint32_t bits) const { return (word & bits) != 0; }
    constexpr void Add(uint32_t bits) { word |= bits; }
    constexpr void Remove(uint32_t bits) { word &= ~bits; }
    constexpr void Assign(uint32_t bits, bool on) { SetBits(word, bits, on); }

    constexpr bool operator==(const nBitFlag&) const = default;
};
