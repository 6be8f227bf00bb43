#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace console {

/// Fills `stereo` with left and right samples in turn: each times `scale`, rounded and saturated.
void InterleavePcm16(const float* left, const float* right, float scale, std::span<int16_t> stereo);

using WavHeader = std::array<uint8_t, 44>;

/// What precedes `data_size` bytes of little-endian 16-bit samples in a WAV file.
WavHeader MakeWavHeader(uint32_t sample_rate, uint32_t channels, uint32_t data_size);

} // namespace console
