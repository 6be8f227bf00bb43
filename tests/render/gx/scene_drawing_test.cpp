/*
 * Draws whole scenes and checks where things land, what covers what, how much work a frame takes
 * and what is left after deletion. Most tests fill objects and call Shoot for a finished picture;
 * those that need a step between layers call DrawObjects themselves and Show at the end. The
 * expected edges follow from a picture of 640 x 456 and the scale given at distance.
 */
#include "engine/geometry/geometry_octree.h"
#include "engine/resource/raster_font.h"
#include "engine/resource/texture.h"
#include "support/foundation/log_capture.h"
#include "support/platform/gl_spy.h"
#include "support/render/render_test.h"
#include "texture/tpl.h"

namespace {

constexpr GXColor black{0, 0, 0, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
constexpr GXColor white{255, 255, 255, 255};

/// Red at the top left, green at the top right, blue below.
std::string FlagFile()
{
    return TplFile({PaintTplImage(256, 256, [](unsigned x, unsigned y) {
        return y >= 128 ? blue : x < 128 ? red : green;
    })});
}

class SceneDrawingTest : public RenderTest {
protected:
    /// At this distance one unit is 120 pixels across and 114 down.
    static constexpr float distance = 6.4f;

    // Adds Shadeless to the flags, so that the geometry appears in its given colour and can be
    // found by it.
    nGeometry* Flat(const TestMesh& mesh, const nColor& color, nMaterial::RenderWord flags = 0)
    {
        nGeometry* geometry = MakeGeometry(engine, mesh);
        geometry->materials[0]->render_word = nMaterial::Shadeless | flags;
        geometry->materials[0]->diffuse = color;
        return geometry;
    }
};

TEST_F(SceneDrawingTest, ATexturedQuadStandsUprightWhereTheProjectionPutsIt)
{
    nGeometry* quad = Flat(QuadMesh(), nColor::White);
    AddStage(*quad->materials[0], nMaterial::Channel::Diffuse, LoadTpl(FlagFile()));
    camera.SetPosition({10, 20, 30});
    // Relative to the camera this is (1.5, 0.5), so the centre falls at 320 + 1.5 x 120 = 500 and
    // 228 - 0.5 x 114 = 171. The flag's red quarter lies up and to the left of that point.
    AddObject(quad, {11.5f, 20.5f, 30 + distance});
    console::TvPicture picture = Shoot();
    EXPECT_THAT(FindPatch(picture, red), Spans(440, 114, 500, 171));
    EXPECT_THAT(FindPatch(picture, blue), Spans(440, 171, 560, 228));

    renderer.SetViewport(0, 0, 320, 114);
    EXPECT_THAT(FindPatch(Shoot(), red), Spans(220, 370.5, 250, 384.75));
}

TEST_F(SceneDrawingTest, DepthAndFacingDecideWhatIsSeen)
{
    const struct {
        const char* name;
        // NoZTest has no effect together with Additive, but it does with Subtractive. The row for
        // the near plane sets it so that depth cannot be what hides the quad.
        nMaterial::RenderWord flags;
        float z, turn;
        GXColor expected;
    } cases[] = {
        {"nearer", 0, 4, 0, green},
        {"farther", 0, 6, 0, red},
        {"back face", 0, 4, nMath::pi, red},
        {"double-sided", nMaterial::DoubleSided, 4, nMath::pi, green},
        {"before the near plane", nMaterial::NoZTest, 0.09f, 0, red},
        {"additive in front", nMaterial::Additive, 4, 0, {255, 255, 0}},
        {"additive always tests depth", nMaterial::Additive | nMaterial::NoZTest, 6, 0, red},
        {"blended after opaque, untested", nMaterial::Subtractive | nMaterial::NoZTest, 6, 0, green},
    };
    // The red quad at depth 5 stays for all cases. Each case adds a green one and removes it
    // again.
    AddObject(Flat(QuadMesh(), nColor::Red), {0, 0, 5});
    for (const auto& c : cases) {
        AddObject(Flat(QuadMesh(), nColor::Green, c.flags), {0, 0, c.z}).SetRotation({0, c.turn, 0});
        EXPECT_THAT(CentreOf(Shoot()), LooksLike(c.expected)) << c.name;
        objects.pop_back();
    }
}

TEST_F(SceneDrawingTest, ALaterLayerIsHiddenOnlyByDepthThatWasWrittenAndKept)
{
    const std::tuple<nMaterial::RenderWord, bool, GXColor> cases[] = {
        {0, false, red}, {0, true, green}, {nMaterial::NoZWrite, false, green}, {nMaterial::Additive, false, green}};
    for (const auto& [flags, clear_depth, expected] : cases) {
        // Twice as wide as the green quad, so that red remains visible beside it at column 200.
        AddObject(Flat(QuadMesh(2), nColor::Red, flags), {0, 0, 5});
        // Draws without showing, so that both layers end up in one picture.
        DrawObjects();
        objects.clear();
        if (clear_depth)
            renderer.Clear(0, 0, 0, 1, true);
        // Farther away than the red layer, so it shows only where no depth of that layer remains.
        AddObject(Flat(QuadMesh(), nColor::Green), {0, 0, 9});
        DrawObjects();
        objects.clear();
        const console::TvPicture picture = Show();
        EXPECT_THAT(CentreOf(picture), LooksLike(expected)) << flags;
        EXPECT_THAT(picture.At(200, 228), LooksLike(red)) << flags;
    }
}

TEST_F(SceneDrawingTest, BlendedObjectsAreDrawnFromFarToNear)
{
    // The nearer quad is added first on purpose. Far to near, red is halved twice to 64 and green
    // once to 127; in order of adding, the two would change places.
    AddObject(Flat(QuadMesh(), nColor::Green, nMaterial::Subtractive), {0, 0, 4}).alpha = 0.5f;
    AddObject(Flat(QuadMesh(), nColor::Red, nMaterial::Subtractive), {0, 0, 5}).alpha = 0.5f;
    EXPECT_THAT(CentreOf(Shoot()), LooksLike({64, 127, 0}));
}

TEST_F(SceneDrawingTest, EachObjectBendsASharedSkinByItsOwnBones)
{
    nGeometry* quad = Flat(QuadMesh(), nColor::Red);
    quad->bone_ids = {"top"};
    for (const nVector& vertex : quad->vertices) {
        // The top follows the bone half-way (bone 7 does not exist); a weight after a zero does not count.
        quad->skin_weights.push_back(vertex.y > 0 ? nSkinWeight{{0.5f, 0.5f, 0, 0}, {0, 7, 0, 0}}
                                                  : nSkinWeight{{1, 0, 1, 0}, {7, 0, 0, 0}});
    }
    nItem bone(engine);
    nObject& bent = AddObject(quad, {0, 0, distance});
    nObject& still = AddObject(quad, {1, 0, distance});
    bone.SetLink(&bent);
    ASSERT_TRUE(bent.BindBone(0, &bone, &nMatrix4::IdentityMatrix()));
    // Has no bone bound, so it must keep its rest shape although it shares the geometry with the
    // bent object.
    still.UpdateSkin();

    // Going from 2 back to 1 shows that each update starts from the rest shape and does not add to
    // the last one.
    for (const float lift : {0.0f, 2.0f, 1.0f}) {
        bone.SetPosition({0, lift, 0});
        bent.UpdateSkin();
        const Patch patch = FindPatch(Shoot(), red);
        // The top follows half the lift, so it rises by 0.5 x 114 = 57 pixels per unit. The two
        // quads touch at column 380 and are found as one patch.
        EXPECT_THAT(patch, Spans(260, 171 - 57 * lift, 500, 285));
        // The outline alone would not tell whether the still quad rose too; the area does. At a
        // lift of 1 it is 120 x (228 + 57) = 34200 pixels.
        EXPECT_NEAR(patch.count, 120 * (2 * 114 + 57 * lift), 400);
    }
}

TEST_F(SceneDrawingTest, ASteadyFrameIsOneDrawPerMaterialOfEachVisibleObject)
{
    TestMesh mesh = BoxMesh();
    nGeometry* box = MakeGeometry(engine, mesh);
    box->AllocateMaterials(3);
    box->materials[1]->render_word = nMaterial::Additive;
    box->materials[2] = nullptr;
    AddStage(*box->materials[0], nMaterial::Channel::Diffuse, SolidTexture(red));
    box->polygons[0].material = 1;
    box->polygons[1].material = 2;
    // Index 9 is past the three materials and material 2 is null. Neither may cost a draw of its
    // own.
    box->polygons[2].material = 9;
    // The box at 100 is out of view and must not be counted.
    for (const float x : {-1.0f, 1.0f, 100.0f})
        AddObject(box, {x, 0, distance});
    // The first frame does the uploads and compiles the shaders, so that the counted one is
    // steady.
    Shoot();

    renderer.statistics = {};
    const GlCalls calls = CountGlCalls([&] { Shoot(); });
    // Two visible boxes with two usable materials each make four draws.
    EXPECT_EQ(std::tuple(calls.draws, calls.uploads, calls.shaders_compiled), std::tuple(4, 0, 0));
    const nRenderer::Statistics& counted = renderer.statistics;
    EXPECT_EQ(std::tuple(counted.passes, counted.object_drawn, counted.list_drawn, counted.triangle_drawn),
              std::tuple(2u, 4u, 4u, 8u));
}

TEST_F(SceneDrawingTest, LargeMeshesAreDrawnUpToTheVertexLimitAndBeyondItInAnOctree)
{
    const LogCapture log;
    const auto shoot_floor = [&](nGeometry* floor) {
        objects.clear();
        // The second object sees little of its floor, and must not take leaves from the first.
        for (const float x : {0.0f, 3.6f})
            AddObject(floor, {x, 0, distance}).SetRotation({-nMath::pi / 2, 0, 0});
        return FindPatch(Shoot(), red).count;
    };
    // Each floor is 2 units wide, so 240 x 228 pixels. The second is centred at column 320 + 3.6 x
    // 120 = 752 and begins at 632, which leaves 8 columns in view.
    constexpr int both_floors = (240 + 8) * 228;
    EXPECT_NEAR(shoot_floor(Flat(GridMesh(254, 2.0f / 254), nColor::Red)), both_floors, 50);
    // 256 x 256 vertices, the last of index 65535: as many as 16-bit indices reach.
    EXPECT_NEAR(shoot_floor(Flat(GridMesh(255, 2.0f / 255), nColor::Red)), both_floors, 50);
    EXPECT_FALSE(log.Contains("more than"));
    // 257 x 257 vertices are 66049, beyond the limit, so nothing is drawn and a warning is logged.
    EXPECT_EQ(shoot_floor(Flat(GridMesh(256, 2.0f / 256), nColor::Red)), 0);
    EXPECT_TRUE(log.Contains("more than 65536 vertices"));

    nGeometry* split = Flat(GridMesh(256, 2.0f / 256), nColor::Red);
    // Split up, the same 66049 vertices are drawn in full.
    ASSERT_TRUE(split->CreateOctree(4096));
    EXPECT_NEAR(shoot_floor(split), both_floors, 50);
}

TEST_F(SceneDrawingTest, DeletedResourcesLeaveNothingBehind)
{
    // Lets the renderer create what it needs for itself, so that the counts taken next are a fair
    // base.
    Shoot();
    const int gl_objects = CountGlObjects();
    const std::size_t free_memory = Wii::MEM2_allocator.GetFreeSize();
    for (int i = 0; i < 1000; ++i) {
        nGeometry* quad = Flat(QuadMesh(0.01f), nColor::White);
        AddStage(*quad->materials[0], nMaterial::Channel::Diffuse, SolidTexture(red));
        AddObject(quad, {0, 0, distance});
    }
    Shoot();
    // At least two GL objects for each of the 1000 quads, which shows that there is something to
    // release.
    EXPECT_GE(CountGlObjects(), gl_objects + 2000);

    engine.DeleteResources();
    // The test does not empty the object list, so the frame must come out black although the
    // geometry is gone.
    EXPECT_EQ(CentreOf(Shoot()), black);
    EXPECT_EQ(CountGlObjects(), gl_objects);
    EXPECT_EQ(Wii::MEM2_allocator.GetFreeSize(), free_memory);
}

TEST_F(SceneDrawingTest, TrianglesLieOverTheSceneInTheirFirstColour)
{
    // So close that it fills the screen. The triangles must cover it whatever their z, which is 50
    // in the first.
    AddObject(Flat(QuadMesh(), nColor::Red), {0, 0, 0.2f});
    DrawObjects();
    const nVector left_top[] = {{-1, 1, 50}, {-1, 0, 50}, {0, 1, 50}};
    const nVector right_bottom[] = {{0, 0, 0}, {1, 0, 0}, {0, -1, 0}};
    const nColor colors[] = {{0, 0, 1, 0.5f}, nColor::Green, nColor::Green};
    const nUV uvs[] = {{0.6f, 0}, {1, 0}, {0.6f, 0.4f}};
    // The first colour holds for the whole triangle. Despite the Additive flag it is mixed: half
    // of 255 red and half of 255 blue give 128 and 127, where a sum would leave red at 255. The
    // new, empty texture changes nothing.
    renderer.Triangle3D(left_top, colors, uvs, nTexture::New(engine), nMaterial::Additive);
    // Without colours the texture shows unchanged, and these coordinates stay within the flag's
    // green quarter.
    renderer.Triangle3D(right_bottom, nullptr, uvs, LoadTpl(FlagFile()), 0);

    const console::TvPicture picture = Show();
    EXPECT_THAT(FindPatch(picture, {128, 0, 127}), Spans(0, 0, 320, 228, 2));
    EXPECT_THAT(FindPatch(picture, green), Spans(320, 228, 640, 456, 2));
}

TEST_F(SceneDrawingTest, TextStandsUprightAndAlignsByLineOrByBlock)
{
    // 'F' is the flag and the byte 233 is white, each a quarter of the screen at size 0.5.
    const std::string shape = "<U=0> <V=0> <W=1> <H=1> <Step=1>";
    files.Put("font.nml", "<NML=1.0> <Font= <Common= <Height=1> <PageCount=2>> <Char= <Id=70> <Page=0> " + shape +
                              "> <Char= <Id=233> <Page=1> " + shape + ">>");
    files.Put("font_00.tga", FlagFile());
    files.Put("font_01.tga", SolidTplFile(white));
    const std::unique_ptr<nRasterFont> font = renderer.LoadRasterFont("font.nml", "font");
    ASSERT_TRUE(font);

    const struct {
        nRenderer::WriterAlignment alignment;
        bool keep_aspect;
        // For right alignment this is the distance from the right edge: 0.125 puts the end of the
        // block at 640 - 80 = 560. The widest line takes 320, and both lines start at 240. Middle
        // alignment centres each line by itself, at 260 and 200.
        float x;
        // Keeping the aspect narrows a glyph from 160 to 120 pixels, three quarters.
        double flag_left, white_left, width;
    } cases[] = {
        {nRenderer::WriterAlignLeft, false, 0.25f, 160, 160, 160},
        {nRenderer::WriterAlignLeft, true, 0.25f, 160, 160, 120},
        {nRenderer::WriterAlignMiddle, true, 0.5f, 260, 200, 120},
        {nRenderer::WriterAlignRight, false, 0.125f, 240, 240, 160},
    };
    for (const auto& c : cases) {
        // The font has no '?', which must take up no room: the white patch is two glyphs wide, not
        // three.
        renderer.Write(*font, "F\n\xE9?\xE9", c.x, 0.25f, 0.5f, c.keep_aspect, c.alignment, nullptr);
        const console::TvPicture picture = Show();
        EXPECT_THAT(FindPatch(picture, red), Spans(c.flag_left, 114, c.flag_left + c.width / 2, 171));
        EXPECT_THAT(FindPatch(picture, white), Spans(c.white_left, 228, c.white_left + 2 * c.width, 342));
    }
}

} // namespace
