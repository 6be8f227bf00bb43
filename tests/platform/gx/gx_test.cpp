/*
 * Draws flat shapes through the graphics interface and checks the picture that reaches the
 * television. Most tests set some state, draw rectangles in plain colours, show the frame, and
 * then look for the patch each colour covers. Others count the draws passed to GL, replay a
 * recorded display list, or log the order in which interrupts arrive. Changed textures and vertex
 * arrays need a cache flush before the new bytes are seen, and the tests check both sides of that
 * rule.
 */
#include "platform/gx/gx.h"

#include "platform/os/cache.h"
#include "platform/os/exit.h"
#include "platform/os/interrupt.h"
#include "platform/vi/vi.h"
#include "support/platform/console_test.h"
#include "support/platform/flat_drawing.h"
#include "support/platform/gl_spy.h"
#include "support/platform/tv_pictures.h"
#include "texture/tpl.h"

namespace {

constexpr GXColor black{0, 0, 0, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};

class GxTest : public ConsoleTest {
protected:
    GxTest() { StartFlatDrawing(); }

    /// Covers a square with texture map 0, from fixed-point coordinates and an index into no colour array.
    static void DrawTextured(std::int16_t left, std::int16_t size)
    {
        GXSetVtxDesc(GX_VA_CLR0, GX_INDEX8);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        // Positions have 4 fraction bits, hence the factor 16 below. Texture coordinates have 15,
        // the most that still lets 1.0, which is 32768, fit into 16 unsigned bits.
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_S16, 4);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_U16, 15);
        GXSetNumTexGens(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        for (const auto& [s, t] : {std::pair(0, 0), {1, 0}, {1, 1}, {0, 1}}) {
            // Each vertex is sent as position, colour, texture coordinate, matching the layout set
            // above.
            GXPosition3s16(16 * (left + s * size), 16 * t * size, 0);
            GXColor1x8(0);
            GXTexCoord2u16(s << 15, t << 15);
        }
        GXEnd();
    }

    static std::vector<std::uint8_t> Tiles(unsigned size, GXColor color)
    {
        return PaintTplImage(size, size, [&](unsigned, unsigned) { return color; }).tiles;
    }
};

TEST_F(GxTest, ViewportAndScissorCountFromTheTopLeftAndClockwiseIsFront)
{
    FillRectangle(10, 20, 30, 50, red);
    // Left and right are swapped, which turns the corners anticlockwise, so the shape is culled
    // and no blue appears.
    FillRectangle(130, 20, 110, 50, blue);
    // The viewport halves widths and quarters heights, so 640 by 240 becomes 320 by 60 at (100,
    // 200). The scissor then cuts the right edge from 420 to 200.
    GXSetViewport(100, 200, 320, 120, 0, 1);
    GXSetScissor(0, 0, 200, 480);
    FillRectangle(0, 0, 640, 240, green);
    const console::TvPicture picture = ShowFlatDrawing();
    EXPECT_THAT(FindPatch(picture, red), Spans(10, 20, 30, 50, 0));
    EXPECT_THAT(FindPatch(picture, green), Spans(100, 200, 200, 260, 0));
    EXPECT_EQ(FindPatch(picture, blue).count, 0);
    // The scissor is still set here, yet the whole next frame is black.
    EXPECT_EQ(FindPatch(ShowFlatDrawing(), black).count, 640 * 480) << "the clear is not scissored";
}

TEST_F(GxTest, SavedStateComesBack)
{
    float projection[GX_PROJECTION_SZ];
    GXVtxDescList descriptor[GX_MAX_VTXDESCLIST_SZ];
    GXGetProjectionv(projection);
    GXGetVtxDescv(descriptor);
    const Mtx44 other = {{9, 0, 1, 0}, {0, 9, 1, 0}, {0, 0, 9, 1}, {}};
    GXSetProjection(other, GX_PERSPECTIVE);
    // Spoils the vertex layout as well as the projection, so the rectangles below come out right
    // only if both were restored.
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetProjectionv(projection);
    GXSetVtxDescv(descriptor);

    const Mtx moved = {{1, 0, 0, 100}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    // Loading a matrix into a slot moves nothing until that slot is made current: red stays at 10
    // and green lands at 110.
    GXLoadPosMtxImm(moved, GX_PNMTX1);
    FillRectangle(10, 20, 30, 50, red);
    GXSetCurrentMtx(GX_PNMTX1);
    FillRectangle(10, 20, 30, 50, green);
    const console::TvPicture picture = ShowFlatDrawing();
    EXPECT_THAT(FindPatch(picture, red), Spans(10, 20, 30, 50, 0));
    EXPECT_THAT(FindPatch(picture, green), Spans(110, 20, 130, 50, 0));
}

TEST_F(GxTest, PrimitivesShareADrawUntilTheStateReallyChanges)
{
    const GlCalls calls = CountGlCalls([] {
        for (float x = 0; x < 100; ++x) {
            // The depth mode is switched away and back between rectangles, so it is the same at
            // every draw. The cull mode really changes once, at 50, which splits the hundred
            // rectangles into two draws.
            GXSetZMode(false, GX_ALWAYS, false);
            GXSetCullMode(x < 50 ? GX_CULL_BACK : GX_CULL_NONE);
            FillRectangle(x, 0, x + 1, 1, red);
            GXSetZMode(true, GX_LESS, true);
        }
        EXPECT_EQ(FindPatch(ShowFlatDrawing(), red).count, 100);
    });
    EXPECT_EQ(calls.draws, 2);
}

TEST_F(GxTest, ATextureIsReadAgainOnlyAfterAFlushOfAnyOfItsBytes)
{
    std::vector<std::uint8_t> tiles = Tiles(8, red);
    GXTexObj texture;
    GXInitTexObj(&texture, tiles.data(), 8, 8, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, false);
    GXLoadTexObj(&texture, GX_TEXMAP0);
    DrawTextured(0, 10);
    std::copy_n(Tiles(8, green).begin(), tiles.size(), tiles.begin());
    // Flushing the byte just past the texture must not count, so the second square is still red.
    // One flushed byte inside it, the last, is enough to have all of it read again.
    DCFlushRange(tiles.data() + tiles.size(), 1);
    DrawTextured(10, 10);
    DCFlushRange(&tiles.back(), 1);
    DrawTextured(20, 10);

    const console::TvPicture picture = ShowFlatDrawing();
    EXPECT_THAT(FindPatch(picture, red), Spans(0, 0, 20, 10, 0));
    EXPECT_THAT(FindPatch(picture, green), Spans(20, 0, 30, 10, 0));
}

TEST_F(GxTest, SmallTexturesComeFromTheMipmapsThatExist)
{
    std::vector<std::uint8_t> tiles = Tiles(16, red);
    // The smaller level follows directly after the bytes of the larger one.
    for (const std::uint8_t byte : Tiles(8, green))
        tiles.push_back(byte);
    GXTexObj texture;
    GXInitTexObj(&texture, tiles.data(), 16, 16, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, true);
    GXInitTexObjMaxLOD(&texture, 1);
    GXLoadTexObj(&texture, GX_TEXMAP0);
    DrawTextured(0, 32);
    // Squeezing 16 texels into 2 pixels asks for level 3, but the limit of 1 set above selects the
    // green level, the last one that exists.
    DrawTextured(100, 2);
    const console::TvPicture picture = ShowFlatDrawing();
    EXPECT_THAT(picture.At(5, 5), LooksLike(red));
    EXPECT_THAT(picture.At(100, 0), LooksLike(green));
}

TEST_F(GxTest, ADisplayListIsPlainBytesThatFollowTheirArray)
{
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    // The size is exact for one primitive of four vertices: a buffer one byte shorter makes the
    // recording return 0.
    std::vector<std::uint8_t> scratch(GXGetDisplayListSize(GX_VTXFMT4, 1, 4));
    const auto record = [&](std::size_t capacity) {
        GXBeginDisplayList(scratch.data(), capacity);
        GXBegin(GX_TRIANGLEFAN, GX_VTXFMT4, 4);
        for (std::uint16_t index = 0; index < 4; ++index) {
            GXPosition1x16(index);
            GXColor4u8(255, 0, 0, 255);
        }
        GXEnd();
        return GXEndDisplayList();
    };
    EXPECT_EQ(record(scratch.size() - 1), 0u);
    ASSERT_EQ(record(scratch.size()), scratch.size());
    // The list is replayed from a copy at another address and after the vertex layout was cleared,
    // so it can depend on neither. It stores indices, not positions, so each replay takes its
    // corners from the array set at that time.
    const std::vector<std::uint8_t> list = scratch;
    GXClearVtxDesc();

    float corners[4][2] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    const float others[4][2] = {{50, 10}, {60, 10}, {60, 20}, {50, 20}};
    const auto draw = [&](const void* array) {
        GXSetArray(GX_VA_POS, array, sizeof corners[0]);
        GXCallDisplayList(list.data(), list.size());
        return FindPatch(ShowFlatDrawing(), red);
    };
    EXPECT_EQ(draw(corners).count, 100);
    corners[3][1] = corners[2][1] = 40;
    // Two corners changed, but flushing a single float of the array is enough for both to be seen.
    DCFlushRange(&corners[3][1], sizeof(float));
    EXPECT_THAT(draw(corners), Spans(10, 10, 20, 40, 0));
    EXPECT_THAT(draw(others), Spans(50, 10, 60, 20, 0));
}

TEST_F(GxTest, VerticesThatDoNotMatchTheirLayoutStopTheConsole)
{
    // The layout now expects a normal that FillRectangle does not send.
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    EXPECT_TRUE(console::CatchExit([] { FillRectangle(0, 0, 1, 1, red); }));
}

TEST_F(GxTest, InterruptsKeepTheirOrderAroundABreakpoint)
{
    // Static, so that the callbacks can use it without capturing anything; cleared because it
    // would otherwise survive a repeated run.
    static std::string events;
    events.clear();
    VISetPreRetraceCallback([](std::uint32_t) { events += 'r'; });
    GXSetDrawSyncCallback([](std::uint16_t token) { events += static_cast<char>(token); });
    GXSetBreakPtCallback([] { events += 'b'; });
    const auto work_for_frames = [](int frames) {
        // Waits by reading the clock, with a sixtieth of a second counted as one frame.
        const OSTime end = console::PeekTime() + frames * OS_TIMER_CLOCK / 60;
        while (OSGetTime() < end) {
        }
    };

    {
        // Interrupts are held back until the lock is released at the end of the block. Three
        // frames pass meanwhile, but a single retrace is delivered, ahead of the draw sync and the
        // breakpoint.
        const OSInterruptLock lock;
        work_for_frames(3);
        GXSetDrawSync('s');
        GXEnableBreakPt();
    }
    EXPECT_EQ(events, "rsb") << "missed retraces collapse into one";

    // The alarm is what ends the wait in FillRectangle, so it has to be set before drawing. Its 20
    // ms are longer than one frame of about 16.7 ms, which lets one retrace through.
    console::Alarm release([] { GXDisableBreakPt(); });
    release.Set(console::PeekTime() + OSMillisecondsToTicks(20));
    FillRectangle(0, 0, 1, 1, red);
    EXPECT_EQ(events, "rsbr") << "a command waits at the breakpoint";

    work_for_frames(2);
    EXPECT_EQ(events, "rsbr") << "no retrace until the copy";
    GXCopyDisp(&events, true);
    EXPECT_EQ(events, "rsbrr");
}

} // namespace
