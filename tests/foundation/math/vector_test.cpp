/*
 * Pins down the arithmetic of vectors, colours, rectangles and bit flags at the points where a
 * change would go unnoticed: what happens to w, division by zero, tolerances, reversed bounds,
 * rounding and edges. The expected values are written out by hand, except that the random vector
 * is compared with separate draws from the same seed.
 */
#include "foundation/math/bit_flag.h"
#include "foundation/math/color.h"
#include "foundation/math/rect.h"
#include "foundation/system/rand.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/math_checks.h"

TEST(Vector, NewVectorsHaveUnitWAndChangedOnesKeepTheirs)
{
    // A w of 7 tells the two kinds of operation apart: those that build a new vector reset it to
    // 1, while the compound assignments keep it.
    const nVector v(1, 2, 3, 7);
    const nMatrix4 move = nMatrix4::TranslationMatrix({10, 0, 0});
    EXPECT_TRUE(Near(v + v, {2, 4, 6, 1}));
    // Dividing by zero gives a zero vector, not infinities.
    EXPECT_TRUE(Near(v / 0, {0, 0, 0, 1}));
    EXPECT_TRUE(Near(v.Cross({4, 5, 6}), {-3, 6, -3, 1}));
    // The translation is applied once whatever w holds: 1 + 10 = 11, not 1 + 7 * 10.
    EXPECT_TRUE(Near(v * move, {11, 2, 3, 1}));

    nVector changed = v;
    EXPECT_TRUE(Near(changed += v, {2, 4, 6, 7}));
    EXPECT_TRUE(Near(changed *= move, {12, 4, 6, 7}));
    EXPECT_TRUE(Near(changed *= nMatrix3::RotationMatrixZAxis(nMath::pi / 2), {-4, 12, 6, 7}));
    EXPECT_TRUE(Near(changed /= 0, {0, 0, 0, 7}));
}

TEST(Vector, AMillionthIsNegligible)
{
    EXPECT_TRUE(Near(nVector(3, 0, 4, 7).Normalize(), {0.6f, 0, 0.8f, 1}));
    // Below a length of about 1e-6 there is no usable direction, and the result is zero. The 2e-6
    // on the next line still becomes a unit vector.
    EXPECT_TRUE(Near(nVector(0, 9e-7f, 0, 5).Normalize(), {0, 0, 0, 1}));
    EXPECT_TRUE(Near(nVector(0, 2e-6f, 0).Normalize(), {0, 1, 0, 1}));
    // Comparison tolerates differences under a millionth and ignores w, here 1 against 0.
    EXPECT_FALSE(nVector(1, 2, 3, 1) != nVector(1.0000005f, 2, 3, 0));
    EXPECT_TRUE(nVector(1, 2, 3) != nVector(1.000002f, 2, 3));
    EXPECT_TRUE(nVector(1, 2, NAN) != nVector(1, 2, NAN));
}

TEST(Vector, Clamps)
{
    // The bounds are reversed. The lower one is tested first and wins: 1 is below 2 and becomes 2,
    // while 3 and 2 end at the upper bound 1.
    EXPECT_TRUE(Near(nVector(1, 3, 2, 5).Clamp(2, 1), {2, 1, 1, 1}));
    EXPECT_TRUE(Near(nVector(0, 3, 0, 9).ClampMagnitude(1, 2), {0, 2, 0, 1}));
    EXPECT_TRUE(Near(nVector(0.3f, 0.4f, 0, 9).ClampMagnitude(1, 2), {0.6f, 0.8f, 0, 1}));
    // A length already in range returns the vector untouched, w included; rescaling resets w to 1.
    EXPECT_TRUE(Near(nVector(0, 1.5f, 0, 9).ClampMagnitude(1, 2), {0, 1.5f, 0, 9}));
    // This is shorter than the minimum, but too short to be scaled up, so it also comes back as it
    // was.
    EXPECT_TRUE(Near(nVector(0, 0, 0.0005f, 9).ClampMagnitude(1, 2), {0, 0, 0.0005f, 9}));
    // A NaN does not pass through; it ends at the upper bound.
    EXPECT_EQ(nMath::Clamp(NAN, 1, 2), 2);
}

TEST(Vector, ReflectsAndRefracts)
{
    EXPECT_TRUE(Near(nVector(1, -2, 3).Reflect({0, 1, 0}), {1, 2, 3}));
    EXPECT_TRUE(Near(nVector(2, -2, 0).Refract({0, 1, 0}, 1, 2), {1, -1.5f, 0}));
}

TEST(Vector, RandomizeDrawsZFirst)
{
    nRand::Seed(77);
    // The order of the declarators is the order of the draws. A tolerance of 0 below then demands
    // the same sequence exactly.
    const float z = nRand::FRRand(-2, 5), y = nRand::FRRand(-2, 5), x = nRand::FRRand(-2, 5);
    nRand::Seed(77);
    EXPECT_TRUE(Near(nVector::Randomize(-2, 5), {x, y, z, 1}, 0));
}

TEST(Vector, DumpsToTheLog)
{
    LogCapture log;
    nVector(1, 2.5f, 3).Dump("aim");
    nVector().Dump();
    EXPECT_EQ(log.GetText(), "[S] Vector 'aim' = {1,2.5,3}\n[S] Vector = {0,0,0}\n");
}

TEST(Color, PacksByTruncationAndSaturates)
{
    // Red is the top byte. 0.5 * 255 = 127.5 is cut to 127, or 0x7F.
    EXPECT_EQ(nColor(1, 0.5f, 0, 1).AsIntegerRGBA(), 0xFF7F00FFu);
    // Values must be limited before the conversion, since casting 1e30f to an integer is
    // undefined. 0.25 gives 63.75, cut to 0x3F.
    EXPECT_EQ(nColor(1.01f, -0.2f, 1e30f, 0.25f).AsIntegerRGBA(), 0xFF00FF3Fu);
    EXPECT_TRUE(Near(nColor::FromIntegerRGBA(0xFF7F0033).AsVector(), {1, 0.498039f, 0, 0.2f}));
    // Because packing truncates, a byte whose fraction came back slightly low would lose one. The
    // multiplication puts the same byte into the four channels.
    for (uint32_t byte = 0; byte < 256; ++byte)
        ASSERT_EQ(nColor::FromIntegerRGBA(byte * 0x01010101).AsIntegerRGBA(), byte * 0x01010101);
}

TEST(Rect, ExcludesItsFarEdges)
{
    const nRect<int> rect{0, 0, 4, 3};
    EXPECT_TRUE(rect.Contains(0, 2));
    EXPECT_FALSE(rect.Contains(4, 2));
    // The four numbers are edges, not a size: the offset rectangle is 1, -1, 5, 2, and the overlap
    // 1, 0, 4, 2.
    EXPECT_EQ(rect.Intersection(rect.Offset(1, -1)), (nRect<int>{1, 0, 4, 2}));
    EXPECT_TRUE(rect.Intersection(rect.Offset(4, 0)).IsEmpty());
}

TEST(BitFlag, TestAsksForAnyOfTheBits)
{
    nBitFlag flags{0b0110};
    EXPECT_TRUE(flags.Test(0b0011));
    // Bit 3 was not set, so removing it must leave it clear; toggling would switch it on. What
    // remains is 0b0100.
    flags.Remove(0b1010);
    EXPECT_FALSE(flags.Test(0b1011));
    EXPECT_TRUE(flags.Test(0b0100));
}
