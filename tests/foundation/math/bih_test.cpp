/*
 * Checks the nBIH tree by sending rays and boxes through layouts with known answers, and through
 * random boxes against a brute-force search. RecordingBIH overrides the leaf callback, so a
 * Raytrace leaves behind the item lists and distance ranges of the leaves it reached. Its Trace
 * clears those records first, so they describe the latest ray alone. BIHRow builds a fresh tree
 * for each of its tests, and Candidates wraps the box query.
 */
#include "support/foundation/math_checks.h"
#include "support/foundation/random_shapes.h"

namespace {

using Items = std::vector<unsigned>;

/// Notes the leaves that a ray reaches, and may claim a hit in the first.
class RecordingBIH : public nBIH {
public:
    std::vector<Items> leaves;
    std::vector<float> ranges;
    // A value of 0 or more is claimed as a hit at that distance by the leaves reached; a negative
    // one reports a miss.
    float hit_at = -1;
    nBIHTrace trace;

    size_t Trace(const nVector& origin, const nVector& direction, float max_distance = 0)
    {
        leaves.clear();
        ranges.clear();
        Raytrace(trace, origin, direction, max_distance);
        return leaves.size();
    }

private:
    void TraceLeaf(const nBIHNode& leaf, float t_near, float t_far, nBIHTrace&) override
    {
        leaves.emplace_back(GetItems(leaf).begin(), GetItems(leaf).end());
        // Two floats go in per leaf, so leaf n has its range at 2n and 2n + 1.
        ranges.insert(ranges.end(), {t_near, t_far});
        // Trace hands this member to Raytrace, so the result is written here and the parameter
        // stays unnamed.
        trace.hit = hit_at >= 0;
        trace.best = hit_at;
    }
};

Items Candidates(const nBIH& tree, const nMinMax& box, size_t capacity)
{
    Items found(capacity);
    found.resize(tree.Intersect(box, found));
    return found;
}

/// Twenty boxes along x, with gaps between them.
class BIHRow : public testing::Test {
protected:
    BIHRow()
    {
        std::vector<nMinMax> boxes;
        for (float x = 0; x < 20; ++x)
            boxes.push_back({{x, 0, 0}, {x + 0.8f, 1, 1}});
        tree.Build(boxes);
    }

    // Box n begins n + 5 along this ray, and the gap after it is 0.2 wide.
    static constexpr nVector start{-5, 0.5f, 0.5f}, along{1, 0, 0};
    RecordingBIH tree;
};

} // namespace

TEST_F(BIHRow, VisitsLeavesNearestFirst)
{
    EXPECT_EQ(tree.GetNodeCount(), 7u);
    EXPECT_EQ(tree.GetLeafCount(), 4u);
    EXPECT_EQ(tree.GetDepth(), 2u);

    ASSERT_EQ(tree.Trace(start, along), 4u);
    EXPECT_EQ(tree.leaves.front(), (Items{3, 4, 0, 1, 2}));
    EXPECT_EQ(tree.leaves.back(), (Items{17, 18, 19, 16, 15}));
    // The ranges are 0.0001 wider at both ends: boxes 0 to 4 span 5 to 9.8 from the start.
    const float ranges[] = {4.9999f, 9.8001f, 9.9999f, 14.8001f, 14.9999f, 19.8001f, 19.9999f, 24.8001f};
    EXPECT_TRUE(Near(tree.ranges, ranges, 1e-5f));
    EXPECT_EQ(tree.trace.steps, 3u);

    // A ray from the other end meets the leaves in reverse, but the items inside a leaf keep their
    // order.
    const std::vector<Items> reversed(tree.leaves.rbegin(), tree.leaves.rend());
    tree.Trace({25, 0.5f, 0.5f}, along.Reverse());
    EXPECT_EQ(tree.leaves, reversed);
}

TEST_F(BIHRow, StopsAtGapsLimitsAndHits)
{
    EXPECT_EQ(tree.Trace({9.9f, -1, 0.5f}, {0, 1, 0}), 0u);
    EXPECT_EQ(tree.Trace(start, along, 4), 0u);
    // The first leaf begins at 5 and the second at 10, so a limit of 8 reaches one leaf and cuts
    // its range short.
    ASSERT_EQ(tree.Trace(start, along, 8), 1u);
    EXPECT_EQ(tree.ranges.back(), 8);

    tree.hit_at = 12;
    // A hit at 12 does not rule out the second leaf, which begins at 10, but it does rule out the
    // third, at 15. Without closest, the first hit ends the trace.
    EXPECT_EQ(tree.Trace(start, along), 2u);
    tree.trace.closest = false;
    EXPECT_EQ(tree.Trace(start, along), 1u);

    tree.Trace(start, along.Reverse());
    EXPECT_FALSE(tree.trace.hit);
    EXPECT_EQ(tree.trace.best, -1);
}

TEST_F(BIHRow, IntersectTakesWholeLeavesFromTheRight)
{
    const nMinMax box{{3.5f, 0, 0}, {6.5f, 1, 1}};
    EXPECT_EQ(Candidates(tree, box, 10), (Items{5, 6, 7, 8, 9, 3, 4, 0, 1, 2}));
    // The first leaf fills 5 of the 7 places. The next one needs 5 more, so it is left out whole
    // rather than cut.
    EXPECT_EQ(Candidates(tree, box, 7), (Items{5, 6, 7, 8, 9}));
    EXPECT_EQ(Candidates(tree, box, 4), Items());
    EXPECT_EQ(Candidates(tree, {{9.85f, 0, 0}, {9.9f, 1, 1}}, 20), Items());
    EXPECT_EQ(Candidates(tree, {{0, 2, 0}, {20, 3, 1}}, 20), Items());
}

TEST_F(BIHRow, BuildReplacesTheTree)
{
    const nMinMax all = tree.GetBounds();
    ASSERT_TRUE(tree.Build({&all, 1}));
    EXPECT_EQ(Candidates(tree, all, 20), Items{0});
    EXPECT_EQ(tree.GetDepth(), 0u);

    EXPECT_FALSE(tree.Build({}));
    EXPECT_EQ(Candidates(tree, all, 20), Items());
    EXPECT_EQ(tree.Trace(start, along), 0u);
}

TEST(BIH, AgreesWithBruteForce)
{
    RandomShapes random;
    const std::vector<nMinMax> boxes = random.Boxes(1000, 20, 3);
    BoxBIH tree(boxes);
    tree.leaf_size = 3;
    ASSERT_TRUE(tree.BuildFromBoxes());

    for (unsigned i = 0; i < 700; ++i) {
        const nVector origin = random.Vector(-25, 25);
        nVector direction = random.Vector(-2, 2);
        // The low bits of i % 7 pick the axes to flatten: 5 is binary 101 and clears x and z. A
        // remainder of 7 cannot occur, so the direction is not cleared on all three axes.
        for (unsigned axis = 0; axis < 3; ++axis)
            if (i % 7 >> axis & 1)
                direction[axis] = 0;
        nBIHTrace trace;
        tree.Raytrace(trace, origin, direction);
        ASSERT_EQ(trace.best, tree.BruteForce(origin, direction)) << i;

        const nMinMax query = random.Box(20, 6);
        const Items found = Candidates(tree, query, boxes.size());
        ASSERT_LT(found.size(), boxes.size() / 10);
        // Whole leaves are returned, so found may hold items outside the query, but an overlapping
        // item must appear exactly once.
        for (unsigned item = 0; item < boxes.size(); ++item)
            if (query.Overlaps(boxes[item])) {
                ASSERT_EQ(std::count(found.begin(), found.end(), item), 1);
            }
    }
}

TEST(BIH, SplitsASquareWall)
{
    std::vector<nMinMax> tiles;
    for (float y = 0; y < 40; ++y)
        for (float x = 0; x < 40; ++x)
            tiles.push_back({{x, y, 0}, {x + 1, y + 1, 0}});
    RecordingBIH tree;
    tree.Build(tiles);

    for (const nMinMax& tile : tiles) {
        ASSERT_EQ(tree.Trace(tile.GetCentre() + nVector(0, 0, 1), {0, 0, -1}), 1u);
        ASSERT_LE(tree.leaves[0].size(), 8u);
    }
}

TEST(BIH, GivesUpOnItemsThatCannotBeSeparated)
{
    RecordingBIH tree;
    tree.Build(std::vector<nMinMax>(9, {{0, 0, 0}, {1, 1, 1}}));
    // Nine equal boxes give no plane that parts them, so splitting ends at the depth limit with
    // all nine in one leaf.
    EXPECT_EQ(tree.GetDepth(), 64u);
    ASSERT_EQ(tree.Trace({-1, -1, -1}, {1, 1, 1}), 1u);
    EXPECT_EQ(tree.leaves[0].size(), 9u);
}
