/*
 * Checks rotations as matrices, Euler angles and quaternions. Reference turns the axes one angle
 * at a time in double precision and serves as the yardstick for the EulerOrder tests, which run
 * once per rotation order. The quaternion tests then cover the way back from a matrix,
 * interpolation and the zero quaternion. Because a quaternion and its negative describe the same
 * rotation, the sign matters in some comparisons.
 */
#include "support/foundation/math_checks.h"
#include "support/foundation/random_shapes.h"

#include <string>

using nMath::pi;
using nMath::rOrder;

namespace {

// The index is the numeric value of the rOrder, so the entries must keep the order of the enum.
const std::string order_letters[] = {"ZYX", "YZX", "ZXY", "XZY", "YXZ", "XYZ", "XY"};

/// Turns each axis in double precision, by the last letter's angle first.
nMatrix3 Reference(const std::string& letters, const nVector& angles)
{
    nMatrix3 result;
    // A row is the image of one axis, so a unit vector is turned for each.
    for (unsigned row = 0; row < 3; ++row) {
        double v[3] = {};
        v[row] = 1;
        for (auto letter = letters.rbegin(); letter != letters.rend(); ++letter) {
            const unsigned axis = *letter - 'X';
            // Both components are copied before either is written, because each new one needs both
            // old ones. For Z the pair is x and y.
            const double angle = angles[axis], a = v[(axis + 1) % 3], b = v[(axis + 2) % 3];
            v[(axis + 1) % 3] = a * std::cos(angle) - b * std::sin(angle);
            v[(axis + 2) % 3] = a * std::sin(angle) + b * std::cos(angle);
        }
        result.SetRow(row, {float(v[0]), float(v[1]), float(v[2])});
    }
    return result;
}

class EulerOrder : public testing::TestWithParam<int> {
protected:
    const rOrder order = rOrder(GetParam());
    const std::string letters = order_letters[GetParam()];
    // The middle angle is recovered from a sine and so spans only half a turn. For XY that role
    // falls to x.
    const unsigned middle_axis = order == rOrder::XY ? 0 : letters[1] - 'X';
    RandomShapes random;
};

// The range ends before 7, matching the seven entries of order_letters, which also name the tests.
INSTANTIATE_TEST_SUITE_P(, EulerOrder, testing::Range(0, 7),
                         [](const auto& test) { return order_letters[test.param]; });

} // namespace

TEST_P(EulerOrder, MatricesFollowTheLettersAndQuaternionsReverseThem)
{
    for (int i = 0; i < 100; ++i) {
        const nVector e = random.Vector(-pi, pi);
        ASSERT_TRUE(Near(nMatrix3::FromEuler(e, order), Reference(letters, e)));
        // For the same order the quaternion applies its turns the other way round, hence the
        // reversed letters.
        ASSERT_TRUE(Near(nQuaternion::FromEuler(e.x, e.y, e.z, order).AsMatrix3(),
                         Reference({letters.rbegin(), letters.rend()}, e)));
    }
}

TEST_P(EulerOrder, AsEulerRecoversTheAngles)
{
    for (int i = 0; i < 100; ++i) {
        nVector e = random.Vector(-3, 3);
        // Halving gives at most 1.5, just inside pi / 2. Beyond that a different set of angles
        // would describe the same rotation.
        e[middle_axis] /= 2;
        const nMatrix3 rotation = Reference(letters, e);
        if (order == rOrder::XY)
            e.z = 0;
        ASSERT_TRUE(Near(rotation.AsEuler(order), e, 1e-4f));
    }
}

TEST_P(EulerOrder, AsEulerSurvivesASinePastOne)
{
    for (const float pole : {pi / 2, -pi / 2}) {
        nVector e(0.3f, 0.5f, 0.7f);
        e[middle_axis] = pole;
        const nMatrix3 rotation = Reference(letters, e);
        // At the pole the sine is already 1, and the slight scaling pushes it past that, where an
        // arcsine without a clamp gives NaN.
        const nVector found = (rotation * nMatrix3::ScaleMatrix({1.000001f, 1.000001f, 1.000001f})).AsEuler(order);
        EXPECT_FLOAT_EQ(found[middle_axis], pole);
        if (order != rOrder::XY && order != rOrder::YXZ) {
            // At the pole the outer two angles turn about the same line and cannot be told apart,
            // so the rebuilt matrices are compared instead of the angles.
            EXPECT_TRUE(Near(Reference(letters, found), rotation));
        }
    }
}

TEST(Rotation, UnknownOrders)
{
    // Each conversion has its own fallback: the identity, zero angles, and the YXZ order for
    // quaternions.
    EXPECT_EQ(nMatrix3::FromEuler(1, 2, 3, rOrder(7)), nMatrix3::static_identity);
    EXPECT_TRUE(Near(nMatrix3::FromEuler(1, 2, 3).AsEuler(rOrder(-1)), {}));
    EXPECT_EQ(nQuaternion::FromEuler(1, 2, 3, rOrder(9)), nQuaternion::FromEuler(1, 2, 3, rOrder::YXZ));
}

TEST(Quaternion, ComesBackFromItsMatrixEvenAtHalfTurns)
{
    RandomShapes random;
    for (int i = 0; i < 2000; ++i) {
        const nVector axis = random.Direction();
        // Every second rotation is an exact half turn, where w is about 0 and cannot serve as a
        // divisor.
        const float angle = i % 2 ? pi : random.Float(-2 * pi, 2 * pi);
        const nQuaternion q = nQuaternion::FromAxisAngle(angle, axis.x, axis.y, axis.z);
        const nQuaternion back = nQuaternion::FromMatrix3(q.AsMatrix3());
        // The matrix does not record the quaternion's sign, so q is flipped to the side of the
        // result.
        ASSERT_TRUE(Near(back, back.Dot(q) < 0 ? q * -1 : q));
    }
    EXPECT_TRUE(Near(nQuaternion::FromMatrix3(nMatrix3::ScaleMatrix({-1, 1, -1})), {0, 1, 0, 0}));
}

// The expected values are worked out in double precision.
TEST(Quaternion, FromAMatrixSolvesForTheLargestComponentAndFlipsNoSign)
{
    const float c = std::cos(nMath::Radians(150)), s = std::sin(nMath::Radians(150));
    const float c30 = std::cos(nMath::Radians(30)), s30 = std::sin(nMath::Radians(30));
    const struct {
        std::array<float, 9> m;
        nQuaternion q;
    } cases[] = {
        // Half a turn about y whose w comes out a little below 0.
        {{-1, 0, -1e-7f, 0, 1, 0, 1e-7f, 0, -1}, {0, 1, 0, -5e-8f}},
        {{-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 1, 0, 0}},
        {{1, 0, 0, 0, -1, 0, 0, 0, -1}, {1, 0, 0, 0}},
        // 1 + the trace is 0.9, 0.634, 0.268 and 2^-20, so the largest diagonal element chooses, and a half turn whose
        // matrix is a little off stays a half turn.
        {{-0.5f, 0, 0, 0, 0.2f, 0, 0, 0, 0.2f}, {0, 0, 1, 0}},
        {{0.5f * c, -0.5f * s, 0, 0.5f * s, 0.5f * c, 0, 0, 0, 0.5f}, {0, 0, 0.9783920f, 0.2067586f}},
        {{c, -s, 0, s, c, 0, 0, 0, 1}, {0, 0, 0.9659258f, 0.2588190f}},
        {{-1, 0, 0, 0, 1, 0, 0, 0, -1 + 0x1p-20f}, {0, 1, 0, 0}},
        // The trace is positive: w is solved for.
        {{c30, 0, s30, 0, 1, 0, -s30, 0, c30}, {0, 0.2588190f, 0, 0.9659258f}},
    };
    for (const auto& [m, q] : cases) {
        nMatrix3 matrix;
        // The numbers go straight into storage, so they are in memory order and not in the row
        // order of the constructor.
        matrix.m = m;
        EXPECT_TRUE(Near(nQuaternion::FromMatrix3(matrix), q)) << testing::PrintToString(m);
    }
}

TEST(Quaternion, SlerpTurnsEvenlyTheShortWay)
{
    const auto turn = [](float degrees) { return nQuaternion::FromAxisAngle(nMath::Radians(degrees), 0.6f, 0, 0.8f); };
    EXPECT_TRUE(Near(nQuaternion::Slerp(0.25f, turn(10), turn(130)), turn(40)));
    // A factor above 1 carries on past the second rotation instead of stopping at it.
    EXPECT_TRUE(Near(nQuaternion::Slerp(1.5f, turn(0), turn(100)), turn(150)));
    // 280 degrees forward is 80 degrees back, and a quarter of that is -20.
    EXPECT_TRUE(Near(nQuaternion::Slerp(0.25f, turn(0), turn(280)), turn(-20)));
    EXPECT_TRUE(Near(nQuaternion::Slerp(0.5f, turn(0), turn(20)), turn(10)));
    // These two are the same rotation with opposite signs, so there must be no turn between them.
    EXPECT_TRUE(Near(nQuaternion::Slerp(0.5f, turn(70), turn(70) * -1), turn(70)));
}

TEST(Quaternion, ZeroNormalisesToOnes)
{
    // A length of 0 cannot be divided by; the result is all ones, which is itself not of unit
    // length.
    EXPECT_EQ(nQuaternion(0, 0, 0, 0).Normalize(), nQuaternion(1, 1, 1, 1));
}
