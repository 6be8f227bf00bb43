#pragma once

#include <cstdint>
#include <span>
#include <string>

/// The bytes of a WAV file, such as `oggenc` reads. The channels of `samples` are interleaved.
std::string EncodeWav(std::span<const std::int16_t> samples, unsigned channels, unsigned sample_rate = 32'000);
