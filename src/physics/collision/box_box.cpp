#include "foundation/math/closest_point.h"
#include "physics/collision/box_frame.h"
#include "physics/collision/collision_world.h"

#include <limits>

namespace {

constexpr unsigned corner_count = 8;
constexpr unsigned face_corner_count = 4;

/// The cross product of edges this close to parallel is mostly rounding noise.
constexpr float min_cross_length = 1e-3f;
/// A normal with a component above this meets the face on that axis.
constexpr float facing_cosine = 0.9f;
/// Two vectors between the corners of a face whose dot product is below this are at right angles.
constexpr float right_angle_limit = 0.1f;
constexpr float same_point_distance2 = 0.001f;
constexpr float unclipped = -1;

/// Where a box has more than a face's worth of corners in contact, the first of these are taken.
constexpr nVector corner_signs[corner_count] = {{-1, 1, 1},  {1, 1, 1},  {1, -1, 1},  {-1, -1, 1},
                                                {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}};

using Points = PointList<corner_count>;

/// The direction in which two boxes overlap least.
struct Overlap {
    nVector axis; ///< Of any length, and either way round.
    float separation = std::numeric_limits<float>::lowest();
};

/// The separating-axis test: the three axes of each box, then their nine cross products.
class AxisSearch {
public:
    AxisSearch(const nOBB& box_a, const nOBB& box_b) : offset(box_b.centre - box_a.centre)
    {
        for (unsigned i = 0; i < 3; ++i) {
            a[i] = box_a.orientation.GetRow(i);
            b[i] = box_b.orientation.GetRow(i);
            half_a[i] = box_a.size[i] * 0.5f;
            half_b[i] = box_b.size[i] * 0.5f;
            offset_along_a[i] = offset.Dot(a[i]);
        }
        for (unsigned i = 0; i < 3; ++i)
            for (unsigned j = 0; j < 3; ++j)
                cosine[i][j] = a[i].Dot(b[j]);
    }

    /// Nothing when the boxes are apart.
    std::optional<Overlap> Run()
    {
        for (unsigned i = 0; i < 3; ++i)
            if (!Offer(a[i], SeparationOnA(i)))
                return std::nullopt;
        for (unsigned j = 0; j < 3; ++j)
            if (!Offer(b[j], SeparationOnB(j)))
                return std::nullopt;
        for (unsigned i = 0; i < 3; ++i)
            for (unsigned j = 0; j < 3; ++j)
                if (!OfferCrossProduct(i, j))
                    return std::nullopt;
        return best;
    }

private:
    float Slant(unsigned i, unsigned j) const { return std::abs(cosine[i][j]); }

    float SeparationOnA(unsigned i) const
    {
        const float reach_b = half_b[0] * Slant(i, 0) + half_b[1] * Slant(i, 1) + half_b[2] * Slant(i, 2);
        return std::abs(offset_along_a[i]) - (half_a[i] + reach_b);
    }

    float SeparationOnB(unsigned j) const
    {
        const float reach_a = half_a[0] * Slant(0, j) + half_a[1] * Slant(1, j) + half_a[2] * Slant(2, j);
        return std::abs(offset.Dot(b[j])) - (reach_a + half_b[j]);
    }

    bool OfferCrossProduct(unsigned i, unsigned j)
    {
        const nVector axis = a[i].Cross(b[j]);
        const float length = axis.Len();
        if (length < min_cross_length)
            return true;

        const unsigned i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
        const float distance = offset_along_a[i2] * cosine[i1][j] - offset_along_a[i1] * cosine[i2][j];
        const float reach_a = half_a[i1] * Slant(i2, j) + half_a[i2] * Slant(i1, j);
        const float reach_b = half_b[j1] * Slant(i, j2) + half_b[j2] * Slant(i, j1);
        return Offer(axis, (std::abs(distance) - (reach_a + reach_b)) / length);
    }

    /// False when the axis separates the boxes, or the separation is not a number.
    bool Offer(const nVector& axis, float separation)
    {
        if (separation > best.separation)
            best = {axis, separation};
        return separation <= 0;
    }

    nVector offset;
    nVector a[3];
    nVector b[3];
    float half_a[3];
    float half_b[3];
    float offset_along_a[3];
    float cosine[3][3];
    Overlap best;
};

/// The corners of a box, each with how far it has advanced towards the other box.
struct Corners {
    Corners(const nOBB& box, const nVector& origin, const nVector& forward)
    {
        for (const nVector& signs : corner_signs)
            points.Add(FromBoxFrame(box, signs * GetHalfSize(box)));
        for (unsigned i = 0; i < corner_count; ++i)
            advance[i] = (points[i] - origin).Dot(forward);
    }

    float GetFront() const { return *std::max_element(advance.begin(), advance.end()); }

    /// The corner, edge or face that has advanced as far as `line`: 0, 1, 2 or 4 points.
    Points GetFeature(float line) const
    {
        unsigned count = 0;
        unsigned shallowest = corner_count;
        for (unsigned i = 0; i < corner_count; ++i)
            if (advance[i] >= line && (count++ == 0 || advance[i] < advance[shallowest]))
                shallowest = i;

        Points feature;
        for (unsigned i = 0; i < corner_count && feature.size() < face_corner_count; ++i)
            if (advance[i] >= line && (count != 3 || i != shallowest))
                feature.Add(points[i]);
        return feature;
    }

    Points points;
    std::array<float, corner_count> advance;
};

Points TouchEdges(const Points& a, const Points& b)
{
    Points points;
    float t[2];
    if (nTools::LineClosestPointToLine(a[0], a[1], b[0], b[1], t)) {
        const nVector on_a = nVector::Lerp(a[0], a[1], nMath::Clamp(t[0], 0, 1));
        const nVector on_b = nVector::Lerp(b[0], b[1], nMath::Clamp(t[1], 0, 1));
        points.Add((on_a + on_b) * 0.5f);
        return points;
    }
    for (const nVector& end : b)
        points.Add(nVector::Lerp(a[0], a[1], nTools::SegmentClosestPoint(a[0], a[1], end)));
    return points;
}

Points TouchEdgeToFace(const Points& edge, const nOBB& box, const nVector& normal)
{
    const nVector facing = (normal * box.orientation.Transpose()).Abs();
    nVector window = GetHalfSize(box);
    (facing.x > facing_cosine ? window.x : facing.y > facing_cosine ? window.y : window.z) = unclipped;

    Points points;
    nVector from = ToBoxFrame(box, edge[0]), to = ToBoxFrame(box, edge[1]);
    if (WindowLine(from, to, window)) {
        points.Add(FromBoxFrame(box, from));
        points.Add(FromBoxFrame(box, to));
    }
    return points;
}

/// The corners of a face in the frame of `box`, in order round its outline.
std::array<nVector, face_corner_count> GetOutline(const Points& face, const nOBB& box)
{
    const nVector p0 = ToBoxFrame(box, face[0]), p1 = ToBoxFrame(box, face[1]);
    const nVector p2 = ToBoxFrame(box, face[2]), p3 = ToBoxFrame(box, face[3]);
    if (std::abs((p1 - p0).Dot(p2 - p0)) < right_angle_limit)
        return {p0, p2, p3, p1};
    if (std::abs((p2 - p0).Dot(p3 - p0)) < right_angle_limit)
        return {p0, p3, p1, p2};
    return {p0, p1, p2, p3};
}

/// The ends of those parts of the face's outline that lie in `box`.
Points ClipOutline(const Points& face, const nOBB& box)
{
    Points points;
    const auto add_once = [&](const nVector& local) {
        const nVector point = FromBoxFrame(box, local);
        const auto is_same = [&](const nVector& other) { return nVector::Dist2(other, point) < same_point_distance2; };
        if (std::none_of(points.begin(), points.end(), is_same))
            points.Add(point);
    };

    const auto outline = GetOutline(face, box);
    for (unsigned i = 0; i < face_corner_count; ++i) {
        nVector from = outline[i], to = outline[(i + 1) % face_corner_count];
        if (WindowLine(from, to, GetHalfSize(box))) {
            add_once(from);
            add_once(to);
        }
    }
    return points;
}

bool HasPointIn(const Points& points, const nOBB& box)
{
    const nMinMax inside{GetHalfSize(box).Reverse(), GetHalfSize(box)};
    return std::any_of(points.begin(), points.end(),
                       [&](const nVector& point) { return inside.Contains(ToBoxFrame(box, point)); });
}

/// Where the leading features of two overlapping boxes meet; may find nothing.
Points TouchFeatures(const nOBB& a, const nOBB& b, const nVector& normal)
{
    const Corners corners_a(a, b.centre, normal), corners_b(b, b.centre, normal.Reverse());
    const Points of_a = corners_a.GetFeature(-corners_b.GetFront());
    const Points of_b = corners_b.GetFeature(-corners_a.GetFront());

    if (of_a.size() <= 1)
        return of_a;
    if (of_b.size() <= 1)
        return of_b;
    if (of_a.size() == 2)
        return of_b.size() == 2 ? TouchEdges(of_a, of_b) : TouchEdgeToFace(of_a, b, normal);
    if (of_b.size() == 2)
        return TouchEdgeToFace(of_b, a, normal);
    return HasPointIn(of_a, b) ? ClipOutline(of_a, b) : ClipOutline(of_b, a);
}

nVector ClosestPointToBox(const nOBB& box, const nVector& point)
{
    return FromBoxFrame(box, ClosestPointToAABB(ToBoxFrame(box, point), GetHalfSize(box)));
}

/// A point in or near both boxes, found by stepping from each to the other.
nVector FindCommonPoint(const nOBB& a, const nOBB& b)
{
    constexpr int steps = 4;
    nVector point = (a.centre + b.centre) * 0.5f;
    for (int i = 0; i < steps; ++i)
        point = ClosestPointToBox(b, ClosestPointToBox(a, point));
    return point;
}

unsigned WriteContacts(const Points& points, const nVector& origin, GColCtcInfo& info)
{
    const auto height = [&](const nVector& point) { return (point - origin).Dot(info.normal); };
    const unsigned count = std::min(points.size(), static_cast<unsigned>(info.contacts.size()));
    float lowest = 0;
    for (unsigned i = 0; i < count; ++i)
        lowest = std::min(lowest, height(points[i]));
    for (unsigned i = 0; i < count; ++i)
        info.contacts[i] = {points[i], height(points[i]) - lowest + info.depth};
    return count;
}

} // namespace

bool WindowLine(nVector& p0, nVector& p1, const nVector& window)
{
    for (const auto axis : {&nVector::x, &nVector::y, &nVector::z}) {
        const float limit = window.*axis;
        if (!(limit > 0))
            continue;

        const bool ascending = p0.*axis <= p1.*axis;
        nVector& low = ascending ? p0 : p1;
        nVector& high = ascending ? p1 : p0;
        if (high.*axis < -limit || low.*axis > limit)
            return false;

        const nVector start = low, along = high - low;
        if (high.*axis > limit)
            high = start + along * ((limit - start.*axis) / along.*axis);
        if (low.*axis < -limit)
            low = start + along * ((-limit - start.*axis) / along.*axis);
    }
    return true;
}

unsigned GCollide::OBBOverlapOBB(const nOBB& a, const nOBB& b, GColCtcInfo* info)
{
    const std::optional<Overlap> overlap = AxisSearch(a, b).Run();
    if (!overlap)
        return 0;
    if (!info)
        return 1;

    const nVector axis = overlap->axis.Normalize();
    info->normal = axis.Dot(b.centre - a.centre) < 0 ? axis.Reverse() : axis;
    info->depth = overlap->separation;
    if (info->contacts.empty())
        return 1;

    // Boxes deep in each other can offer features that miss the other box; they overlap all the same.
    Points points = TouchFeatures(a, b, info->normal);
    if (points.size() == 0)
        points.Add(FindCommonPoint(a, b));
    return WriteContacts(points, b.centre, *info);
}
