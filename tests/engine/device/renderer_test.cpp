/*
 * Checks the parts of the renderer that need no real video: dimensions, fog, texture sizes, debug
 * lines and the item stack. A recording renderer keeps the lines and draws it is given, so shapes
 * are verified as plain geometry. For the item stack, objects are pushed by rendering them, then
 * sorted by depth and culled against the view of a camera. The view must be applied before objects
 * are pushed, as the tests expect depths and visibility relative to that camera.
 */
#include "engine/geometry/geometry.h"
#include "engine/geometry/geometry_octree.h"
#include "engine/item/camera.h"
#include "engine/item/object.h"
#include "engine/resource/texture.h"
#include "support/engine/engine_test.h"
#include "support/foundation/log_capture.h"

#include <gmock/gmock.h>

#include <numbers>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using RendererTest = EngineTest;

TEST_F(RendererTest, AnOutputTextureGivesTheDimensionsWhileItLives)
{
    nTexture* texture = nTexture::New(engine);
    texture->Stub(64, 32);
    renderer.output_texture = texture;
    EXPECT_EQ(renderer.GetDimensions().x, 64);
    EXPECT_EQ(renderer.GetDimensions().y, 32);

    // Deleting the resources destroys the texture while it is still set as output. The renderer
    // must notice this and fall back to its own size.
    engine.DeleteResources();
    EXPECT_EQ(renderer.GetDimensions().x, 608);
}

TEST_F(RendererTest, FogKeepsWhatIsNotGivenAndEndsBehindItsStart)
{
    renderer.SetFog(false, &nColor::Red, 20, 50);
    EXPECT_EQ(renderer.GetFog().end, 50);

    // A null color and a negative start leave the old values. The end of 10 would lie before the
    // kept start of 20, so it is moved to 0.001 behind it.
    renderer.SetFog(true, nullptr, -1, 10);
    EXPECT_TRUE(renderer.GetFog().enabled);
    EXPECT_EQ(renderer.GetFog().color, nColor::Red);
    EXPECT_EQ(renderer.GetFog().start, 20);
    EXPECT_FLOAT_EQ(renderer.GetFog().end, 20.001f);
}

TEST_F(RendererTest, PowersOfTwo)
{
    // Each row holds the input, the next power upwards and the nearest power. 96 lies midway
    // between 64 and 128 and goes down, while 97 goes up. The nearest power is limited to 4096,
    // and the exact one stops at the highest bit of 32.
    const unsigned cases[][3] = {{0, 1, 1},      {1, 1, 1},          {64, 64, 64},         {96, 128, 64},
                                 {97, 128, 128}, {7000, 8192, 4096}, {~0u, 1u << 31, 4096}};
    for (const auto& [n, exact, nearest] : cases) {
        EXPECT_EQ(nRenderer::GetPow2(n, true), exact) << n;
        EXPECT_EQ(nRenderer::GetPow2(n, false), nearest) << n;
    }

    // The flag lowers only the nearest result, here from 4096 to 2048; an exact request ignores
    // it.
    nRenderer::loq_texture = true;
    EXPECT_EQ(nRenderer::GetPow2(7000, false), 2048u);
    EXPECT_EQ(nRenderer::GetPow2(7000, true), 8192u);
}

/// Opens its video as the console renderer does, by marking it open and nothing else.
class ConsoleLikeRenderer : public RecordingRenderer {
public:
    using RecordingRenderer::RecordingRenderer;

    bool OpenVideo(unsigned, unsigned, char, nVideoMode) override
    {
        video_open = true;
        return true;
    }
};

TEST_F(RendererTest, ACrossIsDrawnOnlyWhileTheNullVideoIsOpen)
{
    renderer.DrawCross({1, 2, 3}, 0.5f);
    EXPECT_THAT(renderer.lines, IsEmpty());

    renderer.OpenVideo(640, 480, 32, nVideoMode::Default);
    renderer.DrawCross({1, 2, 3}, 0.5f);
    // There is one line per axis, and the size is the reach to each side of the centre: x runs
    // from 0.5 to 1.5.
    ASSERT_EQ(renderer.lines.size(), 3u);
    EXPECT_EQ(renderer.lines[0].from, nVector(0.5f, 2, 3));
    EXPECT_EQ(renderer.lines[2].to, nVector(1, 2, 3.5f));
    EXPECT_EQ(renderer.lines[1].color, nColor::White);

    renderer.CloseVideo();
    renderer.DrawCross({1, 2, 3}, 0.5f);
    EXPECT_EQ(renderer.lines.size(), 3u);

    // Passing false keeps this renderer from registering itself with the engine, so the fixture's
    // renderer stays in place.
    ConsoleLikeRenderer console(engine, false);
    console.OpenVideo(640, 480, 32, nVideoMode::Default);
    console.DrawCross({1, 2, 3}, 0.5f);
    console.DrawBall(nMatrix4::static_identity, 1);
    // Three circles of 24 segments give 72 lines. A cross would have made it 75, so an open video
    // alone is not enough for it.
    EXPECT_EQ(console.lines.size(), 72u) << "a ball but no cross";
}

TEST_F(RendererTest, ABallIsThreeClosedCircles)
{
    const nVector centre(5, 6, 7);
    renderer.DrawBall(nMatrix4::TranslationMatrix(centre), 2, &nColor::Green);

    ASSERT_EQ(renderer.lines.size(), 72u);
    // The segments of the three circles alternate, so the index modulo 3 names the circle. This
    // table gives the axis on which that circle has no extent: x, then z, then y.
    constexpr unsigned flat_axis[] = {0, 2, 1};
    for (std::size_t i = 0; i < 72; ++i) {
        const RecordingRenderer::Line& line = renderer.lines[i];
        EXPECT_NEAR(nVector::Dist(line.from, centre), 2, 1e-5);
        // The chord of one of 24 equal steps on a circle of radius 2 is 2 * 2 * sin(pi / 24),
        // about 0.52.
        EXPECT_NEAR(nVector::Dist(line.from, line.to), 4 * std::sin(std::numbers::pi / 24), 1e-5);
        // The next segment of the same circle is three places on. The modulo leads from the last
        // segments back to the first ones, which proves that the circles close.
        EXPECT_NEAR(nVector::Dist(line.to, renderer.lines[(i + 3) % 72].from), 0, 1e-5);
        EXPECT_EQ((line.from - centre)[flat_axis[i % 3]], 0);
        EXPECT_EQ(line.color, nColor::Green);
    }
}

TEST_F(RendererTest, ABoxIsScaledThenTurned)
{
    nOBB box;
    box.centre = {10, 0, 0};
    box.size = {2, 4, 6};
    box.orientation = nMatrix3(0, 1, 0, -1, 0, 0, 0, 0, 1); // A quarter turn, from x to y.
    renderer.DrawOBB(box);

    std::vector<float> lengths;
    for (const RecordingRenderer::Line& line : renderer.lines) {
        // Half the size is (1, 2, 3), and the quarter turn swaps x and y, so each corner is (2, 1,
        // 3) away from the centre.
        EXPECT_EQ((line.from - box.centre).Abs(), nVector(2, 1, 3));
        lengths.push_back(nVector::Dist(line.from, line.to));
    }
    EXPECT_THAT(lengths, ElementsAre(2, 4, 2, 4, 2, 4, 2, 4, 6, 6, 6, 6));
    // The corner (-1, 2, 3) turns into (-2, -1, 3), and adding the centre at x = 10 gives (8, -1,
    // 3).
    EXPECT_EQ(renderer.lines[0].from, nVector(8, -1, 3));
    EXPECT_EQ(renderer.lines[0].color, nColor(1, 0.5f, 0));
}

/// A camera at z = -10 that looks along +z, and objects that show a triangle with its centre at z = 1.
class ItemStackTest : public EngineTest {
protected:
    ItemStackTest()
    {
        camera.SetPosition({0, 0, -10});
        renderer.view_item = &camera;
        renderer.ApplyView();
        // Geometry that has not been set up is refused by the item stack, so this is needed before
        // any test renders the triangle.
        triangle->Setup();
    }

    /// A strip of triangles from x = -1 onwards, 2 apart.
    nGeometry* NewStrip(std::uint32_t length)
    {
        nGeometry* geometry = nGeometry::New(engine);
        geometry->AllocateMaterials(1);
        for (std::uint32_t i = 0; i < length; ++i) {
            const float x = 2.0f * static_cast<float>(i);
            // Triangles share no vertices, which is why triangle i simply uses the indices 3 * i
            // to 3 * i + 2.
            geometry->vertices.insert(geometry->vertices.end(), {{x - 1, 0, 1}, {x + 1, 0, 1}, {x, 1, 1}});
            geometry->AddPolygon(std::array{3 * i, 3 * i + 1, 3 * i + 2});
        }
        return geometry;
    }

    nObject& NewObject(nGeometry* geometry, const nVector& position = {})
    {
        // Objects are held by pointer, so references given out earlier stay valid when the vector
        // grows.
        nObject& object = *objects.emplace_back(std::make_unique<nObject>(engine));
        object.SetGeometry(geometry);
        object.SetPosition(position);
        return object;
    }

    std::vector<nFrustum::Visibility> Classifications() const
    {
        std::vector<nFrustum::Visibility> result;
        for (const nItemStackEntry& entry : renderer.GetItemStack())
            result.push_back(entry.classification);
        return result;
    }

    nCamera camera{engine};
    nGeometry* triangle = NewStrip(1);
    std::vector<std::unique_ptr<nObject>> objects;
};

TEST_F(ItemStackTest, TheViewComesFromTheCamera)
{
    EXPECT_EQ(renderer.view_matrix.GetTranslation(), nVector(0, 0, 10));
    nMatrix4 projection;
    camera.ComputeProjectionMatrix(projection);
    EXPECT_EQ(renderer.projection_matrix, projection);
}

TEST_F(ItemStackTest, RefusesWhatCannotBeDrawnButCountsIt)
{
    nObject& invisible = NewObject(triangle);
    invisible.flags.Add(nItem::Invisible);
    renderer.PushObject(&invisible);
    renderer.PushObject(&NewObject(nullptr));
    // This strip has its geometry but was never set up.
    renderer.PushObject(&NewObject(NewStrip(1)));

    EXPECT_THAT(renderer.GetItemStack(), IsEmpty());
    EXPECT_EQ(renderer.statistics.object_sent, 3u);
}

TEST_F(ItemStackTest, DropsObjectsWhenFullAndIsEmptiedByAnyEndDraw)
{
    const LogCapture log;
    renderer.AllocateItemStack(2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(renderer.HasItemStackOverflowed());
        NewObject(triangle).Render();
    }
    EXPECT_EQ(log.Count("Item stack is full!"), 1);

    // With three sessions open, neither of the two calls below is the outermost end. The second
    // one still empties the stack, so nesting does not protect it.
    nEngine::draw_session = 3;
    engine.EndDraw(false, /*keep_item_stack=*/true);
    EXPECT_EQ(renderer.GetItemStack().size(), 2u);
    engine.EndDraw();
    EXPECT_THAT(renderer.GetItemStack(), IsEmpty());
    // The overflow mark outlives the emptying, and only a new allocation clears it.
    EXPECT_TRUE(renderer.HasItemStackOverflowed());
    renderer.AllocateItemStack(2);
    EXPECT_FALSE(renderer.HasItemStackOverflowed());
}

TEST_F(ItemStackTest, SortsByTheDepthOfTheCentreAndClassifies)
{
    nObject& scaled = NewObject(triangle, {0, 0, 5});
    // The scale moves the centre from z = 1 to 4. With the position of 5 and the camera at -10
    // that gives a depth of 19, where the position alone would give 15.
    scaled.SetScale({1, 1, 4});
    scaled.Render();
    NewObject(triangle, {0, 0, -30}).Render();
    nObject& wide = NewObject(triangle);
    wide.SetScale({1000, 1, 1});
    wide.Render();
    NewObject(triangle, {500, 0, 2}).Render();

    renderer.ItemStackSort();
    renderer.ItemStackCull(false);
    std::vector<std::pair<float, std::size_t>> keys;
    for (const nQuickSortEntry& key : renderer.GetItemStackKeys())
        keys.emplace_back(key.key, key.index);
    using testing::Pair;
    // The keys are sorted by depth, and their index leads back to the stack, which stays in the
    // order of pushing. The classifications below follow that order.
    EXPECT_THAT(keys, ElementsAre(Pair(-19, 1), Pair(11, 2), Pair(13, 3), Pair(19, 0)));
    EXPECT_THAT(Classifications(),
                ElementsAre(nFrustum::Inside, nFrustum::Outside, nFrustum::Intersecting, nFrustum::Outside));
}

TEST_F(ItemStackTest, CullsTheOctreeOfTheGeometryOrOfItsProxy)
{
    nGeometry* large = NewStrip(5000);
    ASSERT_TRUE(large->CreateOctree(512));
    large->Setup();
    nObject& object = NewObject(large);
    object.Render();
    renderer.RenderQueue();
    ASSERT_EQ(renderer.draws.size(), 1u);
    // The strip reaches from x = -1 to 9999, but the camera sees only the near end, so the one
    // draw must be the leaf that holds it.
    EXPECT_LT(renderer.draws[0].geometry->bounds.min.x, 0);

    // The same tree, now as the proxy of an object that puts its far end in view.
    nGeometry* whole = NewStrip(5000);
    whole->lod_proxy = large;
    whole->Setup();
    renderer.ItemStackReset();
    // The shift brings local x = 9990 in front of the camera, so the visible leaf now lies at the
    // other end of the tree.
    NewObject(whole, {-9990, 0, 0}).Render();
    const auto first_visible_leaf_x = [&](bool use_proxy) {
        renderer.ItemStackCull(use_proxy);
        nOctreeDisplayPool pool;
        return large->octree->PoolCullingResult(pool)->bounds.min.x;
    };
    // Without the proxy its tree is not culled again and still holds the result of the earlier
    // render. This must run before the call with the proxy, which overwrites that result.
    EXPECT_LT(first_visible_leaf_x(false), 0);
    EXPECT_GT(first_visible_leaf_x(true), 5000);
}

TEST_F(ItemStackTest, OutlivesWhatScriptsDelete)
{
    auto doomed_camera = std::make_unique<nCamera>(engine);
    renderer.view_item = doomed_camera.get();
    // The renderer still has this camera as its view item when it is destroyed, and applying the
    // view afterwards must cope with that.
    doomed_camera.reset();
    renderer.ApplyView();
    NewObject(triangle, {0, 0, 5}).Render();
    NewObject(triangle, {0, 0, -30}).Render();
    EXPECT_EQ(renderer.GetItemStackKeys()[0].key, 0);

    objects[0].reset();
    // Now the geometry of the remaining object is gone too, while its entry is still on the stack.
    engine.DeleteResources();
    renderer.ItemStackCull(true);
    EXPECT_EQ(renderer.GetItemStack()[0].object, nullptr);
    // An object at z = -30 was outside in the sorting test. With nothing left to test against the
    // view, its entry counts as inside.
    EXPECT_THAT(Classifications(), ElementsAre(nFrustum::Inside, nFrustum::Inside));
}

} // namespace
