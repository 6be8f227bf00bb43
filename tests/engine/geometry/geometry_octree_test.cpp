/*
 * Splits large meshes into trees of leaf geometries and checks that no corner is lost, that
 * culling finds the right leaves, and that leaves are set up and deleted together with their
 * source. The floor's corners are numbered, so a leaf's content can be traced back to the mesh the
 * fixture keeps after the source has given up its own. CreateOctree also sets the global counters
 * gnpoly and gnleaf, which tests read after calling it.
 */
#include "engine/geometry/geometry_octree.h"

#include "engine/engine.h"
#include "foundation/core/scope.h"
#include "support/engine/engine_test.h"
#include "support/engine/meshes.h"
#include "support/foundation/math_checks.h"

#include <set>

namespace {

// A leaf may exceed this only when its polygons cannot be separated.
constexpr std::size_t leaf_limit = 1024;

class GeometryOctree : public EngineTest {
protected:
    /// A floor of 20,000 triangles, 100 across, whose colours hold each binding's number.
    nGeometry& MakeFloor(const nVector& centre = {})
    {
        // 100 by 100 cells of two triangles give 20,000 polygons and 60,000 bindings. A float
        // holds whole numbers of that size exactly, so the red channel can carry the binding
        // number.
        mesh = GridMesh(100).Moved(centre);
        nGeometry& geometry = *MakeGeometry(engine, mesh);
        for (std::size_t binding = 0; binding < geometry.bindings.size(); ++binding)
            geometry.colors.emplace_back(static_cast<float>(binding), 0.0f, 0.0f);
        return geometry;
    }

    TestMesh mesh;
};

// Visits the child before the next node. Culling must deliver leaves in this same order, so
// changing it here breaks that comparison.
void CollectLeaves(const nGeometryOctree* node, std::vector<nGeometry*>& leaves)
{
    if (!node)
        return;
    if (node->GetLeaf())
        leaves.push_back(node->GetLeaf());
    CollectLeaves(node->GetChild(), leaves);
    CollectLeaves(node->GetNext(), leaves);
}

std::vector<nGeometry*> Leaves(const nGeometry& geometry)
{
    std::vector<nGeometry*> leaves;
    CollectLeaves(geometry.octree.get(), leaves);
    return leaves;
}

TEST_F(GeometryOctree, EveryCornerIsInExactlyOneLeafWithItsAttributes)
{
    // The second position is far from the origin, where floats are coarser and a split that
    // assumed a centred mesh would go wrong.
    for (const float x : {0.0f, 20000.0f}) {
        nGeometry& floor = MakeFloor({x, 0, 0});
        ASSERT_TRUE(floor.CreateOctree(1));
        EXPECT_FALSE(floor.HasMesh());
        EXPECT_NEAR(floor.centre.x, x, 5);
        EXPECT_EQ(gnpoly, 20000u);
        EXPECT_EQ(gnleaf, 32u);

        std::vector<int> seen(mesh.uvs.size());
        for (const nGeometry* leaf : Leaves(floor)) {
            EXPECT_LE(leaf->polygons.size(), leaf_limit);
            // A grid vertex is shared by up to six triangles, so a leaf has fewer vertices than
            // polygons. With a copy per corner it would have three times as many.
            EXPECT_LT(leaf->vertices.size(), leaf->polygons.size()) << "shared vertices stay shared";
            EXPECT_EQ(leaf->GetMaterialFromIndex(0), floor.GetMaterialFromIndex(0));
            for (std::size_t i = 0; i < leaf->bindings.size(); ++i) {
                // The colour leads back to the source corner. Polygons are triangles, so binding 7
                // is corner 7 % 3 = 1 of polygon 7 / 3 = 2.
                const auto source = static_cast<std::size_t>(leaf->colors[i].r);
                ++seen[source];
                ASSERT_EQ(leaf->vertices[leaf->bindings[i]], mesh.vertices[mesh.polygons[source / 3][source % 3]]);
                ASSERT_EQ(leaf->uv_sets[0][i], mesh.uvs[source]);
            }
        }
        // Counting the ones catches both a lost corner, seen 0 times, and a doubled one, seen
        // twice.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), std::ssize(seen));
    }
}

TEST_F(GeometryOctree, CullingGivesTheLeavesInViewInOrder)
{
    nGeometry& floor = MakeFloor();
    floor.CreateOctree(1);
    nFrustum frustum;
    frustum.SetPerspective(1.0f, 1.0f, 200.0f);

    std::set<std::size_t> counts;
    for (const nVector& position : {nVector(0, -2, 120), {45, -2, 0}, {0, -2, -60}, {-30, -2, -20}, {0, -2, 30}}) {
        nMatrix4 world = nMatrix4::static_identity;
        world.SetRow(3, position, false);
        // The expected result comes from testing every leaf's bounds on its own, without the
        // tree's shortcuts.
        std::vector<nGeometry*> expected = Leaves(floor);
        std::erase_if(expected, [&](nGeometry* leaf) {
            return frustum.ClassifyMinMax(leaf->bounds, &world) == nFrustum::Outside;
        });

        floor.octree->Cull(frustum, world);
        std::vector<nGeometry*> visible;
        nOctreeDisplayPool pool;
        // Cull has to run first. Each call then hands out one leaf, with the pool keeping the
        // place between calls, and null marks the end and stays null.
        while (nGeometry* leaf = floor.octree->PoolCullingResult(pool))
            visible.push_back(leaf);
        EXPECT_EQ(visible, expected);
        EXPECT_EQ(floor.octree->PoolCullingResult(pool), nullptr);
        counts.insert(visible.size());
    }
    // More than three different counts, with none and all among them, means at least two positions
    // saw only part of the floor.
    EXPECT_TRUE(counts.contains(0) && counts.contains(gnleaf) && counts.size() > 3);
}

TEST_F(GeometryOctree, SetupHandsOverTheLeavesInsteadOfTheSource)
{
    nGeometry& floor = MakeFloor();
    floor.CreateOctree(1);
    floor.Setup();
    engine.SetupResources();

    // Exactly 32 after both calls, so no leaf is set up twice and the source is not set up at all.
    EXPECT_EQ(renderer.Count("SetupGeometry"), 32);
    EXPECT_EQ(renderer.CountLiveData(), 32 + 1) << "one material serves all";
    EXPECT_EQ(floor.renderer_data, nullptr);
    EXPECT_EQ(floor.bounds.max, nVector(50, 0, 50));
    for (const nGeometry* leaf : Leaves(floor))
        EXPECT_NE(leaf->renderer_data, nullptr);
}

TEST_F(GeometryOctree, AGeometryThatWasSetUpStaysDrawable)
{
    nGeometry& floor = MakeFloor();
    floor.Setup();
    floor.CreateOctree(1);
    // One setup for the whole floor, then one for each leaf as soon as the tree is made, without
    // another call to Setup.
    EXPECT_EQ(renderer.Count("SetupGeometry"), 1 + 32);
}

TEST_F(GeometryOctree, PolygonsThatCannotBeSeparatedMakeOneLeaf)
{
    // Identical quads fall on the same side of any split, so splitting has to stop by itself. The
    // sizes add bounds of no extent, a place far from the origin, and infinite bounds, whose
    // middle is not a number.
    for (const TestMesh& quad : {QuadMesh(0), QuadMesh(8).Moved({20000, 20000, 0}), QuadMesh(INFINITY)}) {
        TestMesh pile;
        // Runs once more than the limit, so that 1025 quads call for a split.
        for (std::size_t i = 0; i <= leaf_limit; ++i)
            pile.Append(quad);
        nGeometry& geometry = *MakeGeometry(engine, pile);
        ASSERT_TRUE(geometry.CreateOctree(1));
        ASSERT_NE(geometry.octree->GetLeaf(), nullptr);
        EXPECT_EQ(geometry.octree->GetLeaf()->polygons.size(), leaf_limit + 1);
    }
    EXPECT_FALSE(nGeometry::New(engine)->CreateOctree(1));
}

TEST_F(GeometryOctree, APolygonWithoutCornersWidensNoBounds)
{
    // An empty polygon in first place must not start the bounds at the origin, and one in second
    // place must not stretch them to it; either would pull the minimum from 9.5 down to 0.
    for (const std::size_t at : {0, 1}) {
        TestMesh quad = QuadMesh(1).Moved({10, 10, 10});
        quad.polygons.insert(quad.polygons.begin() + at, std::vector<std::uint32_t>());
        nGeometry& geometry = *MakeGeometry(engine, quad);
        ASSERT_TRUE(geometry.CreateOctree(1));
        EXPECT_TRUE(Near(geometry.octree->GetBounds().min, {9.5f, 9.5f, 10})) << at;
        EXPECT_TRUE(Near(geometry.octree->GetBounds().max, {10.5f, 10.5f, 10})) << at;
    }
}

// It has no corner below any split, wherever the floor lies, so it ends in the leaf reached through high parts alone.
TEST_F(GeometryOctree, APolygonWithoutCornersGoesToTheHighPartOfEverySplit)
{
    // Treated as a point at the origin, the empty polygon would lie below the splits at 20000 but
    // above them at -20000. Only both signs together show that position plays no part.
    for (const float at : {20000.0f, -20000.0f}) {
        mesh = GridMesh(100).Moved({at, 0, at});
        mesh.polygons.insert(mesh.polygons.begin() + 5, std::vector<std::uint32_t>());
        nGeometry& floor = *MakeGeometry(engine, mesh);
        ASSERT_TRUE(floor.CreateOctree(1));
        ASSERT_GT(gnleaf, 1u);

        const nGeometryOctree* node = floor.octree.get();
        // GetNext leads to the high part of a split, so following it alone ends in the leaf in
        // question.
        while (node->GetNext())
            node = node->GetNext();
        ASSERT_NE(node->GetLeaf(), nullptr) << at;
        const auto& polygons = node->GetLeaf()->polygons;
        EXPECT_TRUE(std::any_of(polygons.begin(), polygons.end(), [](const nPolygon& polygon) {
            return polygon.binding_count == 0;
        })) << at;
    }
}

TEST_F(GeometryOctree, LeavesJoinTheirSourcesSetAndGoWithEitherOwner)
{
    // In this mode the source keeps its mesh, which the second CreateOctree needs. The old value
    // returns at the end of the scope.
    const ntScopedValue editing(nEngine::tool_mode, ToolEdit);
    nResourceSet& set = engine.GetResourceSet();
    nGeometry& floor = MakeFloor();
    // Made current only after the floor exists, so leaves that joined the current set instead of
    // the floor's would show up here.
    engine.SetResourceSet(engine.NewResourceSet());

    ASSERT_TRUE(floor.CreateOctree(1));
    ASSERT_TRUE(floor.CreateOctree(2500)) << "tools keep the mesh";
    // The source and four new leaves: those of the first tree are gone.
    EXPECT_EQ(set.geometries.GetCount(), 1 + 4);
    EXPECT_TRUE(engine.GetResourceSet().geometries.IsEmpty());

    // A leaf deleted from outside has to drop out of the tree, or deleting the floor would delete
    // it again.
    delete Leaves(floor).front();
    EXPECT_EQ(Leaves(floor).size(), 3u);
    delete &floor;
    EXPECT_TRUE(set.geometries.IsEmpty());
}

} // namespace
