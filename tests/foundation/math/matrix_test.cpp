/*
 * Checks nMatrix3, nMatrix4 and nMatrix4WithInverse against small matrices worked out by hand and
 * against random transforms. Vectors stand on the left of a product, while in a product of
 * matrices the right one acts first. FromStored fills a matrix in memory order, which is the
 * transpose of the row order that the nMatrix3 constructor takes.
 */
#include "support/foundation/math_checks.h"
#include "support/foundation/random_shapes.h"

TEST(Matrix3, RowsAreTheImagesOfTheAxes)
{
    const nMatrix3 matrix(1, 2, 3, 4, 5, 6, 7, 8, 9);
    // The rows passed in lie three apart in m: 1, 2, 3 land at indices 0, 3 and 6.
    EXPECT_EQ(matrix.m, (std::array<float, 9>{1, 4, 7, 2, 5, 8, 3, 6, 9}));
    EXPECT_TRUE(Near(nVector(0, 1, 0) * matrix, {4, 5, 6}));
    EXPECT_TRUE(Near(matrix.Transpose().GetRow(1), {2, 5, 8}));
    EXPECT_TRUE(Near(nVector(4, 5, 6) * nMatrix3::CrossProductMatrix({1, 2, 3}), nVector(4, 5, 6).Cross({1, 2, 3})));
}

TEST(Matrix3, InvertsInPlaceOrLeavesTheAdjugate)
{
    const nMatrix3 matrix(2, 1, 0, -1, 3, 2, 0.5f, 0, 4);
    nMatrix3 inverse = matrix;
    // Source and target are the same object, so no element may be overwritten while it is still
    // needed.
    ASSERT_TRUE(inverse.Inverse(inverse));
    EXPECT_TRUE(Near(matrix * inverse, nMatrix3()));

    EXPECT_FALSE(nMatrix3::FromStored({1, 2, 3, 1, 2, 3, 0, 1, 0}).Inverse(inverse));
    // Two equal lines make the determinant 0. The call fails, but the target already holds the
    // undivided cofactors, such as 2 * 0 - 3 * 1 = -3 in front.
    EXPECT_EQ(inverse, nMatrix3::FromStored({-3, 3, 0, 0, 0, 0, 1, -1, 0}));
}

TEST(Matrix3, BuildsBases)
{
    EXPECT_EQ(nMatrix3::FromOrthonormalBasis({}), nMatrix3());
    EXPECT_EQ(nMatrix3::FromOrthonormalBasis({0, 0, 5}), nMatrix3());
    // The direction becomes the last row. Here it runs along the usual up axis, so another axis
    // has to serve as up.
    EXPECT_EQ(nMatrix3::FromOrthonormalBasis({0, 1, 0}), nMatrix3(-1, 0, 0, 0, 0, 1, 0, 1, 0));
    EXPECT_TRUE(Near(nMatrix3::FromOrthonormalBasis({4, 3, 0}), {0, 0, -1, -0.6f, 0.8f, 0, 0.8f, 0.6f, 0}));

    const nVector leaning_up(0, 4, 3);
    // The given up vector is brought to length one but not turned square to the direction: it
    // becomes 0, 0.8, 0.6, and its cross product with z has length 0.8.
    EXPECT_TRUE(Near(nMatrix3::FromOrthonormalBasis({0, 0, 1}, &leaning_up), {0.8f, 0, 0, 0, 0.8f, 0.6f, 0, 0, 1}));
}

TEST(Matrix4, OrthonormalBaseKeepsTheXAxisAndTheRest)
{
    const nMatrix4 skewed = nMatrix4::FromStored({0, -3, 9, 1, 2, 1, 9, 2, 0, 0, 9, 3, 4, 5, 6, 7});
    // The x axis 0, 2, 0 only changes length, and y loses its part along x, so -3, 1, 0 becomes
    // -1, 0, 0. The numbers 1, 2, 3 and 4 to 7 pass through.
    EXPECT_TRUE(
        Near(skewed.AsOrthonormalBase(), nMatrix4::FromStored({0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3, 4, 5, 6, 7})));
}

TEST(Matrix4, ApplyUsesWAndWorksInPlace)
{
    const nMatrix4 matrix = nMatrix4::FromStored({0, 1, 0, 10, 1, 0, 0, 20, 0, 0, 1, 30, 0, 0, 2, 0});
    nVector v[] = {{1, 2, 3, 1}, {1, 2, 3, 0}};
    matrix.Apply(v, v, 2);
    // With w = 1 the translation counts, so x is 2 + 10; with w = 0 it stays 2. The new w is twice
    // z.
    EXPECT_TRUE(Near(v[0], {12, 21, 33, 6}));
    EXPECT_TRUE(Near(v[1], {2, 1, 3, 6}));
    matrix.ApplyRotation(v, v, 2);
    // ApplyRotation leaves the translation out and sets w to 1, although it was 6.
    EXPECT_TRUE(Near(v[1], {1, 2, 3, 1}));
    EXPECT_TRUE(Near(matrix.GetRow(3, false), {10, 20, 30, 0}));
    EXPECT_TRUE(Near(matrix.GetRow(3, true), {10, 20, 30, 1}));
}

TEST(Matrix4, TransformsComposeDecomposeAndInvert)
{
    RandomShapes random;
    for (int i = 0; i < 200; ++i) {
        const nVector t = random.Vector(-5, 5), e = random.Vector(-3, 3), s = random.Vector(0.5f, 3);
        const nVector offset = random.Vector(-1, 1), p = random.Vector(-1, 1);
        const nMatrix3 r = nMatrix3::FromEuler(e, nMath::rOrder::YXZ);
        // The offset is added before scaling and turning, the translation after both.
        ASSERT_TRUE(Near(p * nMatrix4::TransformationMatrix(t, e, s, offset), t + (s * (p + offset)) * r));

        const nMatrix4 matrix = nMatrix4::TranslationMatrix(t) * nMatrix4::FromMatrix3(r) * nMatrix4::ScaleMatrix(s);
        ASSERT_TRUE(Near(matrix * matrix.FastInverse(), nMatrix4()));

        nVector translation, scale;
        nMatrix3 rotation;
        matrix.Decompose(&translation, &scale, &rotation);
        ASSERT_TRUE(Near(translation, t));
        ASSERT_TRUE(Near(scale, s));
        ASSERT_TRUE(Near(rotation, r));
    }
}

TEST(Matrix4, FastInverseIgnoresShear)
{
    const nMatrix4 shear = nMatrix4::FromStored({1, 0.5f, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1});
    // Each axis is divided by its squared length, which inverts only perpendicular axes: 0.5, 1, 0
    // has 1.25 and gives 0.4, 0.8, 0.
    EXPECT_TRUE(
        Near(shear.FastInverse(), nMatrix4::FromStored({1, 0, 0, -1, 0.4f, 0.8f, 0, -2, 0, 0, 1, -3, 0, 0, 0, 1})));
}

TEST(Matrix4, LerpBlendsPosesEvenFromAZeroScale)
{
    const auto pose = [](float k) { return nMatrix4::TransformationMatrix({k, 0, 2}, nVector(0, k, 0), {k, 1, k}); };
    EXPECT_TRUE(Near(nMatrix4::LerpAsOrthonormalBase(pose(1), pose(3), 0.25f), pose(1.5f)));
    // At scale 0 the x and z axes have no direction of their own, yet the blend must still find
    // the turn.
    EXPECT_TRUE(Near(nMatrix4::LerpAsOrthonormalBase(pose(0), pose(2), 0.25f), pose(0.5f)));

    const nMatrix4 half_turn = nMatrix4::ScaleMatrix({-1, 1, -1});
    // With the last argument set, the axes are blended in a straight line, so 1 and -1 meet at 0.
    EXPECT_EQ(nMatrix4::LerpAsOrthonormalBase({}, half_turn, 0.5f, true), nMatrix4::ScaleMatrix({0, 1, 0}));
}

TEST(Matrix4WithInverse, FollowsEveryChange)
{
    nMatrix4WithInverse transform;
    transform.Set(nMatrix4::ScaleMatrix({2, 2, 2}));
    EXPECT_TRUE(Near(nVector(4, 6, 8) * transform.GetInverse(), {2, 3, 4}));
    // The inverse has been read once already, so it has to be renewed here: (4 - 2) / 2 is 1. The
    // flag stores a w of 1 in place of the 0 given.
    transform.SetRow(3, {2, 2, 2, 0}, true);
    EXPECT_TRUE(Near(nVector(4, 6, 8) * transform.GetInverse(), {1, 2, 3}));
    EXPECT_TRUE(Near(transform.GetRow(3, false), {2, 2, 2, 1}));
}
