#include "engine/geometry/geometry.h"
#include "foundation/system/log.h"
#include "physics/collision/box_frame.h"
#include "physics/collision/collision_world.h"

#include <limits>

namespace {

constexpr unsigned max_polygon_corners = 64;
/// Each of the six faces can add a corner to a convex polygon.
constexpr unsigned max_clipped_corners = max_polygon_corners + 8;

/// In the frame of the box.
using Polygon = PointList<max_clipped_corners>;

/// The separating-axis test of a polygon against a box round the origin.
class AxisSearch {
public:
    AxisSearch(const Polygon& corners, const nVector& half_size) : polygon(corners), half(half_size) {}

    /// False when the two are apart.
    bool Run() { return TryBoxAxes() && TryPolygonNormal() && TryEdges(); }

    nVector direction; ///< Of least overlap, from the box towards the polygon.
    float separation = -std::numeric_limits<float>::infinity();

private:
    bool TryBoxAxes()
    {
        nMinMax bounds{polygon[0], polygon[0]};
        for (const nVector& corner : polygon)
            bounds.Grow(corner);
        return Offer({1, 0, 0}, bounds.min.x, bounds.max.x) && Offer({0, 1, 0}, bounds.min.y, bounds.max.y) &&
               Offer({0, 0, 1}, bounds.min.z, bounds.max.z);
    }

    bool TryPolygonNormal()
    {
        const nVector normal = (polygon[2] - polygon[0]).Cross(polygon[1] - polygon[0]).Normalize();
        const float distance = normal.Dot(polygon[0]);
        return normal.Len2() == 0 || Offer(normal, distance, distance);
    }

    bool TryEdges()
    {
        for (unsigned i = 0; i < polygon.size(); ++i)
            if (!TryEdge(polygon.Following(i) - polygon[i]))
                return false;
        return true;
    }

    /// The axes are the edge crossed with x, y and z. One cross product projects a corner on all three.
    bool TryEdge(const nVector& edge)
    {
        nMinMax range{polygon[0].Cross(edge), polygon[0].Cross(edge)};
        for (unsigned i = 1; i < polygon.size(); ++i)
            range.Grow(polygon[i].Cross(edge));

        const float parallel_length2 = nMath::epsilon * nMath::epsilon * edge.Len2();
        const auto offer = [&](const nVector& axis, float low, float high) {
            return axis.Len2() <= parallel_length2 || Offer(axis, low, high);
        };
        return offer({0, edge.z, -edge.y}, range.min.x, range.max.x) &&
               offer({-edge.z, 0, edge.x}, range.min.y, range.max.y) &&
               offer({edge.y, -edge.x, 0}, range.min.z, range.max.z);
    }

    /// The polygon's dot products with `axis` run from `low` to `high`. False when that misses the box, or is not a
    /// number. Most axes are no better than the best so far, and are never normalised.
    bool Offer(const nVector& axis, float low, float high)
    {
        const float gap = std::max(low, -high) - half.Dot(axis.Abs());
        if (gap * gap < separation * separation * axis.Len2()) {
            const float per_length = 1 / axis.Len();
            separation = gap * per_length;
            direction = axis * (low >= -high ? per_length : -per_length);
        }
        return gap <= 0;
    }

    const Polygon& polygon;
    const nVector half;
};

/// Cuts a polygon down to the part that is strictly inside a box round the origin.
class Clipper {
public:
    Clipper(Polygon& polygon, std::size_t max_corners)
        : current(&polygon), limit(static_cast<unsigned>(std::min<std::size_t>(max_corners, max_clipped_corners)))
    {
    }

    const Polygon& Run(const nVector& half)
    {
        for (const auto axis : {&nVector::x, &nVector::y, &nVector::z})
            for (const float side : {-1.0f, 1.0f})
                Cut([=](const nVector& point) { return half.*axis - side * point.*axis; });
        if (overflowed)
            LOG_WARNING << "OBB/Poly contact overflow.";
        return *current;
    }

private:
    /// Keeps the part where `inset` is above 0.
    template <class Inset>
    void Cut(Inset inset)
    {
        const Polygon& from = *current;
        const auto is_inside = [&](const nVector& point) { return inset(point) > 0; };
        if (from.size() < limit && std::all_of(from.begin(), from.end(), is_inside))
            return;

        next->Clear();
        for (unsigned i = 0; i < from.size(); ++i) {
            // A corner gives up to two points.
            if (next->size() + 1 >= limit) {
                overflowed = true;
                break;
            }
            const nVector &p = from[i], &q = from.Following(i);
            const float at_p = inset(p), at_q = inset(q);
            if (at_p > 0)
                next->Add(p);
            if ((at_p > 0) != (at_q > 0))
                next->Add(nVector::Lerp(p, q, at_p / (at_p - at_q)));
        }
        std::swap(current, next);
    }

    Polygon scratch;
    Polygon* current;
    Polygon* next = &scratch;
    const unsigned limit;
    bool overflowed = false;
};

} // namespace

unsigned GCollide::OBBOverlapPolygon(const nOBB& box, const nMatrix4& mesh_matrix, const nPolygon& polygon,
                                     const nGeometry& geometry, GColCtcInfo* info)
{
    if (polygon.binding_count < 3 || polygon.binding_count > max_polygon_corners)
        return 0;

    Polygon corners;
    for (const std::uint32_t vertex : geometry.GetBindings(polygon))
        corners.Add(ToBoxFrame(box, geometry.vertices[vertex] * mesh_matrix));

    AxisSearch search(corners, GetHalfSize(box));
    if (!search.Run())
        return 0;
    if (!info)
        return 1;

    info->normal = search.direction * box.orientation;
    info->depth = search.separation;
    if (info->contacts.empty())
        return 1;

    Clipper clipper(corners, info->contacts.size());
    unsigned count = 0;
    for (const nVector& corner : clipper.Run(GetHalfSize(box)))
        info->contacts[count++] = {FromBoxFrame(box, corner), info->depth};
    return count;
}
