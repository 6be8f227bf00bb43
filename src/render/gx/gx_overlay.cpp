// What the renderer draws straight onto the screen: single triangles, and text.

#include "engine/item/camera.h"
#include "engine/resource/raster_font.h"
#include "platform/gx/gx.h"
#include "render/gx/gx_renderer.h"
#include "render/gx/gx_resources.h"

namespace {

/// Under a projection that leaves z alone any negative z lies on the near plane. This one shrinks the picture by a
/// thousandth.
constexpr float overlay_z = -1.001f;

/// From a font's measures, which are in clip space (2 across), to screen units (1 across).
constexpr float glyph_to_screen = 0.5f;

/// Draws over everything, blended and only projected, for as long as it lives. Only the depth test is put back.
class OverlayScope {
public:
    OverlayScope(const nColor* color, bool textured, const nMatrix4& projection = nMatrix4::IdentityMatrix())
    {
        GXSetZMode(false, GX_ALWAYS, false);
        GXSetCullMode(GX_CULL_NONE);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA);
        GXSetAlphaCompare(GX_ALWAYS, 0);
        SetupVertices(textured, projection);
        SetupShading(color ? *color : nColor::White, textured);
    }
    OverlayScope(const OverlayScope&) = delete;
    OverlayScope& operator=(const OverlayScope&) = delete;
    ~OverlayScope() { GXSetZMode(true, GX_LESS, true); }

private:
    static void SetupVertices(bool textured, const nMatrix4& projection)
    {
        Mtx44 gx_projection;
        Matrix4ToGX(projection, gx_projection);
        GXSetProjection(gx_projection, GX_PERSPECTIVE);
        Mtx44 identity;
        Matrix4ToGX(nMatrix4::IdentityMatrix(), identity);
        GXLoadPosMtxImm(identity, GX_PNMTX0);

        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, textured ? GX_DIRECT : GX_NONE);
        GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    }

    static void SetupShading(const nColor& color, bool textured)
    {
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_REG, GX_LIGHT_NULL);
        GXSetChanAmbColor(GX_COLOR0A0, ToGXColor(nColor::White));
        GXSetChanMatColor(GX_COLOR0A0, ToGXColor(color));

        GXSetNumTexGens(textured ? 1 : 0);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, textured ? GX_TEXMAP0 : GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, textured ? GX_MODULATE : GX_PASSCLR);
    }
};

/// `pen` is in screen units, from 0 to 1 with y downwards; the glyph's own measures are in clip space.
void DrawGlyph(const nGlyphInfos& glyph, nVector2 pen, float size, float x_scale)
{
    const float left = 2 * pen.x - 1 + glyph.offset_u * size;
    const float top = 1 - 2 * pen.y - glyph.offset_v * size;
    constexpr nVector2 corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    GXBegin(GX_QUADS, GX_VTXFMT7, std::size(corners));
    for (const nVector2& corner : corners) {
        GXPosition3f32(left + corner.x * x_scale * glyph.w * size, top - corner.y * glyph.h * size, overlay_z);
        GXTexCoord2f32(glyph.u + corner.x * glyph.w, glyph.v + corner.y * glyph.h);
    }
    GXEnd();
}

/// Draws up to the end of the line, and returns where that is. A glyph whose page is missing leaves a gap.
const char* DrawLine(const nRasterFont& font, const char* text, nVector2 pen, float size, float x_scale)
{
    for (; *text && *text != '\n'; ++text) {
        const nGlyphInfos* glyph = font.GetGlyphInfos(static_cast<unsigned char>(*text));
        if (!glyph)
            continue;
        if (const auto* page = GXDataOf(font.GetPage(glyph->page))) {
            GXLoadTexObj(&page->object, GX_TEXMAP0);
            DrawGlyph(*glyph, pen, size, x_scale);
        }
        pen.x += x_scale * glyph_to_screen * glyph->step * size;
    }
    return text;
}

} // namespace

void nWiiGXRenderer::Triangle3D(const nVector* positions, const nColor* colors, const nUV* uvs, const nTexture* texture,
                                std::uint32_t)
{
    const GX_TextureData* data = uvs ? GXDataOf(texture) : nullptr;
    const OverlayScope overlay(colors, data != nullptr, triangle_projection);
    if (data)
        GXLoadTexObj(&data->object, GX_TEXMAP0);

    constexpr int corner_count = 3;
    GXBegin(GX_TRIANGLES, GX_VTXFMT7, corner_count);
    for (int i = 0; i < corner_count; ++i) {
        GXPosition3f32(positions[i].x, positions[i].y, overlay_z);
        if (data)
            GXTexCoord2f32(uvs[i].u, uvs[i].v);
    }
    GXEnd();
}

void nWiiGXRenderer::Write(const nRasterFont& font, const char* text, float x, float y, float size, bool keep_aspect,
                           WriterAlignment alignment, const nColor* color)
{
    if (!text)
        return;

    const nVector2 screen = GetDimensions();
    const float x_scale = (keep_aspect ? screen.y / screen.x : 1) * nCamera::global_aspect_ratio;
    const float left =
        alignment == WriterAlignRight ? 1 - x - glyph_to_screen * size * font.ComputeStringWidth(text) : x;

    const OverlayScope overlay(color, true);
    for (const char* line = text; *line; y += glyph_to_screen * size * font.GetHeight()) {
        const float start = alignment == WriterAlignMiddle
                                ? x - x_scale * (glyph_to_screen / 2) * size * font.ComputeLineWidth(line)
                                : left;
        const char* end = DrawLine(font, line, {start, y}, size, x_scale);
        line = *end ? end + 1 : end;
    }
}
