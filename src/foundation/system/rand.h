#pragma once

#include <cstdint>

/// The one pseudo-random generator of the engine: the same seed and the same calls give the same numbers. Until the
/// first Seed it gives only zeros.
namespace nRand {

/// Only the low 13 bits of `seed` count.
void Seed(uint32_t seed);

/// In [0, limit). A limit of 0 gives 0 and does not advance the generator.
uint32_t Rand(uint32_t limit);

/// In [0, limit), in 65,536 steps.
float FRand(float limit = 1.0f);

/// In [from, to), in 65,536 steps.
float FRRand(float from, float to);

} // namespace nRand
