/*
 * Checks how nCurve evaluates its knots, inside their time range and beyond it. MakeCurve and Ramp
 * build small curves, and ValueAt evaluates them through RawEvaluate. Most expected values are
 * worked out by hand from the interpolation formulas, so a changed tangent or handle rule shows up
 * as a changed number. The last test evaluates one curve at random times, then shrinks it, to show
 * that earlier evaluations leave no mark on later ones.
 */
#include "foundation/math/curve.h"
#include "support/foundation/random_shapes.h"

#include <gtest/gtest.h>

namespace {

using Behavior = nCurve::Behavior;
using Type = nCurvePoint::Type;

nCurve MakeCurve(Type type, std::initializer_list<nCurvePoint> knots)
{
    nCurve curve;
    curve.AllocatePoint(knots.size());
    std::copy(knots.begin(), knots.end(), curve.GetPoints().begin());
    // The type is set on the knots after copying, so it replaces whatever the list gave.
    for (nCurvePoint& knot : curve.GetPoints())
        knot.type = type;
    return curve;
}

nCurve Ramp(float start, float end)
{
    return MakeCurve(Type::Linear, {{.time = start}, {.time = end, .value = 10}});
}

float ValueAt(const nCurve& curve, float time, Behavior behavior = Behavior::Own)
{
    // NAN compares unequal to everything, so a call that writes no value fails the test using it.
    float value = NAN;
    curve.RawEvaluate(time, &value, behavior);
    return value;
}

} // namespace

TEST(Curve, BehavesOutsideItsKnots)
{
    constexpr float untouched = 99;
    // The ramp climbs 5 per unit of time over a cycle of 2. OffsetRepeat adds 10 per finished
    // cycle, so 4.5 gives 20 + 2.5. Oscillate mirrors odd cycles, so 2.5 reads the ramp at 1.5.
    // The two flags are the expected results for forward and backward play: past the end, forward
    // play is over while backward play still has the curve ahead.
    const struct {
        Behavior behavior;
        float time, value;
        bool forward, backward;
    } cases[] = {
        {Behavior::Reset, 0.5f, 2.5f, true, true},
        {Behavior::Reset, 2, 10, true, true},
        {Behavior::Reset, 5, 0, false, true},
        {Behavior::Constant, 5, 10, false, true},
        {Behavior::Constant, -1, 0, true, false},
        {Behavior::Repeat, 3.5f, 7.5f, true, true},
        {Behavior::Repeat, -0.5f, 7.5f, true, true},
        {Behavior::Oscillate, 2.5f, 7.5f, true, true},
        {Behavior::Oscillate, 4.5f, 2.5f, true, true},
        {Behavior::Oscillate, -0.5f, 2.5f, true, true},
        {Behavior::Oscillate, -2.5f, 7.5f, true, true},
        {Behavior::Oscillate, 1e30f, 0, true, true},
        {Behavior::OffsetRepeat, 4.5f, 22.5f, true, true},
        {Behavior::OffsetRepeat, 8, 40, true, true},
        {Behavior::OffsetRepeat, -0.5f, -2.5f, true, true},
        {Behavior::Own, -0.5f, 7.5f, true, true},
        {Behavior::Own, 2.5f, 12.5f, true, true},
        {Behavior(7), 3, untouched, false, false},
    };
    nCurve curve = Ramp(0, 2);
    curve.pre_behavior = Behavior::Repeat;
    curve.post_behavior = Behavior::OffsetRepeat;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "behaviour " << int(c.behavior) << " at " << c.time);
        float value = untouched;
        EXPECT_EQ(curve.RawEvaluate(c.time, &value, c.behavior, false), c.backward);
        EXPECT_EQ(curve.RawEvaluate(c.time, &value, c.behavior, true), c.forward);
        EXPECT_EQ(value, c.value);
    }
}

TEST(Curve, CyclesCountFromTimeZeroAndStayInRange)
{
    // The time is wrapped by the span of 2 before the start is added: 3.5 leaves 1.5, plus 1 is
    // 2.5, where the ramp is at 7.5. Counting from the first knot would give 2.5 instead.
    EXPECT_EQ(ValueAt(Ramp(1, 3), 3.5f, Behavior::Repeat), 7.5f);
    EXPECT_EQ(ValueAt(Ramp(1, 1), 3.5f, Behavior::OffsetRepeat), 0);

    // Mirrored, the end is 0.1 + 3 - 3, which rounds to less than 0.1.
    EXPECT_EQ(ValueAt(Ramp(0.1f, 3), -1e-9f, Behavior::Oscillate), 0);
}

TEST(Curve, NeedsTwoKnotsToRun)
{
    float value = 1, range[2] = {1, 1};
    EXPECT_FALSE(nCurve().RawEvaluate(0, &value));
    EXPECT_EQ(value, 0);
    nCurve().GetTimeRange(range);
    EXPECT_EQ(std::pair(range[0], range[1]), std::pair(0.0f, 0.0f));

    // A single knot still delivers its value, but the result is false even for a repeating
    // behavior.
    EXPECT_FALSE(MakeCurve(Type::Linear, {{.time = 1, .value = 4}}).RawEvaluate(1, &value, Behavior::Repeat));
    EXPECT_EQ(value, 4);
}

TEST(Curve, InterpolatesByTheLaterKnotsType)
{
    const std::initializer_list<nCurvePoint> hill = {
        {.in_time = 1}, {.time = 1, .value = 1, .in_time = 5}, {.time = 2}};
    // The middle knot's 5 acts as a tangent of 2.5. At a quarter this gives 0.15625 + 0.140625 * 1
    // - 0.046875 * 2.5, and halfway down the other side 0.5 + 2.5 / 8.
    EXPECT_EQ(ValueAt(MakeCurve(Type::Hermite, hill), 0.25f), 0.1796875f);
    EXPECT_EQ(ValueAt(MakeCurve(Type::Hermite, hill), 1.5f), 0.8125f);
    EXPECT_EQ(ValueAt(MakeCurve(Type::Bezier1D, hill), 0.25f), 0.1796875f);
    // The slopes of 1 and -1 cancel at the middle knot, so only the first knot's tangent of 1 is
    // added to 0.15625.
    EXPECT_EQ(ValueAt(MakeCurve(Type::KochanekBartels, hill), 0.25f), 0.296875f);
    EXPECT_EQ(ValueAt(MakeCurve(Type::Step, hill), 1.9f), 1);

    nCurve mixed = MakeCurve(Type::Linear, hill);
    mixed.GetPoints()[1].type = Type::None;
    // The first segment ends at the knot of type None and gives 0; the second ends at a Linear
    // knot and still blends.
    EXPECT_EQ(ValueAt(mixed, 0.5f), 0);
    EXPECT_EQ(ValueAt(mixed, 1.5f), 0.5f);
}

TEST(Curve, ShapesKochanekBartelsTangents)
{
    // The slopes beside the peak are 4 and 8. Coming in they weigh 0.5 * 0.5 * 0.5 and 0.5 * 1.5 *
    // 1.5, going out 0.375 each. A tension of 1 flattens the tangents of the outer knots, leaving
    // the peak's alone to bend the curve.
    const nCurvePoint peak{.time = 1, .value = 4, .tension = 0.5f, .continuity = 0.5f, .bias = -0.5f};
    const nCurve curve =
        MakeCurve(Type::KochanekBartels, {{.tension = 1}, peak, {.time = 2, .value = 12, .tension = 1}});

    // The peak's tangents are (0.5 + 9) / 2 coming in and (1.5 + 3) / 2 going out; each weighs 1/8 halfway.
    EXPECT_EQ(ValueAt(curve, 0.5f), 2 - 4.75f / 8);
    EXPECT_EQ(ValueAt(curve, 1.5f), 8 + 2.25f / 8);
}

TEST(Curve, FollowsBezierHandles)
{
    nCurve curve = MakeCurve(Type::Bezier,
                             {{.in_value = 24, .out_time = 2 / 3.0f}, {.time = 2, .value = 10, .in_time = -2 / 3.0f}});
    // Handles at thirds of the span make time run evenly, so 0.5 is a quarter of the way: 0.140625
    // * 10 + 0.015625 * 10.
    EXPECT_NEAR(ValueAt(curve, 0.5f), 1.5625f, 1e-3f);

    curve.GetPoints()[0].type = Type::Linear;
    // After a knot of another type, in_value serves as a tangent and a third of it, 8, as the
    // handle: 0.375 * 8 + 0.375 * 10 + 0.125 * 10.
    EXPECT_NEAR(ValueAt(curve, 1), 8, 1e-3f);

    // With handles of no length, time and value ease alike and the line is straight.
    EXPECT_NEAR(ValueAt(MakeCurve(Type::Bezier, {{}, {.time = 2, .value = 10}}), 0.3f), 1.5f, 1e-3f);
}

TEST(Curve, GivesTheSameValuesInAnyOrder)
{
    nCurve curve;
    curve.AllocatePoint(30);
    float time = 0;
    for (nCurvePoint& knot : curve.GetPoints()) {
        knot = {.time = time, .value = time * time};
        ++time;
    }

    RandomShapes random;
    for (int i = 0; i < 500; ++i) {
        const float t = random.Float(0, 29), whole = std::floor(t);
        // Between whole and whole + 1 the squares rise by 2 * whole + 1.
        ASSERT_NEAR(ValueAt(curve, t), whole * whole + (t - whole) * (2 * whole + 1), 1e-3f);
    }

    // The last segment is used just before the shrink, so a position kept from it would point past
    // the two remaining knots.
    ValueAt(curve, 29);
    curve.AllocatePoint(2);
    EXPECT_EQ(ValueAt(curve, 0), 0);
}
