/*
 * Sets the viewport, matrix, shading and vertex layout that a shell screen needs before it draws a
 * textured picture.
 */
#include "shell/screen.h"

#include "platform/gx/gx.h"
#include "render/gx/gx_renderer.h"
#include "shell/shell.h"

namespace Wii {

void UseWholeScreen()
{
    Renderer->SetViewport(0, 0, Renderer->render_mode->fbWidth, Renderer->render_mode->efbHeight);
}

void LoadIdentity(GXPosNrmMtx slot)
{
    Mtx identity;
    PSMTXIdentity(identity);
    GXLoadPosMtxImm(identity, slot);
}

void SetupTintedPicture()
{
    GXSetCullMode(GX_CULL_NONE);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA);
    GXSetNumChans(1);
    // With lighting off and the register as the source, the tint comes from `GXSetChanMatColor`,
    // so the vertices carry no colour.
    GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_REG, GX_LIGHT_NULL);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
}

void SetupPictureVertices(int position_fraction_bits, GXCompType texture_type)
{
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    // The fraction bits scale the raw integers: with 4, a raw 24 means 1.5, and with 0 it means
    // 24.
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_S16, position_fraction_bits);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, texture_type, 0);
}

} // namespace Wii
