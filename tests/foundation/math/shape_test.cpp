/*
 * Checks frustums, closest-point functions and boxes against results worked out another way: by
 * hand for fixed inputs, by brute force for random ones. The frustum tests share one helper, which
 * projects the corners of thousands of placed boxes and derives the expected class from them. The
 * box tests use IntersectRay as the reference for the line and segment queries, so its own fixed
 * cases come first. Oriented boxes are compared with the bounds of their separately transformed
 * corners.
 */
#include "foundation/math/closest_point.h"
#include "foundation/math/frustum.h"
#include "support/foundation/math_checks.h"
#include "support/foundation/random_shapes.h"

namespace {

// The faces lie at -1 and 1, so the dot product of a hit on a face with that face's outward normal
// is exactly 1. The line test relies on this.
constexpr nMinMax cube{{-1, -1, -1}, {1, 1, 1}};

/// Compares the frustum with a test of the box's corners in clip space, where the volume is |x|, |y| <= w.
void ExpectAgreesWithClipSpace(const nFrustum& frustum, const nMatrix4& world_to_clip, float z_near, float z_far)
{
    RandomShapes random;
    int seen[3] = {};
    for (int i = 0; i < 5000; ++i) {
        const nMinMax box = random.Box(10, 2);
        const nMatrix4 placement = nMatrix4::TransformationMatrix({1, 0, 2}, random.Vector(-3, 3), {1, 2, 1});
        // One bit stands for each of the six planes. ANDing the corner codes keeps a bit if every
        // corner is beyond that plane, ORing keeps it if at least one is.
        unsigned all = ~0u, any = 0;
        for (nVector c : box.GetCorners()) {
            (world_to_clip * placement).Apply(&c, &c);
            unsigned code = 0;
            // Near and far are compared with z in world units, not with w, so the matrix passed in
            // must leave the depth unscaled.
            for (const bool beyond : {c.x > c.w, -c.x > c.w, c.y > c.w, -c.y > c.w, c.z > z_far, z_near > c.z})
                code = code << 1 | beyond;
            all &= code;
            any |= code;
        }
        // A box can miss the volume and still not lie wholly beyond any single plane. It counts as
        // Intersecting here, and ClassifyMinMax must give the same answer.
        const auto expected = all ? nFrustum::Outside : (any ? nFrustum::Intersecting : nFrustum::Inside);
        ASSERT_EQ(frustum.ClassifyMinMax(box, &placement), expected) << i;
        // The class serves as an index, so the three enumerators must have the values 0 to 2.
        ++seen[expected];
    }
    // Guards against a vacuous run: if the random boxes nearly all fell into one class, agreement
    // would prove little.
    EXPECT_GT(*std::min_element(seen, seen + 3), 20);
}

} // namespace

TEST(Frustum, AgreesWithClipSpace)
{
    const nMatrix4 camera = nMatrix4::TransformationMatrix({1, -2, -3}, nVector(0.3f, -0.6f, 1), {1, 1, 1});
    nFrustum frustum;

    frustum.SetPerspective(nMath::pi / 2, 1, 12, &camera, 2, 0.5f);
    // The last row copies z into w, giving the perspective division. The view-space corner (6, 24,
    // 12) becomes x = 12, y = 12, w = 12, right on the edge of the volume.
    const nMatrix4 perspective = nMatrix4::FromStored({2, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0});
    ExpectAgreesWithClipSpace(frustum, perspective * camera.FastInverse(), 1, 12);
    EXPECT_TRUE(Near(frustum.corners[5], nVector(6, 24, 12) * camera));

    // Sizes 8 and 20 with factors 2 and 0.5 give half extents of 8 and 5, hence the scales 1/8 and
    // 1/5 below. Here w stays 1.
    frustum.SetOrthographic(8, 20, 1, 12, &camera, 2, 0.5f);
    ExpectAgreesWithClipSpace(frustum, nMatrix4::ScaleMatrix({1 / 8.0f, 1 / 5.0f, 1}) * camera.FastInverse(), 1, 12);
    EXPECT_TRUE(Near(frustum.corners[3], nVector(-8, -5, 1) * camera));
}

TEST(Frustum, ClassifiesSpheresSetsAndFrustums)
{
    nFrustum frustum;
    frustum.SetPerspective(nMath::Radians(60), 1, 100);
    // The angle is the full opening, so at depth 1 the corner lies tan(30°) = 0.57735 from the
    // axis.
    EXPECT_TRUE(Near(frustum.corners[0], {-0.57735f, 0.57735f, 1}));
    // Plane normals point out of the volume: the top one leans up and back towards the viewer.
    EXPECT_TRUE(Near(frustum.planes[nFrustum::Top].normal, {0, 0.866025f, -0.5f}));

    EXPECT_EQ(frustum.ClassifySphere({0, 0, 0.5f}, 0.1f), nFrustum::Outside);
    EXPECT_EQ(frustum.ClassifySphere({0, 0, 1}, 0.5f), nFrustum::Intersecting);
    EXPECT_EQ(frustum.ClassifySphere({0, 0, 50}, 1), nFrustum::Inside);

    const nVector just_beyond[] = {{0, 0, 100.5f}};
    // The optional second argument widens the volume. The point is 0.5 beyond the far plane, so a
    // margin of 1 makes it Inside, not Intersecting as a sphere of that radius would be.
    EXPECT_EQ(frustum.ClassifySet(just_beyond), nFrustum::Outside);
    EXPECT_EQ(frustum.ClassifySet(just_beyond, 1), nFrustum::Inside);
    // An empty set has no point inside and must not pass as Inside.
    EXPECT_EQ(frustum.ClassifySet({}), nFrustum::Outside);

    nFrustum narrow;
    narrow.SetOrthographic(1, 1, 10, 20);
    EXPECT_EQ(frustum.ClassifyFrustrum(narrow), nFrustum::Inside);
    EXPECT_EQ(narrow.ClassifyFrustrum(frustum), nFrustum::Intersecting);
}

TEST(ClosestPoint, OnASegment)
{
    nVector closest;
    EXPECT_EQ(nTools::SegmentClosestPoint({}, {2, 0, 0}, {1, 5, 0}, &closest), 0.5f);
    EXPECT_TRUE(Near(closest, {1, 0, 0}));
    // The unclamped parameter would be -1.5. Results stay within 0 and 1.
    EXPECT_EQ(nTools::SegmentClosestPoint({}, {2, 0, 0}, {-3, 0, 0}), 0);
    EXPECT_EQ(nTools::SegmentClosestPoint({}, {2, 0, 0}, {3, 0, 0}), 1);
    // A segment of zero length has no direction to divide by, so the answer is its start, with
    // parameter 0.
    EXPECT_EQ(nTools::SegmentClosestPoint({4, 4, 4}, {4, 4, 4}, {}, &closest), 0);
    EXPECT_TRUE(Near(closest, {4, 4, 4}));
}

TEST(ClosestPoint, BetweenLines)
{
    // The sevens show that parallel lines leave the output alone.
    float at[2] = {7, 7};
    EXPECT_FALSE(nTools::LineClosestPointToLine({}, {1, 0, 0}, {0, 1, 0}, {2, 1, 0}, at));
    EXPECT_EQ(at[0], 7);
    // Each line is given by two points, and the parameters are not clamped to them. The nearest
    // points are (6, 0, 0) at 3 and (6, 0, 1) at -1.
    ASSERT_TRUE(nTools::LineClosestPointToLine({}, {2, 0, 0}, {7, 1, 1}, {8, 2, 1}, at));
    EXPECT_EQ(at[0], 3);
    EXPECT_EQ(at[1], -1);
}

TEST(MinMax, IntersectRayGivesTheRangeInside)
{
    float enter = 0, leave = 0;
    ASSERT_TRUE(cube.IntersectRay({-5, 0, 0}, {1, 0, 0}, enter, leave));
    EXPECT_EQ(std::pair(enter, leave), std::pair(4.0f, 6.0f));
    ASSERT_TRUE(cube.IntersectRay({}, {0, 0, -2}, enter, leave));
    // The range is in multiples of the direction vector: with length 2 the face one unit away is
    // reached at 0.5. A start inside gives an entry of 0, not a negative one.
    EXPECT_EQ(std::pair(enter, leave), std::pair(0.0f, 0.5f));
    EXPECT_FALSE(cube.IntersectRay({-5, 0, 0}, {0, 1, 0}, enter, leave));
    EXPECT_FALSE(cube.IntersectRay({-5, 0, 0}, {-1, 0, 0}, enter, leave));
}

TEST(MinMax, LinesAndSegmentsEnterWhereTheSlabsSay)
{
    RandomShapes random;
    for (int i = 0; i < 3000; ++i) {
        const nVector a = random.Vector(-3, 3);
        nVector b = random.Vector(-3, 3);
        // Three times out of four one axis of the direction is zero, which exercises lines
        // parallel to a pair of faces.
        if (i % 4 < 3)
            b[i % 4] = a[i % 4];
        float enter = 0, leave = 0;
        // With b - a as the direction, enter is a fraction of the segment, so enter <= 1 means
        // that the segment reaches the box.
        const bool meets = cube.IntersectRay(a, b - a, enter, leave);

        nVector hit, normal(9, 9, 9), segment_hit;
        ASSERT_EQ(cube.ClassifyLine(a, b - a, hit, &normal), meets);
        ASSERT_EQ(cube.ClassifySegment(a, b, segment_hit), meets && enter <= 1);
        if (!meets)
            continue;
        ASSERT_TRUE(Near(hit, nVector::Lerp(a, b, enter)));
        // A start inside the box crosses no face on entry, so the normal is overwritten with zero
        // and the dot product is 0.
        ASSERT_EQ(normal.Dot(hit), cube.Contains(a) ? 0 : 1);
        // Segments that end inside the box are left out because they report their end point, as
        // the next test shows.
        if (enter <= 1 && leave < 1) {
            ASSERT_TRUE(Near(segment_hit, hit));
        }
    }
}

TEST(MinMax, ASegmentEndingInsideHitsAtItsEnd)
{
    nVector hit, normal(9, 9, 9);
    // The face is crossed at x = -1, yet the reported hit is the end point, and the normal is not
    // written.
    ASSERT_TRUE(cube.ClassifySegment({-5, 0, 0}, {0.5f, 0, 0}, hit, &normal));
    EXPECT_TRUE(Near(hit, {0.5f, 0, 0}));
    EXPECT_TRUE(Near(normal, {9, 9, 9}));
}

TEST(OBB, IsEnclosedLikeItsCorners)
{
    RandomShapes random;
    for (int i = 0; i < 100; ++i) {
        const nMinMax box = random.Box(3, 2);
        const nMatrix4 first = nMatrix4::TransformationMatrix({1, 2, 3}, random.Vector(-3, 3), {1, 2, 0.5f});
        // This matrix only rotates. An uneven scale applied after the first rotation would shear
        // the box into a shape that no oriented box can represent.
        const nMatrix4 second = nMatrix4::FromMatrix3(nMatrix3::FromEuler(random.Vector(-3, 3)));
        nMinMax expected{box.min * first * second, box.min * first * second};
        for (const nVector& corner : box.GetCorners())
            expected.Grow(corner * first * second);

        nOBB oriented = nOBB::FromMinMax(box);
        oriented.Transform(first);
        oriented.Transform(second);
        ASSERT_TRUE(Near(oriented.ComputeMinMax().min, expected.min));
        ASSERT_TRUE(Near(oriented.ComputeMinMax().max, expected.max));
    }
}

TEST(OBB, TakesCentreAndSizeOnlyTogether)
{
    const nVector v(2, 3, 4);
    // With one of the two pointers null, the other is ignored as well, leaving a unit box at the
    // origin.
    EXPECT_TRUE(Near(nOBB(&v, nullptr).centre, {}));
    EXPECT_TRUE(Near(nOBB(nullptr, &v).size, {1, 1, 1}));
    // Size is the full extent: 2 + 2 / 2 = 3 along x.
    EXPECT_TRUE(Near(nOBB(&v, &v).ComputeMinMax().max, {3, 4.5f, 6}));
}
