#pragma once

#include <cstdint>
#include <span>

/// Whether `start`, the first bytes of an Ogg Vorbis file, holds all three headers, with lengths and code books that
/// are safe to give to the decoder. That trusts them: it allocates and writes by whatever sizes they name.
bool AreVorbisHeadersSafe(std::span<const std::uint8_t> start);
