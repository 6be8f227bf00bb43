#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

/// The bytes of a sound file for the mixer, from one or more mono samples at 32,000 Hz. With `loop_start`, the index of
/// one of them, the sound goes on from there each time it ends.
std::string EncodeAdpcm(std::span<const std::int16_t> samples, std::optional<size_t> loop_start = std::nullopt);
