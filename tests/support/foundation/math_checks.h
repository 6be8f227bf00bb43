/*
 * Declares tolerance comparisons for spans, vectors, quaternions and matrices, for use inside
 * GoogleTest expectations.
 */
#pragma once

#include "foundation/math/matrix4.h"
#include "foundation/math/quaternion.h"

#include <gtest/gtest.h>

#include <span>

/// `EXPECT_TRUE(Near(actual, expected))` compares every component, w included, and prints both values on failure.
constexpr float near_tolerance = 1e-5f;

// The tolerance is absolute and has no default here. With `near_tolerance`, 1 and 1.000005 are
// near, but 1 and 1.0001 are not.
testing::AssertionResult Near(std::span<const float> actual, std::span<const float> expected, float tolerance);
testing::AssertionResult Near(const nVector& actual, const nVector& expected, float tolerance = near_tolerance);
testing::AssertionResult Near(const nQuaternion& actual, const nQuaternion& expected, float tolerance = near_tolerance);
testing::AssertionResult Near(const nMatrix3& actual, const nMatrix3& expected, float tolerance = near_tolerance);
testing::AssertionResult Near(const nMatrix4& actual, const nMatrix4& expected, float tolerance = near_tolerance);
