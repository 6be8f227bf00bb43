/*
 * Drives the engine, renderer, mixer, material, picture, metafile and matrix functions from
 * scripts and compares the text of each result with an expected string. Names made with the
 * script's <- operator live on from one case to the next and from one run to the next within a
 * test, so the order of the cases matters. Where the script cannot see an effect, the test reads
 * it from the C++ side, through the renderer and mixer objects, the material or the static clock
 * fields. Many cases pass indices, sizes or types out of range on purpose and pin the harmless
 * value that comes back.
 */
#include "engine/material/material.h"
#include "engine/resource/texture.h"
#include "support/bindings/binding_test.h"
#include "support/engine/meshes.h"
#include "support/picture/picture_files.h"

#include <gmock/gmock.h>

namespace {

using EngineApi = BindingTest;

// The three cases are one story. The texture t is cached in the first set, the second set becomes
// current, and deleting t there leaves it valid, because t belongs to the other set. Only after
// `first` is current again does the same call make the handle stale.
TEST_F(EngineApi, ResourcesBelongToTheirSetAndTheirHandlesGoStale)
{
    files.Put("a.tga", FlatTga(2, 2, {255, 0, 0, 255}));
    files.Put("box.nmg", GeometryText(BoxMesh()));
    // A geometry read through a metafile is registered under that file's path, so the later load
    // of box.nmg returns the same object and the list still holds one entry. The load that
    // bypasses the cache must give a different object from t.
    Expect({
        {R"(t <- EngineLoadTexture(g_engine, "a.tga"); p <- EngineLoadPicture(g_engine, "a.tga");
            return [ObjectIsSame(t, EngineFindTexture(g_engine, "a.tga")), PictureGetPixel(p, 0.0, 0.0),
                    ObjectIsSame(t, EngineLoadTextureBypassCache(g_engine, "a.tga"))])",
         "[true, (1, 0, 0, 1), false]"},
        {R"(first <- EngineSetResourceManagerSet(g_engine, EngineNewResourceSet(g_engine));
            EngineDeleteTexture(g_engine, t);
            local file = MetafileNew(); MetafileLoad(file, "box.nmg");
            g <- EngineLoadGeometryFromMetafile(g_engine, file);
            return [TextureIsValid(t), ObjectIsSame(g, EngineLoadGeometry(g_engine, "box.nmg")),
                    EngineGetManagerGeometryList(g_engine).len()])",
         "[true, true, 1]"},
        {R"(EngineDeleteAllResources(g_engine); EngineSetResourceSet(g_engine, first); EngineDeleteTexture(g_engine, t);
            return [GeometryIsValid(g), TextureIsValid(t), EngineUnloadPicture(g_engine, "a.tga"), ObjectIsValid(p)])",
         "[false, false, true, false]"},
    });
}

TEST_F(EngineApi, ClockSettingsAreWorkedOutInSinglePrecision)
{
    // The scale does not come back as it was set: 0.0015 is read as 0.001.
    EXPECT_EQ(runner.Run("EngineSetClockScale(g_engine, 0.0015); return EngineGetClockScale(g_engine)"), "0.001");
    // The order counts. The fixed delta is set last and cancels the framerate of 60 set just
    // before it, which is why fixed_framerate is expected to be -1.
    runner.Run("EngineSetFixedFramerateCorrection(g_engine, 60); EngineSetFixedDeltaFrame(g_engine, 0.02)");
    // The delta is kept in units of a ten-thousandth of a second: 0.02 becomes 200.
    EXPECT_EQ(nEngine::fixed_delta, 200);
    EXPECT_EQ(nEngine::fixed_framerate, -1);
    // A negative delta is stored as -1, not scaled to -5000.
    runner.Run("EngineSetFixedDeltaFrame(g_engine, -0.5)");
    EXPECT_EQ(nEngine::fixed_delta, -1);
}

TEST_F(EngineApi, OnlyACanvasTextureCanBeDrawnOnAndUpdated)
{
    renderer.release_pixels = true;
    // All three textures are filled and updated alike. Only the 8 by 2 canvas may reach the
    // renderer; the plain texture and the canvas of negative size must pass without a blit and
    // without stopping the script.
    runner.Run(R"(
        foreach (t in [EngineCreateTexture(g_engine, 4, 4, true), EngineCreateCanvasTexture(g_engine, 8, 2),
                       EngineCreateCanvasTexture(g_engine, -1, -1)]) {
            PictureFill(TextureGetPicture(t), Vector(0, 1, 0, 1))
            TextureUpdate(t)
        })");
    // This has to be an assertion that ends the test, since the next lines index the first blit.
    ASSERT_EQ(renderer.blits.size(), 1u);
    EXPECT_EQ(renderer.blits[0].width, 8u);
    // The last pixel of the 8 by 2 canvas shows that the fill covered the whole picture.
    EXPECT_EQ(renderer.blits[0].texture->GetPixel(7, 1), (nPixel{0, 255, 0, 255}));
}

TEST_F(EngineApi, RendererState)
{
    renderer.statistics.triangle_drawn = 12;
    // The script reads the viewport back as the full 608 by 456 output, not as the fractions it
    // set. While a texture 8 wide is the output the width reads 8, and deleting that texture
    // brings back 608. Clearing bloom after setting all bits must leave its neighbour, flag 9,
    // set.
    Expect({
        {"RendererSetViewport(g_render, 0.5, 0.25, 0.5, 1.0); return RendererGetViewport(g_render)",
         "(0, 0, 608, 456)"},
        {R"(local t = EngineCreateTexture(g_engine, 8, 4, false); RendererSetOutputTexture(g_render, t);
            local with = RendererGetViewport(g_render); EngineDeleteTexture(g_engine, t);
            return [with.z, RendererGetViewport(g_render).z])",
         "[8, 608]"},
        {R"(RendererSetControlWord(g_render, 0xFFFFFFFF, true); RendererSetControlFlag(g_render, RenderBloom, false);
            return [RendererGetControlWord(g_render, 8), RendererGetControlFlag(g_render, 9),
                    RendererGetSystemWord(g_render, -1)])",
         "[false, true, false]"},
        {"RendererSetFog(g_render, true, Vector(), 2.0, 9.0); return RendererGetFogFar(g_render)", "9"},
        {"RendererGetStatistics(g_render).triangle_drawn", "12"},
        {"ObjectIsValid(RendererLoadWriterFont(g_render, \"none\", \"none\"))", "false"},
        {"RendererDrawLineColored(g_render, Vector(), Vector(1), Vector(1, 0, 0, 0))", "null"},
    });
    // The fractions are scaled by the output size: 0.5 * 608 = 304, 0.25 * 456 = 114, 0.5 * 608 =
    // 304 and 1.0 * 456 = 456.
    EXPECT_THAT(renderer.viewport, testing::ElementsAre(304, 114, 304, 456));
    EXPECT_EQ(renderer.lines.at(0).color, nColor::Red);
}

TEST_F(EngineApi, MixerChannelsAreCheckedAndReserved)
{
    files.Put("hit.dsp", "data");
    files.Put("music.ogg", "data");
    // The failed stream leaves channel 0 locked, so the sound starts on 1, the stream on 2, and a
    // second lock of 0 is refused. Channels run from 0 to 63: -1 and 64 report state 0 and ignore
    // settings. Once the loop has locked all 64, asking for a free one gives -1.
    Expect({
        {"hit <- EngineLoadSound(g_engine, \"hit.dsp\"); return MixerChannelLockAndStream(g_mixer, 0, \"none\")",
         "false"},
        {"[MixerSoundStart(g_mixer, hit), MixerStreamStart(g_mixer, \"music.ogg\"), MixerChannelTryLock(g_mixer, 0)]",
         "[1, 2, false]"},
        {"MixerChannelPause(g_mixer, 1); return [-1, 0, 1, 64].map(@(c) MixerChannelGetState(g_mixer, c))",
         "[0, 1, 3, 0]"},
        {"[MixerChannelStart(g_mixer, 64, hit), MixerChannelSetGain(g_mixer, -1, 1), MixerChannelSetPitch(g_mixer, 5, "
         "2)]",
         "[false, null, null]"},
        {"for (local i = 0; i < 64; ++i) MixerChannelTryLock(g_mixer, i); return MixerChannelLock(g_mixer)", "-1"},
    });
    EXPECT_EQ(mixer.GetChannel(5).pitch, 2);
}

TEST_F(EngineApi, MixerSettingsReachTheirChannel)
{
    files.Put("music.ogg", "data");
    // The settings are made after the channel is unlocked and while it plays, and they must
    // survive the pause and resume. State 2 at the end means playing again, where a paused channel
    // reads 3.
    EXPECT_EQ(runner.Run(R"(
        local started = MixerChannelLockAndStream(g_mixer, 3, "music.ogg"); MixerChannelUnlock(g_mixer, 3)
        MixerChannelSetGain(g_mixer, 3, 0.25); MixerChannelSetPanning(g_mixer, 3, 0)
        MixerChannelSetLoopMode(g_mixer, 3, LoopRepeat); MixerChannelSetLoopPosition(g_mixer, 3, 1500)
        MixerChannelPause(g_mixer, 3); MixerChannelResume(g_mixer, 3)
        return [started, MixerChannelGetState(g_mixer, 3), MixerChannelStartStream(g_mixer, 64, "music.ogg")])"),
              "[true, 2, false]");
    const nMixerChannel& channel = mixer.GetChannel(3);
    EXPECT_FALSE(channel.locked);
    EXPECT_EQ(channel.volume, 0.25f);
    EXPECT_EQ(channel.panning, 0);
    EXPECT_EQ(channel.loop_mode, nMixerChannel::LoopRepeat);
    EXPECT_EQ(channel.loop_position, 1500);
}

TEST_F(EngineApi, MaterialChannelsGoThroughTheirStage)
{
    nMaterial material(engine);
    // The script gets the address of a local object, so the material must stay alive for as long
    // as scripts here use m.
    SetGlobal(master, "m", &material);
    // A channel has settings only through the stage it is assigned to. ChannelLight has no stage,
    // so its UV index reads -1 and its matrix moves nothing, while ChannelOpacity on stage 2 keeps
    // the shift of 3. The UV index is cut to eight bits: 257 reads back as 1.
    Expect({
        {"[MaterialGetName(NullMaterial), MaterialGetDiffuse(NullMaterial)]", "[NULL_Material, (0, 0, 0, 1)]"},
        {"MaterialSetSecular(m, Vector(1, 2, 3, 4)); return MaterialGetSpecular(m)", "(1, 2, 3, 4)"},
        {"[MaterialChannelGetUVIndex(m, ChannelLight), MaterialChannelGetActive(m, 99), MaterialStageGetChannel(m, 6)]",
         "[-1, false, 0]"},
        {R"(MaterialStageSetChannel(m, -1, ChannelDecal); MaterialStageSetChannel(m, 2, ChannelOpacity);
            MaterialChannelSetTexture(m, EngineCreateTexture(g_engine, 1, 1, false), ChannelOpacity);
            MaterialChannelSetUVIndex(m, ChannelOpacity, 257); MaterialChannelSetActive(m, ChannelOpacity, false);
            MaterialChannelSetActive(m, ChannelOpacity, true);
            return [MaterialChannelGetActive(m, ChannelOpacity), MaterialChannelGetUVIndex(m, ChannelOpacity)])",
         "[true, 1]"},
        {R"(local shift = TransformationMatrix(Vector(3), Vector(), Vector(1, 1, 1), Vector());
            MaterialChannelSetUVMatrix(m, ChannelOpacity, shift); MaterialChannelSetUVMatrix(m, ChannelLight, shift);
            return [ChannelOpacity, ChannelLight].map(@(c) (Vector() * MaterialChannelGetUVMatrix(m, c)).x))",
         "[3, 0]"},
    });
    EXPECT_TRUE(material.blended);
    // Taking the opacity texture away must switch off both the stage and the blending that it had
    // brought about.
    runner.Run("MaterialChannelSetTexture(m, NullTexture, ChannelOpacity)");
    EXPECT_FALSE(material.stages[2].active || material.blended);
}

TEST_F(EngineApi, PicturesAreClippedAndTheirSizesChecked)
{
    // Size checks must not be fooled by a product: 65536 * 65536 wraps to 0 in 32 bits and would
    // match the empty kernel, and -1 * -1 is 1. In the 3 by 1 kernel only the first weight counts,
    // so the pixel in column 1 takes the red of column 0 on its left.
    Expect({
        {"p <- PictureNew(); return [PictureAlloc(p, -1, 2), PictureAlloc(p, 4, 2), PictureGetRect(p)]",
         "[false, true, Rect(0, 0, 4, 2)]"},
        {R"(PictureFillRect(p, Vector(1, 0, 0, 1), Rect(-5, -5, 1, 99)); PictureSetPixel(p, 4.0, -1.0, Vector(1));
            PictureResize(p, -4, 2); return [PictureGetPixel(p, 0.0, 1.0), PictureGetPixel(p, 1.0, 0.0)])",
         "[(1, 0, 0, 1), (0, 0, 0, 0)]"},
        {R"(return [PictureApplyConvolution(p, 33, 32, []), PictureApplyConvolution(p, 65536, 65536, []),
                    PictureApplyConvolution(p, -1, -1, [1]), PictureApplyConvolution(p, 3, 1, [1, "x"]),
                    PictureGetPixel(p, 1.0, 0.0)])",
         "[false, false, false, true, (1, 0, 0, 1)]"},
        {R"(local q = PictureNew(); PictureAlloc(q, 4, 2); PictureBlitRect(p, q, Rect(0, 0, 1, 1), Rect(3, 1, 0, 0), 0);
            PictureSaveTGA(q, "q.tga"); PictureLoadContent(p, "q.tga"); return PictureGetPixel(p, 3.0, 1.0))",
         "(1, 0, 0, 1)"},
    });
}

TEST_F(EngineApi, LinesStayClearOfAPicturesLastColumn)
{
    // The line runs from far left to far right of the picture, so the columns left unpainted show
    // where it is clipped.
    runner.Run(R"(
        function PaintedColumns(size) {
            local p = PictureNew(), columns = ""
            PictureAlloc(p, size, size); PictureLine(p, -9.0, 0.0, 99.0, 0.0, Vector(1, 1, 1, 1))
            for (local x = 0.0; x < size; ++x)
                columns += PictureGetPixel(p, x, 0.0).w > 0 ? "#" : "."
            return columns
        })");
    // Size 2 has no column that may be painted. For size 8, columns 0 to 5 are painted and 7 is
    // not; neither slice covers column 6, so it is left open.
    Expect({{"PaintedColumns(2)", ".."},
            {"PaintedColumns(8).slice(0, 6)", "######"},
            {"PaintedColumns(8).slice(7)", "."}});
}

TEST_F(EngineApi, ScriptsBuildAndQueryMetafiles)
{
    // Six values go in and five children come out. 0xFF0000FF reads back as a signed 32-bit
    // number, and a child without a value reads -2. Setting a table leaves the old 1.5 in place.
    // Loading replaces the content of f, so the tag `save` goes stale and there is still one root.
    Expect({
        {R"(f <- MetafileNew(); save <- MetafileAddRoot(f, "Save");
            foreach (i, value in [0xFF0000FF, 1.5, "text", true, null, []]) MetatagAddChildWithValue(save, "V" + i, value);
            return MetatagGetChildren(save).map(MetatagGetValue))",
         "[-16776961, 1.5, text, 1, -1]"},
        {R"(local tag = MetafileGetTypedTag(f, "Save:V1;", TagType_Real); MetatagSetValue(tag, {});
            return [MetatagGetValue(tag), MetatagGetValue(MetatagAddChild(tag, "Child")),
                    MetatagGetName(MetatagGetTypedTag(save, "V1;", TagType_String))])",
         "[1.5, -2, [Invalid Tag Pointer]]"},
        {R"(MetatagSetValue(MetatagGetTag(save, "V2;"), "n" + 5); MetafileSave(f, "out.nml"); MetafileLoad(f, "out.nml");
            return [MetatagIsValid(save), MetatagGetValue(MetafileGetTag(f, "Save:V2;")), MetafileGetRoots(f).len()])",
         "[false, n5, 1]"},
    });
}

TEST_F(EngineApi, AScriptsMetafileGoesWithItsLastReference)
{
    // MetafileDelete does not end a metafile that a variable still holds; setting f to null does.
    // In the last case each metafile is held only during its call, so none of the 10000 tags may
    // be valid, even if memory is used again for later ones.
    Expect({
        {R"(f <- MetafileNew(); t <- MetafileAddRoot(f, "a"); MetafileDelete(f)
            return [MetatagIsValid(t), MetafileGetRoots(f).len()])",
         "[true, 1]"},
        {"f = null; return MetatagIsValid(t)", "false"},
        {R"(local tags = array(10000).map(@(_) MetafileAddRoot(MetafileNew(), "a"))
            return tags.filter(@(i, tag) MetatagIsValid(tag)).len())",
         "0"},
    });
}

TEST_F(EngineApi, MatrixHelpers)
{
    // The z axis is turned onto the direction, whose length of 5 does not scale the result. The
    // last vector of TransformationMatrix is added before scaling: x is 1 * 2 + 10 = 12 and y is
    // (1 + 1) * 2 = 4. The angle 0.785398 is a quarter of pi.
    Expect({
        {"Vector(0, 0, 2) * RotationMatrixFromDirection(Vector(5, 0, 0, 0))", "(2, 0, 0, 1)"},
        {"EulerFromDirection(Vector(1, 0, 1)).y", "0.785398"},
        {"MatrixToEuler(RotationMatrixFromDirection(Vector(0, -1, 1)), 4).x", "0.785398"},
        {"Vector(1, 1, 1) * TransformationMatrix(Vector(10), Vector(), Vector(2, 2, 2), Vector(0, 1))",
         "(12, 4, 2, 1)"},
    });
}

} // namespace
