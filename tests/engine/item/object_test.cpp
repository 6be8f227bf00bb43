/*
 * Checks how an object poses a skinned geometry with items as its bones, and how its bounds and
 * rendering cope when bones or geometry go away. The fixture builds a small box with hand-set
 * weights and sets it up so that the renderer releases the mesh, keeping its own copy to compare
 * with. The tests bind bones, move them and call UpdateSkin, which turns the placement of the
 * bones into the skin matrices that the bounds rely on.
 */
#include "engine/item/object.h"

#include "support/engine/engine_test.h"
#include "support/engine/meshes.h"
#include "support/foundation/math_checks.h"

namespace {

/// A box of 2 x 4 x 2 whose lower half hangs on bone 0 and whose upper half hangs on both bones.
class SkinTest : public EngineTest {
protected:
    SkinTest()
    {
        geometry->bone_ids = {"hip", "chest"};
        // Vertices below zero follow bone 0 alone; those above take a quarter from bone 0 and
        // three quarters from bone 1, so the weights add up to 1.
        for (const nVector& vertex : mesh.vertices)
            geometry->skin_weights.push_back(vertex.y < 0 ? nSkinWeight{{1}, {0}}
                                                          : nSkinWeight{{0.25f, 0.75f}, {0, 1}});
        // Must be set before Setup, which is where the renderer lets go of the mesh.
        renderer.release_meshes = true;
        geometry->Setup();
        object.SetGeometry(geometry);
    }

    nMinMax GetBounds() const
    {
        nMinMax box;
        object.ComputeMinMax(box);
        return box;
    }

    nVector GetPosedVertex(std::size_t index) const
    {
        // Poses a vertex the long way, as the weighted sum of its place under both influences. It
        // reads the fixture's own mesh because the geometry no longer has one.
        const nSkinWeight& skin = geometry->skin_weights[index];
        nVector sum;
        for (int i = 0; i < nSkinWeight::influence_count; ++i)
            sum += mesh.vertices[index] * object.GetSkinMatrices()[skin.bones[i]] * skin.weights[i];
        return sum;
    }

    // Declared ahead of the geometry, which is built from it, as members are initialised in the
    // order of their declaration.
    const TestMesh mesh = BoxMesh({2, 4, 2});
    nGeometry* geometry = MakeGeometry(engine, mesh);
    nObject object{engine};
    nItem hip{engine};
    nItem chest{engine};
};

TEST_F(SkinTest, SkinMatricesCarryTheBindPoseIntoItemSpace)
{
    const nMatrix4 bind = nMatrix4::TranslationMatrix({0, -1, 0});
    hip.SetPosition({5, 5, 5});
    // Without a bind matrix, the place of the bone at this moment counts as the bind pose, so the
    // hip has to be moved to (5, 5, 5) beforehand.
    EXPECT_TRUE(object.BindBone(0, &hip));
    EXPECT_TRUE(object.BindBone(1, &chest, &bind));
    // The geometry names two bones, so index 2 is refused.
    EXPECT_FALSE(object.BindBone(2, &chest));

    object.SetPosition({10, 0, 0});
    hip.SetPosition({5, 5, 8});
    chest.SetRotation({0, 0, nMath::pi / 2});
    object.UpdateSkin();
    // The hip has moved 3 along z since it was bound, and going into the object's space takes off
    // 10 along x.
    EXPECT_TRUE(Near(object.GetSkinMatrices()[0], nMatrix4::TranslationMatrix({-10, 0, 3})));
    // The given bind matrix is applied as it stands: (0, 3, 0) becomes (0, 2, 0), the chest's
    // quarter turn makes that (-2, 0, 0), and the object's position takes off 10.
    EXPECT_TRUE(Near(nVector(0, 3, 0) * object.GetSkinMatrices()[1], nVector(-12, 0, 0)));
}

TEST_F(SkinTest, BoundsFollowTheBonesThoughTheRendererReleasedTheMesh)
{
    ASSERT_FALSE(geometry->HasMesh());
    chest.SetLink(&hip);
    object.BindBone(0, &hip);
    object.BindBone(1, &chest);

    chest.SetPosition({7, 0, 0});
    object.UpdateSkin();
    EXPECT_TRUE(Near(GetBounds().min, nVector(-1, -2, -1)));
    // The upper vertex at x = 1 is blended to 0.25 * 1 + 0.75 * 8 = 6.25, yet the box extends to
    // 8, where the chest alone would take it. The box may be larger than the posed mesh but not
    // smaller.
    EXPECT_TRUE(Near(GetBounds().max, nVector(8, 2, 1)));

    for (int frame = 0; frame < 50; ++frame) {
        const auto time = static_cast<float>(frame);
        hip.SetRotation(nVector(0.3f, 0.7f, 0.1f) * time);
        chest.SetScale(nVector(1, 1, 1) + nVector(0.1f, 0, 0.02f) * time);
        object.UpdateSkin();

        // Absorbs the rounding between two different ways of computing the same pose.
        const nVector slack(1e-4f, 1e-4f, 1e-4f);
        const nMinMax bounds{GetBounds().min - slack, GetBounds().max + slack};
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
            ASSERT_TRUE(bounds.Contains(GetPosedVertex(i))) << "frame " << frame << ", vertex " << i;
    }
}

TEST_F(SkinTest, ADestroyedBoneCountsAsUnbound)
{
    auto bone = std::make_unique<nItem>(engine);
    object.BindBone(1, bone.get());
    bone->SetPosition({1, 2, 3});
    object.UpdateSkin();

    bone.reset();
    // The slot empties with the bone, and this update puts its skin matrix back to the identity.
    object.UpdateSkin();
    EXPECT_EQ(object.GetBones().GetItem(1), nullptr);
    EXPECT_EQ(object.GetSkinMatrices()[1], nMatrix4::static_identity);
}

TEST_F(SkinTest, OnlyAnotherGeometryDropsTheSkin)
{
    object.BindBone(0, &hip);
    // Setting the same geometry again is no change, so the bone stays bound.
    object.SetGeometry(geometry);
    EXPECT_EQ(object.GetBones().GetItem(0), &hip);

    nGeometry* rigid = MakeGeometry(engine, BoxMesh({6, 6, 6}));
    rigid->Setup();
    object.SetPosition({100, 0, 0});
    object.SetGeometry(rigid);
    EXPECT_EQ(object.GetBones().GetCount(), 0u);
    // The move to x = 100 does not show, because no matrix has been computed since; the box uses
    // the one last computed.
    EXPECT_TRUE(Near(GetBounds().max, nVector(3, 3, 3)));

    // With false as second argument the object gets no skin, although this geometry has bones.
    object.SetGeometry(geometry, false);
    EXPECT_TRUE(object.GetSkinMatrices().empty());
}

TEST_F(SkinTest, AnObjectOutlivesItsGeometry)
{
    object.SetPosition({1, 2, 3});
    object.ComputeMatrix();
    object.Render();
    EXPECT_EQ(renderer.GetItemStack().size(), 1u);
    // Empties the stack so that the later check sees what the second Render adds and nothing else.
    renderer.ItemStackReset();

    engine.DeleteResources();
    object.UpdateSkin();
    object.Render();
    EXPECT_TRUE(renderer.GetItemStack().empty());
    // With no geometry left, the box shrinks to a point at the object's position.
    EXPECT_TRUE(Near(GetBounds().min, nVector(1, 2, 3)));
    EXPECT_TRUE(Near(GetBounds().max, nVector(1, 2, 3)));
}

} // namespace
