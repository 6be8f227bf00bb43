#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

class nMetaFile;
class nMetaTag;

/// A knot of a curve.
struct nCurvePoint {
    enum class Type : int {
        None = 0, ///< Evaluates to 0.
        Linear = 1,
        KochanekBartels = 2, ///< Hermite, with tangents from tension, continuity and bias.
        Hermite = 3,         ///< Hermite, with the knots' own tangents.
        Bezier1D = 4,        ///< Evaluated as `Hermite`; only its code in a file differs.
        Bezier = 5,          ///< With handles in time and value.
        Step = 6,            ///< Holds the earlier knot's value.
    };

    Type type = Type::Linear; ///< Of the segment that ends at this knot.
    float time = 0;
    float value = 0;

    float tension = 0;
    float continuity = 0;
    float bias = 0;

    /// The Bezier handles, as offsets from the knot. Hermite segments take `in_time` as the knot's tangent, and a
    /// Bezier segment that starts at a knot of another type takes a third of `in_value` as its outgoing value.
    float in_time = 0;
    float in_value = 0;
    float out_time = 0;
    float out_value = 0;
};

/// A value over time, given by knots in time order.
class nCurve {
public:
    /// What the curve does before its first knot or after its last. Cycles count from time 0, not from the first knot.
    enum class Behavior : int {
        Own = -1, ///< For `RawEvaluate`: the curve's own setting.
        Reset = 0,
        Constant = 1,
        Repeat = 2,
        Oscillate = 3,
        OffsetRepeat = 4, ///< Each cycle starts from the value at which the last one ended.
    };

    Behavior pre_behavior = Behavior::Constant;
    Behavior post_behavior = Behavior::Constant;

    virtual ~nCurve() = default;

    /// The bytes that the curve and its knots occupy.
    virtual size_t MemoryFootPrint() const;

    std::span<nCurvePoint> GetPoints() { return points; }
    std::span<const nCurvePoint> GetPoints() const { return points; }

    /// Replaces the knots by `count` default ones.
    void AllocatePoint(unsigned count);
    void Empty() { AllocatePoint(0); }

    /// The time of the last knot; 0 without knots.
    float GetLength() const { return points.empty() ? 0 : points.back().time; }
    /// The times of the first and the last knot; zeros without knots.
    void GetTimeRange(float range[2]) const;

    /// Writes the value at `time` and tells whether the curve is still running. It is not when it has fewer than two
    /// knots, or when playback in the given direction has left the knots behind under Reset or Constant. Outside the
    /// knots an unknown behaviour gives false and writes nothing.
    bool RawEvaluate(float time, float* out, Behavior behavior = Behavior::Own, bool forward = true) const;

    /// The tag "Curve".
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const;
    /// False for a tag of another name, and for a faulty list of knots, which leaves the curve empty.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag);

private:
    size_t FindSegment(float time) const;
    float Interpolate(float time) const;

    std::vector<nCurvePoint> points;
    /// Where the last evaluation fell, so that playback finds its segment in a comparison or two.
    mutable size_t cached_segment = 0;
};
