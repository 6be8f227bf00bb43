/*
 * Pins ToInteger down at its edges: the fraction is dropped, values outside the target type stop
 * at its nearest limit, and NaN becomes zero.
 */
#include "foundation/core/convert.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>

TEST(ToInteger, TruncatesAndSaturates)
{
    // 2147483520 is the largest float below 2^31, so it passes unclamped while the next float
    // saturates.
    const std::pair<float, int> cases[] = {
        {1.9f, 1}, {-1.9f, -1}, {2147483520.f, 2147483520}, {2147483648.f, INT_MAX}, {-INFINITY, INT_MIN}, {NAN, 0}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(ToInteger(value), expected) << value;

    EXPECT_EQ(ToInteger<std::uint8_t>(-3.f), 0);
    EXPECT_EQ(ToInteger<std::uint8_t>(256.0), 255);
    EXPECT_EQ(ToInteger<std::uint32_t>(5e9f), UINT32_MAX);
}
