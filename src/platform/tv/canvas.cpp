/*
 * Draws boxes and text as quads through the GX calls. The constructor starts from a fresh graphics
 * state, sets up a projection in canvas units and loads the font sheet. Fill and Write rely on
 * that setup and change just the TEV operation and the material colour before DrawQuad, so any
 * other GX setup made while a canvas lives would show in them.
 */
#include "platform/tv/canvas.h"

#include "platform/gx/gx.h"
#include "platform/os/font.h"

namespace console {
namespace {

float Advance(char character)
{
    // One unit less than the glyph's width: a width of 12 moves the pen by 11.
    return static_cast<float>(OSGetFontTexture(character).width - 1);
}

void DrawQuad(const Canvas::Box& box, const Canvas::Box& source)
{
    const auto corner = [](float x, float y, float s, float t) {
        GXPosition2f32(x, y);
        GXTexCoord2f32(s, t);
    };
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    corner(box.left, box.top, source.left, source.top);
    corner(box.right, box.top, source.right, source.top);
    corner(box.right, box.bottom, source.right, source.bottom);
    corner(box.left, box.bottom, source.left, source.bottom);
    GXEnd();
}

// Turns the glyph's cell from texels into texture coordinates: x = 128 on a sheet 512 wide gives
// 0.25.
Canvas::Box CellOnSheet(const OSFontGlyph& glyph)
{
    const OSFontHeader& font = OSInitFont();
    const auto s = [&](int x) { return static_cast<float>(x) / static_cast<float>(font.sheet_width); };
    const auto t = [&](int y) { return static_cast<float>(y) / static_cast<float>(font.sheet_height); };
    return {s(glyph.x), t(glyph.y), s(glyph.x + font.cell_width), t(glyph.y + font.cell_height)};
}

} // namespace

Canvas::Canvas(float half_width) : screen{-half_width, -half_height, half_width, half_height}
{
    // Keeps the copy settings, which give the frame's size, and resets all the rest to defaults.
    // The member `saved` already holds the old state by now.
    gx::state = {.copy = saved.copy};
    gx::state.draw.raster.viewport = {0, 0, saved.copy.width, saved.copy.height};

    Mtx44 projection;
    // The top is -228 and the bottom 228, which makes y grow downwards.
    C_MTXOrtho(projection, screen.top, screen.bottom, screen.left, screen.right, -1, 1);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
    GXSetCullMode(GX_CULL_NONE);
    GXSetZMode(false, GX_ALWAYS, false);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA);

    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);

    const OSFontHeader& font = OSInitFont();
    GXTexObj sheet;
    GXInitTexObj(&sheet, OSGetFontTexture(' ').sheet, font.sheet_width, font.sheet_height, font.sheet_format, GX_CLAMP,
                 GX_CLAMP, false);
    GXLoadTexObj(&sheet, GX_TEXMAP0);
    GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_REG, GX_LIGHT_NULL);
    GXSetNumTexGens(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
}

void Canvas::Fill(const Box& box, GXColor color) const
{
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetChanMatColor(GX_COLOR0A0, color);
    // The vertex format asks for texture coordinates even here, but GX_PASSCLR ignores the texel,
    // so zeros will do.
    DrawQuad(box, {});
}

void Canvas::Write(std::string_view text, float y, GXColor color, float scale) const
{
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    GXSetChanMatColor(GX_COLOR0A0, color);

    const float width = scale * static_cast<float>(OSInitFont().cell_width);
    const float height = scale * static_cast<float>(OSInitFont().cell_height);
    // Measure works at scale 1, so its result is scaled first: a line measuring 100 at scale 2
    // starts at -100.
    float x = -scale * Measure(text) / 2;
    for (const char character : text) {
        // The quad spans the whole cell while the pen moves by the glyph's own advance, so
        // neighbouring quads may overlap.
        DrawQuad({x, y - height / 2, x + width, y + height / 2}, CellOnSheet(OSGetFontTexture(character)));
        x += scale * Advance(character);
    }
}

float Canvas::Measure(std::string_view text)
{
    float width = 0;
    for (const char character : text)
        width += Advance(character);
    return width;
}

} // namespace console
