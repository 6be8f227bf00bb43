/*
 * Checks the collision routines in two ways. Random shapes are measured against an independent
 * double-precision oracle: HullOf turns a box into corners and edges, and Separation finds the
 * widest gap between two such hulls. Hand-placed shapes are compared with contact points and
 * normals worked out on paper. The fixture's info writes its contacts into room, so HasPoints and
 * the checks on depth and normal refer to the latest call that was given info. Depth is negative
 * for an overlap, and the box tests expect the normal to point from the first shape to the second.
 */
#include "support/engine/engine_test.h"
#include "support/engine/meshes.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/math_checks.h"
#include "support/foundation/random_shapes.h"
#include "support/physics/colliders.h"

#include <numeric>

namespace {

using Point = std::array<double, 3>;

Point Widen(const nVector& v)
{
    return {v.x, v.y, v.z};
}

Point Cross(const Point& a, const Point& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double Dot(const Point& a, const Point& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

/// A convex body for the oracle, which knows nothing of boxes: it projects every corner in double precision.
struct Hull {
    std::vector<Point> corners;
    std::vector<Point> edges;

    // With no corners the range stays inverted at 1e30 to -1e30, so a hull needs at least one
    // corner for its projection to mean anything.
    std::pair<double, double> Project(const Point& axis) const
    {
        std::pair range{1e30, -1e30};
        for (const Point& corner : corners)
            range = {std::min(range.first, Dot(corner, axis)), std::max(range.second, Dot(corner, axis))};
        return range;
    }
};

Hull HullOf(const nOBB& box)
{
    Hull hull;
    // Size is the full extent, hence the halves. Corners multiply the orientation from the left,
    // so the rows of that matrix are the box's own axes in world space, and they serve as its
    // three edge directions below.
    for (const nVector& corner : nMinMax{box.size * -0.5f, box.size * 0.5f}.GetCorners())
        hull.corners.push_back(Widen(corner * box.orientation + box.centre));
    for (unsigned i = 0; i < 3; ++i)
        hull.edges.push_back(Widen(box.orientation.GetRow(i)));
    return hull;
}

/// The widest gap along any axis at right angles to two edges; negative for an overlap.
double Separation(const Hull& a, const Hull& b)
{
    std::vector<Point> edges = a.edges;
    // Pooling the edges of both hulls makes face normals appear without being listed: two edges of
    // one box cross to a normal of that box. Two boxes give 3 + 3 + 9 = 15 directions, a box and a
    // triangle 3 + 1 + 9 = 13.
    edges.insert(edges.end(), b.edges.begin(), b.edges.end());
    double widest = -1e30;
    for (const Point& e : edges)
        for (const Point& f : edges) {
            // Each pair comes up in both orders, giving the axis and its opposite, so measuring
            // the gap from a to b alone covers both sides. Unit boxes 0.9 apart along x give 0.4 -
            // 0.5 = -0.1 one way and -1.4 the other, and the larger is kept.
            const Point axis = Cross(e, f);
            // An edge crossed with itself or a parallel one has no usable direction and would
            // divide by nearly zero. The division is needed because the axis isn't of unit length,
            // which would scale the gap.
            if (const double length = std::sqrt(Dot(axis, axis)); length > 1e-4)
                widest = std::max(widest, (b.Project(axis).first - a.Project(axis).second) / length);
        }
    return widest;
}

nOBB Box(const nVector& centre, const nVector& size = {1, 1, 1}, const nVector& angles = {})
{
    const nMatrix3 orientation = nMatrix3::FromEuler(angles);
    return {&centre, &size, &orientation};
}

class NarrowPhase : public EngineTest {
protected:
    // Order is ignored. Comparing the counts first keeps the search within the filled part of room
    // and, as the expected points lie further apart than the tolerance, leaves no space for a
    // stray contact.
    testing::AssertionResult HasPoints(unsigned count, const std::vector<nVector>& expected) const
    {
        if (count != expected.size())
            return testing::AssertionFailure() << count << " points";
        for (const nVector& point : expected)
            if (std::none_of(room.begin(), room.begin() + count,
                             [&](const GColContact& contact) { return Near(contact.point, point, 1e-4f); }))
                return testing::AssertionFailure() << "none at " << point.x << ", " << point.y << ", " << point.z;
        return testing::AssertionSuccess();
    }

    unsigned BoxAgainst(const nOBB& box, const TestMesh& mesh)
    {
        const nGeometry& geometry = *MakeGeometry(engine, mesh);
        return GCollide::OBBOverlapPolygon(box, {}, geometry.polygons[0], geometry, &info);
    }

    // A 4 by 4 square at height 0, wound so that its front faces up. Its rim at x = 2 is what the
    // clipping and rim cases below rely on.
    const TestMesh floor{{{-2, 0, -2}, {-2, 0, 2}, {2, 0, 2}, {2, 0, -2}}, {{0, 1, 2, 3}}, {}};
    std::array<GColContact, 32> room;
    GColCtcInfo info{.contacts = room};
    RandomShapes random;
};

TEST_F(NarrowPhase, RandomBoxesAgreeWithCornerProjection)
{
    int hits = 0;
    for (int i = 0; i < 3000; ++i) {
        const nVector angles = random.Vector(-3, 3);
        // The three kinds take turns: unrelated angles, equal angles, and angles differing only in
        // the third component. Equal angles make the edges of both boxes parallel, so their cross
        // products vanish, a case that wholly random angles would hardly ever produce.
        const nVector other_angles[] = {random.Vector(-3, 3), angles, angles + nVector(0, 0, random.Float(-3, 3))};
        const nOBB a = Box(random.Vector(-1, 1), random.Vector(0.3f, 2), angles);
        nOBB b = Box(random.Vector(-1, 1), random.Vector(0.3f, 2), other_angles[i % 3]);
        const double expected = Separation(HullOf(a), HullOf(b));

        const bool hit = GCollide::OBBOverlapOBB(a, b, &info) > 0;
        ASSERT_EQ(hit, expected <= 0) << i;
        if (!hit)
            continue;
        ++hits;
        ASSERT_NEAR(info.depth, expected, 1e-4) << i;
        // Depth is negative, so an overlap of 0.2 moves b by 0.201 along the normal and should
        // leave a gap of about 0.001. A normal that is reversed or off the axis of least overlap
        // would leave the hulls touching.
        b.centre += info.normal * (1e-3f - info.depth);
        ASSERT_GT(Separation(HullOf(a), HullOf(b)), 0) << i;
    }
    // Misses skip the depth and normal checks, so this makes sure that enough rounds got that far.
    EXPECT_GT(hits, 1000);
}

TEST_F(NarrowPhase, RandomTrianglesAgreeWithCornerProjection)
{
    // The zero vertices are placeholders. Every round replaces them, while the polygon with its
    // indices 0, 1, 2 stays the same.
    nGeometry& geometry = *MakeGeometry(engine, {{{}, {}, {}}, {{0, 1, 2}}, {}});
    int hits = 0;
    for (int i = 0; i < 3000; ++i) {
        nOBB box = Box(random.Vector(-1, 1), random.Vector(0.3f, 2), random.Vector(-3, 3));
        const nMatrix4 pose = nMatrix4::FromMatrix3(nMatrix3::FromEuler(random.Vector(-3, 3)), random.Vector(-1, 1));
        geometry.vertices = {random.Vector(-2, 2), random.Vector(-2, 2), random.Vector(-2, 2)};
        Hull triangle;
        for (unsigned k = 0; k < 3; ++k) {
            triangle.corners.push_back(Widen(geometry.vertices[k] * pose));
            triangle.edges.push_back(Widen(pose.ApplyRotation(geometry.vertices[(k + 1) % 3] - geometry.vertices[k])));
        }
        const double expected = Separation(HullOf(box), triangle);

        const unsigned count = GCollide::OBBOverlapPolygon(box, pose, geometry.polygons[0], geometry, &info);
        // The comparison is strict, unlike the one for two boxes: a box that merely touches a
        // polygon yields no points.
        ASSERT_EQ(count > 0, expected < 0) << i;
        if (count == 0)
            continue;
        ++hits;
        ASSERT_NEAR(info.depth, expected, 1e-4) << i;
        // A hull of one corner and no edges leaves only the box's face normals as axes, so this
        // asks whether the contact lies in the box, give or take 1e-4.
        for (const GColContact& contact : std::span(room).first(count))
            ASSERT_LT(Separation(HullOf(box), {{Widen(contact.point)}, {}}), 1e-4) << i;
        // The box is the first shape here, so it has to back off against the normal, where the
        // test above pushed the second shape along it.
        box.centre -= info.normal * (1e-3f - info.depth);
        ASSERT_GT(Separation(HullOf(box), triangle), 0) << i;
    }
    EXPECT_GT(hits, 500);
}

TEST_F(NarrowPhase, BoxesTouchAtTheirLeadingFeatures)
{
    // A unit cube rolled by an eighth of a turn stands on an edge that lies sqrt(0.5), about
    // 0.707, below its centre. That puts the top edge of ridge at height 0, level with the top of
    // slab, and the lowest part of each upper box at -0.1.
    const float eighth = nMath::pi / 4, reach = std::sqrt(0.5f);
    const nOBB slab = Box({0, -0.5f, 0}, {4, 1, 4});
    const nOBB ridge = Box({0, -reach, 0}, {1, 1, 1}, {0, 0, eighth});
    const struct {
        const char* name;
        nOBB upper;
        nOBB lower;
        std::vector<nVector> points;
    } cases[] = {
        {"face on face",
         Box({1, 0.4f, 0}),
         slab,
         {{0.5f, -0.1f, -0.5f}, {0.5f, -0.1f, 0.5f}, {1.5f, -0.1f, -0.5f}, {1.5f, -0.1f, 0.5f}}},
        {"face over the rim",
         Box({2, 0.4f, 0}),
         slab,
         {{1.5f, -0.1f, -0.5f}, {1.5f, -0.1f, 0.5f}, {2, -0.1f, -0.5f}, {2, -0.1f, 0.5f}}},
        {"edge over the rim",
         Box({0, reach - 0.1f, 2}, {1, 1, 1}, {0, 0, eighth}),
         slab,
         {{0, -0.1f, 1.5f}, {0, -0.1f, 2}}},
        {"crossed edges", Box({0, reach - 0.1f, 0.2f}, {1, 1, 1}, {eighth, 0, 0}), ridge, {{0, -0.05f, 0.2f}}},
    };
    // Swapping the arguments must reverse the normal but keep the points. For a face or an edge on
    // the slab they lie on the upper box at -0.1; for crossed edges they lie halfway between the
    // two edges, at -0.05.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(HasPoints(GCollide::OBBOverlapOBB(c.upper, c.lower, &info), c.points));
        EXPECT_TRUE(Near(info.normal, {0, -1, 0}));
        EXPECT_TRUE(HasPoints(GCollide::OBBOverlapOBB(c.lower, c.upper, &info), c.points));
        EXPECT_TRUE(Near(info.normal, {0, 1, 0}));
        EXPECT_NEAR(info.depth, -0.1f, 1e-5f);
    }

    // Boxes that exactly touch count as a hit with depth 0, while a gap of 0.0001 is a miss, for
    // which info may be null.
    EXPECT_EQ(GCollide::OBBOverlapOBB(Box({}), Box({1, 0, 0}), &info), 4u);
    EXPECT_EQ(info.depth, 0);
    EXPECT_EQ(GCollide::OBBOverlapOBB(Box({}), Box({1.0001f, 0, 0}), nullptr), 0u);
    // The length of the span is the limit: the same four-point contact now reports three.
    info.contacts = info.contacts.first(3);
    EXPECT_EQ(GCollide::OBBOverlapOBB(Box({}), Box({1, 0, 0}), &info), 3u);
}

TEST_F(NarrowPhase, PolygonsAreClippedToTheBox)
{
    EXPECT_TRUE(HasPoints(BoxAgainst(Box({2, 0.4f, 0}), floor),
                          {{1.5f, 0, -0.5f}, {1.5f, 0, 0.5f}, {2, 0, -0.5f}, {2, 0, 0.5f}}));
    // The underside is exactly at floor level. No points come back, yet depth and normal are still
    // filled in.
    EXPECT_EQ(BoxAgainst(Box({0, 0.5f, 0}), floor), 0u);
    EXPECT_EQ(info.depth, 0);
    EXPECT_TRUE(Near(info.normal, {0, -1, 0}));

    // The corners lie on a circle of radius 0.4, inside the unit box with its half size of 0.5, so
    // clipping removes none and the corner count alone decides the result.
    const auto disc = [](unsigned corners) {
        TestMesh mesh{{}, {std::vector<std::uint32_t>(corners)}, {}};
        std::iota(mesh.polygons[0].begin(), mesh.polygons[0].end(), 0);
        for (unsigned i = 0; i < corners; ++i)
            mesh.vertices.push_back(nVector(0.4f, 0, 0) *
                                    nMatrix3::RotationMatrixYAxis(6.28f * static_cast<float>(i) / corners));
        return mesh;
    };
    LogCapture log;
    EXPECT_EQ(BoxAgainst(Box({}), disc(2)), 0u);
    EXPECT_EQ(BoxAgainst(Box({}), disc(65)), 0u);
    EXPECT_EQ(BoxAgainst(Box({}), disc(64)), 31u);
    EXPECT_EQ(log.Count("OBB/Poly contact overflow."), 1);
}

TEST_F(NarrowPhase, SpheresTouchSpheresAndBoxes)
{
    // The centres are 1.5 apart and the radii add up to 2, so the depth is -0.5, and the point is
    // where the second sphere reaches furthest towards the first, 1.5 - 1 = 0.5.
    EXPECT_TRUE(HasPoints(GCollide::SphereSweptSphere({}, 1, {1.5f, 0, 0}, 1, &info), {{0.5f, 0, 0}}));
    EXPECT_EQ(info.depth, -0.5f);
    EXPECT_EQ(GCollide::SphereSweptSphere({}, 1, {2, 0, 0}, 1, &info), 0u);
    // Coincident centres offer no direction for a normal and count as a miss.
    EXPECT_EQ(GCollide::SphereSweptSphere({}, 1, {}, 1, &info), 0u);

    const nOBB box = Box({}, {4, 2, 4}), lower_box = Box({0, -0.1f, 0}, {4, 2, 4});
    // The sphere overlaps the top face by 0.1, but nothing moves, so there is no contact. Raising
    // the box by 0.1 from its earlier pose in the next call is enough to make one.
    EXPECT_EQ(GCollide::OBBSweptSphere(box, box, {0, 1.4f, 0}, {0, 1.4f, 0}, 0.5f, &info), 0u);
    EXPECT_EQ(GCollide::OBBSweptSphere(lower_box, box, {0, 1.4f, 0}, {0, 1.4f, 0}, 0.5f, &info), 1u);
    // The expected point is at 1.5, the top face at 1 plus the radius 0.5: the height of the
    // sphere's centre when it first touches.
    EXPECT_TRUE(HasPoints(GCollide::OBBSweptSphere(box, box, {0, 2, 0}, {0, 1.4f, 0}, 0.5f, &info), {{0, 1.5f, 0}}));
    EXPECT_NEAR(info.depth, -0.1f, 1e-5f);
    EXPECT_EQ(GCollide::OBBSweptSphere(box, box, {0, 0, 3}, {0, 0, 1}, 0.5f, &info), 1u);
    EXPECT_TRUE(Near(info.normal, {0, 0, -1})) << "a centre inside goes by its motion";
}

TEST_F(NarrowPhase, SpheresTouchPolygonsFromTheFront)
{
    nGeometry& geometry = *MakeGeometry(engine, floor);
    const auto sweep = [&](const nVector& from, const nVector& to) {
        return GCollide::SweptSpherePolygon(from, to, 1, 0, geometry, &info);
    };
    EXPECT_TRUE(HasPoints(sweep({1, 3, -5}, {1, 0.75f, -1}), {{1, 0, -1}}));
    EXPECT_EQ(info.depth, -0.25f);
    // This is the direction from the start of the sweep to the contact, not that of the motion:
    // (1, 0, -1) - (1, 3, -5) = (0, -3, 4), divided by its length 5.
    EXPECT_TRUE(Near(info.normal, {0, -0.6f, 0.8f}));

    // Beyond the rim the distance to the edge counts: 0.3 across and 0.4 up make 0.5, so the depth
    // is 0.5 - 1. At x = 2.95 it is about 1.03, a miss, although the plane is only 0.4 away.
    EXPECT_TRUE(HasPoints(sweep({2.3f, 1, 0}, {2.3f, 0.4f, 0}), {{2, 0, 0}}));
    EXPECT_NEAR(info.depth, -0.5f, 1e-5f);
    EXPECT_EQ(sweep({2.95f, 1, 0}, {2.95f, 0.4f, 0}), 0u);
    // Moving away from the front gives no contact, nor does a sweep whose centre ends behind the
    // plane.
    EXPECT_EQ(sweep({0, 0.4f, 0}, {0, 0.5f, 0}), 0u);
    EXPECT_EQ(sweep({0, 0.4f, 0}, {0, -0.1f, 0}), 0u);
}

} // namespace
