/*
 * Compares heard samples with expected ones and says in the failure message where they first
 * differ. Trimmed can first cut a recording down to its audible part, so that both sides start at
 * the same place.
 */
#pragma once

#include "support/platform/sound_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

/// Without the silence at both ends.
inline Samples Trimmed(Samples samples)
{
    const auto audible = [](std::int16_t sample) { return sample != 0; };
    // The end goes first: {0, 5, 0, 7, 0} becomes {0, 5, 0, 7}, then {5, 0, 7}. Pure silence is
    // erased whole here, and the next line then works on an empty vector.
    samples.erase(std::find_if(samples.rbegin(), samples.rend(), audible).base(), samples.end());
    samples.erase(samples.begin(), std::find_if(samples.begin(), samples.end(), audible));
    return samples;
}

/// Whether `heard` starts with all of `expected`, give or take `tolerance` in each sample.
inline testing::AssertionResult StartsLike(const Samples& heard, const Samples& expected, int tolerance)
{
    if (heard.size() < expected.size())
        return testing::AssertionFailure() << "only " << heard.size() << " of " << expected.size() << " samples";
    // The length check above keeps `heard[i]` in range. The subtraction is done in int, so it
    // cannot overflow, and a difference equal to the tolerance still passes.
    for (size_t i = 0; i < expected.size(); ++i)
        if (std::abs(heard[i] - expected[i]) > tolerance)
            return testing::AssertionFailure() << "sample " << i << " is " << heard[i] << ", not " << expected[i];
    return testing::AssertionSuccess();
}

/// Like `StartsLike`, and nothing follows.
inline testing::AssertionResult SoundsLike(const Samples& heard, const Samples& expected, int tolerance)
{
    if (heard.size() > expected.size())
        return testing::AssertionFailure() << heard.size() << " samples, not " << expected.size();
    return StartsLike(heard, expected, tolerance);
}

inline Samples Joined(Samples first, const Samples& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
