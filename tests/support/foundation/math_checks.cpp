/*
 * Compares floats one by one and builds a GoogleTest result that prints both sides on failure.
 * Vectors and quaternions are first copied to arrays of four, matrices pass their `m` directly,
 * and all end in the span overload.
 */
#include "support/foundation/math_checks.h"

#include <vector>

namespace {

std::string Print(std::span<const float> values)
{
    return testing::PrintToString(std::vector<float>(values.begin(), values.end()));
}

template <typename T>
std::array<float, 4> Components(const T& value)
{
    return {value.x, value.y, value.z, value.w};
}

} // namespace

testing::AssertionResult Near(std::span<const float> actual, std::span<const float> expected, float tolerance)
{
    // A difference equal to the tolerance passes. NaN fails even against NaN, as the comparison is
    // then false.
    const auto close = [tolerance](float a, float b) { return std::abs(a - b) <= tolerance; };
    // With both ends given, spans of different lengths are unequal and do not read past the
    // shorter one.
    if (std::equal(actual.begin(), actual.end(), expected.begin(), expected.end(), close))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << Print(actual) << " is not within " << tolerance << " of " << Print(expected);
}

testing::AssertionResult Near(const nVector& actual, const nVector& expected, float tolerance)
{
    return Near(Components(actual), Components(expected), tolerance);
}

testing::AssertionResult Near(const nQuaternion& actual, const nQuaternion& expected, float tolerance)
{
    return Near(Components(actual), Components(expected), tolerance);
}

testing::AssertionResult Near(const nMatrix3& actual, const nMatrix3& expected, float tolerance)
{
    return Near(actual.m, expected.m, tolerance);
}

testing::AssertionResult Near(const nMatrix4& actual, const nMatrix4& expected, float tolerance)
{
    return Near(actual.m, expected.m, tolerance);
}
