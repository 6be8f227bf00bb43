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

TEST(Mtx, InvertsMultipliesAndTransposesInPlace)
{
    const Mtx sheared = {{2, 1, 0, 5}, {0, 1, 3, -2}, {1, 0, 1, 7}};
    Mtx result;
    PSMTXScale(result, 1, 10, 0);
    PSMTXConcat(result, sheared, result);
    ExpectMatrix(result, {2, 1, 0, 5, 0, 10, 30, -20, 0, 0, 0, 0});
    EXPECT_FALSE(PSMTXInverse(result, result));
    PSMTXTranspose(result, result);
    ExpectMatrix(result, {2, 0, 0, 0, 1, 10, 0, 0, 0, 30, 0, 0});

    PSMTXIdentity(result);
    PSMTXConcat(sheared, result, result);
    ASSERT_TRUE(PSMTXInverse(result, result));
    PSMTXConcat(sheared, result, result);
    ExpectMatrix(result, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0});
}

TEST(Mtx, BuildsViewsAndProjections)
{
    const Vec position{1, -50, 2}, up{0, 0, 3}, target{1, 0, 2};
    Mtx44 result;
    C_MTXLookAt(result, &position, &up, &target);
    ExpectMatrix(result, {1, 0, 0, -1, 0, 0, 1, -2, 0, -1, 0, -50});
    C_MTXOrtho(result, 0, 10, 2, 6, 1, 5);
    ExpectMatrix(result, {0.5f, 0, 0, -2, 0, -0.2f, 0, 1, 0, 0, -0.25f, -1.25f});
}

} // namespace
