/*
 * Draws plain coloured rectangles through GX and reads back what the TV shows. StartFlatDrawing
 * must come first, since the other two rely on its projection and vertex format.
 */
#include "support/platform/flat_drawing.h"

#include "platform/gx/gx.h"
#include "platform/vi/vi.h"

void StartFlatDrawing()
{
    VIInit();
    VISetBlack(false);
    GXInit();
    Mtx44 projection;
    // Top is 0 and bottom 480, so y grows downwards.
    C_MTXOrtho(projection, 0, 480, 0, 640, 0, 500);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
    GXSetViewport(0, 0, 640, 480, 0, 1);
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_POS, GX_POS_XY, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
}

void FillRectangle(float left, float top, float right, float bottom, GXColor color)
{
    GXBegin(GX_QUADS, GX_VTXFMT4, 4);
    for (const auto& [x, y] : {std::pair(left, top), {right, top}, {right, bottom}, {left, bottom}}) {
        // Position precedes colour, as GX expects for direct attributes.
        GXPosition2f32(x, y);
        GXColor4u8(color.r, color.g, color.b, color.a);
    }
    GXEnd();
}

console::TvPicture ShowFlatDrawing()
{
    // Static, so its address outlives the call.
    static char frame_buffer;
    GXCopyDisp(&frame_buffer, true);
    VISetNextFrameBuffer(&frame_buffer);
    VIFlush();
    VIWaitForRetrace();
    return console::ReadTv();
}
