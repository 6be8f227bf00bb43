/*
 * Evaluates a curve at a given time. `RawEvaluate` deals with times outside the knots, either
 * answering at once or folding them into the range, and leaves the rest to `Interpolate`. That
 * finds the segment and hands it with its neighbouring knots to `SegmentValue`, where the type of
 * the later knot picks the formula. Even these const calls move the cached segment index, which
 * has to stay within the knots.
 */
#include "foundation/math/curve.h"

#include "foundation/math/math.h"

#include <cmath>

namespace {

using Type = nCurvePoint::Type;

/// The stretch between two knots, with the knots before and after it where there are any.
struct Segment {
    const nCurvePoint* before;
    const nCurvePoint& from;
    const nCurvePoint& to;
    const nCurvePoint* after;

    float Duration() const { return to.time - from.time; }
    float Rise() const { return to.value - from.value; }
};

/// A tangent at a knot between two segments is shared in proportion to their durations.
float OutgoingShare(const Segment& segment)
{
    // With knots at 0, 1 and 4, the segment from 1 to 4 gets 3/4 of the tangent at 1, and
    // `IncomingShare` gives the other 1/4 to the segment from 0 to 1. At the end of a curve there
    // is nobody to share with.
    return segment.before ? segment.Duration() / (segment.to.time - segment.before->time) : 1;
}

float IncomingShare(const Segment& segment)
{
    return segment.after ? segment.Duration() / (segment.after->time - segment.from.time) : 1;
}

float KochanekBartelsOutgoing(const Segment& segment)
{
    const nCurvePoint& knot = segment.from;
    // The usual factor of 1/2 is absent because the share in `HermiteValue` supplies it for evenly
    // spaced knots. With values 0, 1, 4 and no tension, continuity or bias, the tangent at the
    // middle knot is 3 + 1 = 4, of which each side uses 2.
    float tangent = (1 - knot.bias) * (1 - knot.tension) * (1 - knot.continuity) * segment.Rise();
    if (segment.before)
        tangent += (1 + knot.bias) * (1 - knot.tension) * (1 + knot.continuity) * (knot.value - segment.before->value);
    return tangent;
}

float KochanekBartelsIncoming(const Segment& segment)
{
    const nCurvePoint& knot = segment.to;
    // Bias favours the stretch before the knot, as in the outgoing tangent. Here that stretch is
    // the segment itself, so 1 + bias goes with its own rise.
    float tangent = (1 + knot.bias) * (1 - knot.tension) * (1 - knot.continuity) * segment.Rise();
    if (segment.after)
        tangent += (1 - knot.bias) * (1 - knot.tension) * (1 + knot.continuity) * (segment.after->value - knot.value);
    return tangent;
}

float HermiteValue(const Segment& segment, float s, float outgoing, float incoming)
{
    const float s2 = s * s, s3 = s2 * s;
    // At s = 0 the weights are 1, 0, 0, 0 and at s = 1 they are 0, 1, 0, 0, so the tangents shape
    // the inside without moving the ends.
    return (2 * s3 - 3 * s2 + 1) * segment.from.value + (3 * s2 - 2 * s3) * segment.to.value +
           (s3 - 2 * s2 + s) * (outgoing * OutgoingShare(segment)) + (s3 - s2) * (incoming * IncomingShare(segment));
}

/// The cubic Bezier polynomial with the control values a to d.
float bezier(float a, float b, float c, float d, float u)
{
    const float first = 3 * (b - a), middle = 3 * (c - b);
    return a + first * u + (middle - first) * u * u + (d - a - middle) * u * u * u;
}

/// The parameter at which the Bezier over the control times a to d reaches `time`, found by bisection.
float bez2_time(float a, float b, float c, float d, float time)
{
    constexpr float tolerance = 1e-4f;

    // Halving relies on the time rising with the parameter. The test of the width ends the loop
    // even if the time is never matched closely: the width first falls below the tolerance at
    // 2^-14, on the fifteenth pass.
    for (float low = 0, high = 1;;) {
        const float middle = low + 0.5f * (high - low);
        const float reached = bezier(a, b, c, d, middle);
        if (high - low <= tolerance || std::abs(reached - time) <= tolerance)
            return middle;
        (time < reached ? high : low) = middle;
    }
}

float BezierValue(const Segment& segment, float time)
{
    const nCurvePoint &from = segment.from, &to = segment.to;
    const bool has_handle = from.type == Type::Bezier;
    const float out_time = has_handle ? from.out_time : segment.Duration() / 3;
    // A knot of another type has no outgoing handle. For a duration of 3 and an `in_value` of 1.5,
    // the control point lies 1 later and 0.5 higher than the knot.
    const float out_value = has_handle ? from.out_value : from.in_value / 3;

    // Time and value are separate polynomials in one parameter, so the parameter is first found
    // from the time. The incoming handle is added to the later knot, so one that reaches back has
    // a negative `in_time`.
    const float u = bez2_time(from.time, from.time + out_time, to.time + to.in_time, to.time, time);
    return bezier(from.value, from.value + out_value, to.value + to.in_value, to.value, u);
}

float SegmentValue(const Segment& segment, float time)
{
    // Both ends return the knot's own value whatever the type, so a Step segment jumps exactly at
    // its later knot. Two knots at the same time are also settled here, before the division by a
    // zero duration.
    if (time == segment.from.time)
        return segment.from.value;
    if (time == segment.to.time)
        return segment.to.value;

    const float s = (time - segment.from.time) / segment.Duration();
    switch (segment.to.type) {
    case Type::Linear: return nMath::Lerp(segment.from.value, segment.to.value, s);
    case Type::KochanekBartels:
        return HermiteValue(segment, s, KochanekBartelsOutgoing(segment), KochanekBartelsIncoming(segment));
    case Type::Hermite:
    case Type::Bezier1D: return HermiteValue(segment, s, segment.from.in_time, segment.to.in_time);
    case Type::Bezier: return BezierValue(segment, time);
    case Type::Step: return segment.from.value;
    case Type::None: break;
    }
    return 0;
}

/// A time folded into the range of the knots.
struct Cycle {
    float time;
    float number; ///< Whole, but possibly too large for an integer.
};

Cycle Fold(float time, float start, float end)
{
    const float length = end - start;
    if (length == 0)
        return {start, 0};
    // With knots from 2 to 5, time 7 becomes 2 + 7 - 6 = 3, in cycle round(4 / 3) = 1. `floor`
    // makes this work for negative times too, and the clamp catches rounding that would leave the
    // range.
    const float folded = start + time - length * std::floor(time / length);
    return {nMath::Clamp(folded, start, end), std::round((time - folded) / length)};
}

/// Like `Fold`, with every other cycle running backward.
float FoldBackAndForth(float time, float start, float end)
{
    const Cycle cycle = Fold(time, start, end);
    // `fmod` keeps the sign, so cycle -1 gives -1, and comparing with 0 catches odd cycles on both
    // sides. With knots from 0 to 4, time 5 folds to 1 in cycle 1 and is mirrored to 3.
    const bool backward = std::fmod(cycle.number, 2.0f) != 0;
    return backward ? nMath::Clamp(start + end - cycle.time, start, end) : cycle.time;
}

} // namespace

size_t nCurve::MemoryFootPrint() const
{
    return sizeof(nCurve) + points.size() * sizeof(nCurvePoint);
}

void nCurve::AllocatePoint(unsigned count)
{
    // The old index could lie beyond a shorter list, so it is reset along with the knots. Spans
    // taken from `GetPoints` before this call are no longer valid.
    points = std::vector<nCurvePoint>(count);
    cached_segment = 0;
}

void nCurve::GetTimeRange(float range[2]) const
{
    range[0] = points.empty() ? 0 : points.front().time;
    range[1] = GetLength();
}

bool nCurve::RawEvaluate(float time, float* out, Behavior behavior, bool forward) const
{
    if (points.size() < 2) {
        *out = points.empty() ? 0 : points.front().value;
        return false;
    }

    const nCurvePoint &first = points.front(), &last = points.back();
    const bool early = time < first.time;
    const bool late = time > last.time;
    if (!early && !late) {
        *out = Interpolate(time);
        return true;
    }

    if (behavior == Behavior::Own)
        behavior = early ? pre_behavior : post_behavior;
    // Playing forward before the first knot, or backward after the last, still leads to the knots.
    const bool knots_ahead = early == forward;
    switch (behavior) {
    case Behavior::Reset: *out = 0; return knots_ahead;
    case Behavior::Constant: *out = early ? first.value : last.value; return knots_ahead;
    case Behavior::Repeat: *out = Interpolate(Fold(time, first.time, last.time).time); return true;
    case Behavior::Oscillate: *out = Interpolate(FoldBackAndForth(time, first.time, last.time)); return true;
    case Behavior::OffsetRepeat: {
        // If the value goes from 0 to 10 over times 0 to 4, time 9 folds to 1 in cycle 2, and 20
        // is added to the value at 1.
        const Cycle cycle = Fold(time, first.time, last.time);
        *out = Interpolate(cycle.time) + cycle.number * (last.value - first.value);
        return true;
    }
    default: return false;
    }
}

size_t nCurve::FindSegment(float time) const
{
    // The search walks from the last segment in either direction, so a jump costs a step for each
    // segment passed. The bound `k + 2` keeps `k + 1` a valid knot, given the two knots that
    // `RawEvaluate` makes sure of.
    size_t k = cached_segment;
    while (k > 0 && time < points[k].time)
        --k;
    while (k + 2 < points.size() && time > points[k + 1].time)
        ++k;
    return cached_segment = k;
}

float nCurve::Interpolate(float time) const
{
    const size_t k = FindSegment(time);
    const nCurvePoint* before = k > 0 ? &points[k - 1] : nullptr;
    const nCurvePoint* after = k + 2 < points.size() ? &points[k + 2] : nullptr;
    return SegmentValue({before, points[k], points[k + 1], after}, time);
}
