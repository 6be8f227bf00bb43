/*
 * Runs the matrix functions on small inputs and compares the first three rows of each result with
 * literal values, within 1e-5.
 */
#include "platform/mtx/mtx.h"

#include <gmock/gmock.h>

#include <vector>

namespace {

void ExpectMatrix(const Mtx matrix, const std::vector<float>& expected)
{
    std::vector<float> elements;
    for (int row = 0; row < 3; ++row)
        elements.insert(elements.end(), matrix[row], matrix[row] + 4);
    EXPECT_THAT(elements, testing::Pointwise(testing::FloatNear(1e-5f), expected));
}

TEST(Mtx, InvertsAndTransposesInPlace)
{
    Mtx matrix = {{2, 1, 0, 5}, {0, 1, 3, -2}, {1, 0, 1, 7}};
    ASSERT_TRUE(PSMTXInverse(matrix, matrix));
    ExpectMatrix(matrix, {0.2f, -0.2f, 0.6f, -5.6f, 0.6f, 0.4f, -1.2f, 6.2f, -0.2f, 0.2f, 0.4f, -1.4f});
    PSMTXTranspose(matrix, matrix);
    ExpectMatrix(matrix, {0.2f, 0.6f, -0.2f, 0, -0.2f, 0.4f, 0.2f, 0, 0.6f, -1.2f, 0.4f, 0});

    // A zero scale makes the determinant 0, so the inverse is refused and the matrix must stay as
    // it was.
    PSMTXScale(matrix, 1, 10, 0);
    EXPECT_FALSE(PSMTXInverse(matrix, matrix));
    ExpectMatrix(matrix, {1, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0});
}

TEST(Mtx, BuildsViewsAndProjections)
{
    const Vec position{1, -50, 2}, up{0, 0, 3}, target{1, 0, 2};
    Mtx44 result;
    C_MTXLookAt(result, &position, &up, &target);
    ExpectMatrix(result, {1, 0, 0, -1, 0, 0, 1, -2, 0, -1, 0, -50});
    // With 2 and 6 as left and right, x is scaled by 2 / 4 and moved by -8 / 4.
    C_MTXOrtho(result, 0, 10, 2, 6, 1, 5);
    ExpectMatrix(result, {0.5f, 0, 0, -2, 0, -0.2f, 0, 1, 0, 0, -0.25f, -1.25f});
}

} // namespace
