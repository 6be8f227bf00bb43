/*
 * Checks where sprites end up on screen, with which texture coordinates and opacity, and how a
 * recorded scene is replayed over live sprites. Expected places are given in pixels of a 1280 by
 * 960 reference frame and converted to the renderer's -1 to 1 range, with y turned upwards. The
 * replay fixture takes samples of rendered frames, and its tests then call StartReplay(), Replay()
 * for a time, and EndReplay() to return to live sprites.
 */
#include "engine/item/camera.h"
#include "engine/material/material.h"
#include "engine/scene_record.h"
#include "support/foundation/math_checks.h"
#include "support/ui/ui_test.h"

namespace {

class Sprite : public UiTest {
protected:
    /// Corners 0 to 3 of the `quad`th sprite drawn, clockwise from its top-left.
    nVector Corner(int quad, int corner) const
    {
        const auto& first = renderer.triangles.at(2 * quad).positions;
        // The first triangle holds corners 0, 1 and 3 and the second 1, 2 and 3, so only corner 2
        // has to come from the second.
        return std::array{first[0], first[1], renderer.triangles.at(2 * quad + 1).positions[1], first[2]}[corner];
    }

    /// Where a reference pixel of the default frame lands.
    static nVector At(float x, float y) { return {x / 640 - 1, 1 - y / 480, 0.75f}; }
};

TEST_F(Sprite, CoversItsReferencePixelsAtOneTexelEach)
{
    nSprite2D* sprite = AddSprite({640, 480}, {320, 240});
    Frame();
    ASSERT_EQ(renderer.triangles.size(), 2u);
    EXPECT_TRUE(Near(Corner(0, 0), {0, 0, 0.75f}));
    EXPECT_TRUE(Near(Corner(0, 2), {0.5f, -0.5f, 0.75f}));
    // 320 by 240 pixels over a 16 by 16 texture repeat it 20 times across and 15 times down.
    EXPECT_EQ(renderer.triangles[0].uvs, (std::array<nUV, 3>{{{0, 0}, {20, 0}, {0, 15}}}));
    EXPECT_EQ(renderer.triangles[1].uvs, (std::array<nUV, 3>{{{20, 0}, {20, 15}, {0, 15}}}));
    EXPECT_EQ(renderer.triangles[0].texture, texture);
    EXPECT_EQ(renderer.triangles[0].render_word, 0x4000u);

    sprite->state.Add(nSprite2D::FlippedHorizontally);
    sprite->style.Add(StyleBlendAdditive);
    scene.offset.m[2] = 0.25f;
    Frame();
    EXPECT_EQ(renderer.triangles[0].uvs, (std::array<nUV, 3>{{{20, 0}, {0, 0}, {20, 15}}}));
    EXPECT_EQ(renderer.triangles[0].render_word, 0x4004u);
    EXPECT_TRUE(Near(Corner(0, 0), {0.25f, 0, 0.75f}));
}

TEST_F(Sprite, InheritsTransformOpacityAndVisibility)
{
    nSprite2D* parent = AddSprite({100, 200});
    parent->SetRotation(nMath::pi / 2);
    parent->SetScale(2, 2);
    parent->SetPivot(5, 0);
    parent->SetOpacity(0.5f);
    nSprite2D* child = AddSprite({15, 4}, {8, 6}, parent);
    child->SetPivot(2, 1);
    child->SetScale(3, 1);
    child->SetOpacity(0.5f);

    // In the parent the child spans (9, 3) to (33, 9): (8, 6) to (56, 18) from the pivot, before the quarter turn.
    Frame();
    // The quarter turn takes (x, y) to (-y, x), so (8, 6) becomes (-6, 8). Added to the parent's
    // position, which places its pivot, that gives (94, 208). Likewise (56, 18) ends at (82, 256).
    EXPECT_TRUE(Near(Corner(1, 0), At(94, 208)));
    EXPECT_TRUE(Near(Corner(1, 2), At(82, 256)));
    EXPECT_EQ(renderer.triangles[2].color, nColor(1, 1, 1, 0.25f));

    parent->state.Remove(nSprite2D::Shown);
    parent->SetPosition(110, 200);
    Frame();
    EXPECT_TRUE(renderer.triangles.empty());
    // A hidden parent stops the drawing but not the matrix update: the child's left edge follows
    // the move of 10 from 94 to 104.
    EXPECT_NEAR(child->GetWorldMatrix().m[2], 104, 1e-3);
}

TEST_F(Sprite, ResolutionInvariantOnesUndoTheAspectScale)
{
    struct Spy : RecordingRenderer {
        using RecordingRenderer::RecordingRenderer;
        void Triangle3D(const nVector* positions, const nColor*, const nUV*, const nTexture*, std::uint32_t) override
        {
            // The scale must be caught while drawing, because the projection matrix is back to
            // identity once Render() returns. Multiplying it into x shows that the vertices are
            // widened to cancel it: halving the scale doubles the vertex x, and the product stays
            // at -0.5.
            scale = projection_matrix.m[0];
            on_screen = {positions[0].x * scale, positions[0].y, 0};
        }
        float scale = 0;
        nVector on_screen;
    } wide(engine);
    wide.SetDimensions(832, 456);
    AddSprite({200, 114}, {8, 8})->style.Add(StyleResolutionInvariant);

    scene.Render(false);
    EXPECT_NEAR(wide.scale, 0.731, 5e-4);
    EXPECT_TRUE(Near(wide.on_screen, {-0.5f, 0.5f, 0}));
    EXPECT_TRUE(wide.projection_matrix.IsNearIdentity());

    nCamera::global_aspect_ratio = 0.5f;
    scene.Render(false);
    EXPECT_NEAR(wide.scale, 0.731 / 2, 5e-4);
    EXPECT_TRUE(Near(wide.on_screen, {-0.5f, 0.5f, 0}));
}

TEST_F(Sprite, RefusesCyclesAndOutlivesParentAndTexture)
{
    nScene2D other(engine, master);
    nSprite2D* root = other.AddSprite(texture, nullptr, 0);
    nSprite2D* child = AddSprite({}, {1, 1}, root);
    EXPECT_FALSE(root->SetParent(AddSprite({}, {1, 1}, child)));
    EXPECT_FALSE(root->SetParent(root));

    other.DeleteWindow(root);
    EXPECT_EQ(child->GetParent(), nullptr);
    engine.DeleteResources();
    Frame();
    EXPECT_TRUE(renderer.triangles.empty());
}

TEST_F(Sprite, CommandsMoveItTowardsTheirTargets)
{
    nSprite2D* sprite = AddSprite();
    scene.LoadACECommandList("toposition 1, 100, 0; toalpha 0.5, 2 + toangle 0.5, 90 + toscale 0.5, 3, 5; hide 9;",
                             sprite);
    for (const float x : {25.0f, 50.0f, 75.0f, 100.0f}) {
        Frame(0.25f);
        EXPECT_TRUE(Near(Corner(0, 0), At(x, 0)));
    }
    Frame(0.5f);
    // Commands joined by "+" run together, so one half-second frame finishes all three. They can
    // take opacity past 1, whereas SetOpacity() below limits it to 0 to 1 and turns NaN into 0.
    EXPECT_FLOAT_EQ(sprite->GetOpacity(), 2);
    EXPECT_FLOAT_EQ(sprite->GetRotation(), nMath::pi / 2);
    EXPECT_EQ(sprite->GetScale(), nVector2(3, 5));
    Frame(0.01f);
    EXPECT_FALSE(sprite->IsShown());

    for (const auto& [given, stored] : {std::pair(1.5f, 1.0f), {-1.0f, 0.0f}, {NAN, 0.0f}}) {
        sprite->SetOpacity(given);
        EXPECT_EQ(sprite->GetOpacity(), stored);
    }
}

class Replay : public Sprite {
protected:
    void Snapshot(float time)
    {
        // Rendering first brings the world matrices up to date with the changes made by the test,
        // so the sample holds the current state.
        Frame();
        ASSERT_TRUE(scene.SnapshotToSample(record.CreateNewSample(time)));
    }

    void Show(float time)
    {
        scene.Replay(&record, time);
        Frame();
    }

    nSceneRecord record;
};

TEST_F(Replay, BlendsMatricesAndLeavesExcludedSpritesAlone)
{
    nSprite2D* mover = AddSprite();
    AddSprite({1, 1}, {4, 4}, mover)->state.Add(nSprite2D::NotRecorded);
    Snapshot(0);
    mover->SetPosition(10, 0);
    mover->SetOpacity(0.5f);
    AddSprite({300, 300});
    Snapshot(1);
    mover->SetPosition(70, 0);
    mover->SetOpacity(1);

    scene.StartReplay();
    Show(0.5f);
    // Position is blended halfway between 0 and 10, but opacity is not: a blend of 1 and 0.5 would
    // give 0.75. The excluded child keeps following its parent's live position, 70 + 1, and not
    // the replayed one.
    EXPECT_TRUE(Near(Corner(0, 0), At(5, 0)));
    EXPECT_EQ(renderer.triangles[0].color->a, 0.5f);
    EXPECT_TRUE(Near(Corner(1, 0), At(71, 1)));
    EXPECT_TRUE(Near(Corner(2, 0), At(300, 300))) << "only in the later sample";

    // Excluding the mover before the replay ends keeps the last sample from being applied to it,
    // so it shows its own 70 and not the recorded 10.
    mover->state.Add(nSprite2D::NotRecorded);
    scene.EndReplay(&record);
    Frame();
    EXPECT_TRUE(Near(Corner(0, 0), At(70, 0)));
}

TEST_F(Replay, SkipsASpriteThatTookThePlaceOfADeletedOne)
{
    nSprite2D* doomed = AddSprite();
    doomed->SetOpacity(0.25f);
    AddSprite({20, 0});
    Snapshot(1);
    Snapshot(1);
    scene.DeleteWindow(doomed);
    const nSprite2D* successor = AddSprite();

    scene.StartReplay();
    Show(0);
    // The new sprite must not pick up the 0.25 recorded for the deleted one. The two samples also
    // share one time, so a blend has no interval to divide by and must still give a finite
    // position.
    EXPECT_EQ(successor->GetOpacity(), 1);
    EXPECT_TRUE(Near(Corner(0, 0), At(20, 0))) << "samples of equal time";
}

TEST_F(Replay, DrawsARecordedSpriteWhateverItsParentShows)
{
    nSprite2D* parent = AddSprite({100, 0});
    AddSprite({5, 0}, {16, 16}, parent);
    Snapshot(0);

    scene.StartReplay();
    scene.Replay(&record, 0);
    // These changes must fall between Replay() and Frame(). The child stays at 100 + 5, so its
    // replayed matrix is used as it is, without the parent's new position or visibility.
    parent->state.Remove(nSprite2D::Shown);
    parent->SetPosition(300, 0);
    Frame();
    ASSERT_EQ(renderer.triangles.size(), 2u);
    EXPECT_TRUE(Near(Corner(0, 0), At(105, 0)));
}

TEST_F(Replay, KeepsTheVisibilityOfTheWholeChain)
{
    nSprite2D* parent = AddSprite();
    const nSprite2D* child = AddSprite({}, {1, 1}, parent);
    Snapshot(0);
    parent->state.Remove(nSprite2D::Shown);
    Snapshot(1);

    scene.StartReplay();
    scene.EndReplay(&record);
    // The test hides only the parent, yet the child's own flag ends up cleared, because a sample
    // stores whether the sprite was visible through all its parents.
    EXPECT_FALSE(child->state.Test(nSprite2D::Shown));
    EXPECT_FALSE(scene.SnapshotToSample(nullptr));
}

} // namespace
