#include "foundation/system/rand.h"

#include <bit>

namespace nRand {
namespace {

constexpr uint32_t initial_high = 0xDEADBEEF;
constexpr uint32_t initial_low = 0x97CCD0AD;
constexpr uint32_t seed_mask = 0x1FFF;
constexpr int half_word_bits = 16;
constexpr uint32_t fraction_steps = 65536;

uint32_t high = 0;
uint32_t low = 0;

uint32_t Step()
{
    high = std::rotl(high, half_word_bits) + low;
    low += high;
    return high;
}

/// Exact in float as well.
double NextFraction()
{
    return static_cast<double>(Step() % fraction_steps) / fraction_steps;
}

} // namespace

void Seed(uint32_t seed)
{
    high = initial_high;
    low = initial_low;
    for (uint32_t i = 0; i < (seed & seed_mask); ++i)
        Step();
}

uint32_t Rand(uint32_t limit)
{
    return limit != 0 ? Step() % limit : 0;
}

float FRand(float limit)
{
    return limit * static_cast<float>(NextFraction());
}

// Scaled and added in double, so that the result is rounded once.
float FRRand(float from, float to)
{
    return static_cast<float>(from + static_cast<double>(to - from) * NextFraction());
}

} // namespace nRand
